// Images into the project: the assets' images put into the host's store once per opening,
// and a picked or dropped image file added as an element or a background.
import type { ProjectSession } from "../../history";
import {
  DEFAULT_IMAGE_EFFECTS,
  aspectOf,
  findArtboard,
  newId,
  primaryArtboard,
  type Artboard,
  type Asset,
  type Id,
} from "../../model";
import type { DecodedImage, PlatformHost } from "../../project";
import { fileNameOf, imageNameFromPath, mimeTypeForPath } from "./helpers";
import type { EditingHelpers } from "./deps";
import type { EditChain } from "./editChain";
import type { DropPoint } from "./types";

export const UNDECODABLE_IMAGE = "Esa imagen no se pudo decodificar";

export class ImageIntake {
  /** Per session, the assets whose images were put into the store (or could not be). */
  private readonly tried = new WeakMap<ProjectSession, Set<string>>();

  constructor(
    private readonly host: Pick<PlatformHost, "readImageFile" | "decodeImage" | "putImage">,
  ) {}

  /** Whether `load` has images of the session's assets still to put into the store. */
  hasUnloaded(session: ProjectSession): boolean {
    const tried = this.tried.get(session);
    return Object.keys(session.project.assets).some((id) => !tried?.has(id));
  }

  /**
   * Puts the images of the project's assets into the store, each once per opening: undo, redo
   * and save points can bring back an asset that was not in the project when it opened.
   */
  async load(session: ProjectSession): Promise<void> {
    const tried = this.triedFor(session);
    for (const id of Object.keys(session.project.assets)) {
      if (tried.has(id)) continue;
      tried.add(id);
      try {
        const bytes = await session.readAsset(id);
        if (!bytes) continue;
        const decoded = await this.host.decodeImage(bytes);
        if (decoded) this.host.putImage(id, decoded);
      } catch {
        // An asset that cannot be read or decoded is left out, silently.
      }
    }
  }

  /** Puts an image decoded elsewhere into the store as the asset's. */
  put(session: ProjectSession, id: string, image: DecodedImage): void {
    this.host.putImage(id, image);
    this.triedFor(session).add(id);
  }

  /** Reads and decodes an image file and stores it as a new asset of the session. */
  async addFile(session: ProjectSession, path: string): Promise<Asset> {
    const bytes = await this.host.readImageFile(path);
    const decoded = await this.host.decodeImage(bytes);
    if (!decoded) throw new Error(UNDECODABLE_IMAGE);
    const id = newId();
    const asset: Asset = {
      id,
      path: `assets/${id}`,
      mimeType: mimeTypeForPath(path),
      width: decoded.width,
      height: decoded.height,
      byteSize: bytes.length,
      source: { kind: "userFile", originalName: fileNameOf(path) },
    };
    this.put(session, id, decoded);
    await session.putAsset(id, bytes);
    return asset;
  }

  private triedFor(session: ProjectSession): Set<string> {
    let tried = this.tried.get(session);
    if (!tried) {
      tried = new Set();
      this.tried.set(session, tried);
    }
    return tried;
  }
}

/** What adding an image needs of the controller's state. */
export interface ImageContext {
  readonly host: Pick<PlatformHost, "pickImageFile">;
  readonly session: ProjectSession | null;
  readonly images: ImageIntake;
  readonly chain: EditChain;
  readonly editing: Pick<EditingHelpers, "createImageElement" | "addElementOp">;
  selection: readonly Id[];
  isCurrent(session: ProjectSession): boolean;
  afterEdit(session: ProjectSession): void;
}

/** Adds the image file as an element, centred on `point` when given, and selects it. */
export async function addImageElement(
  c: ImageContext,
  path: string,
  point?: DropPoint,
): Promise<void> {
  const session = c.session;
  if (!session) return;
  const asset = await c.images.addFile(session, path);
  await c.chain.apply(session, () => ({ type: "asset.add", asset }));
  let elementId: Id | null = null;
  await c.chain.apply(session, (project) => {
    const primary = primaryArtboard(project);
    let element = c.editing.createImageElement(asset.id, {
      imageAspect: asset.width / asset.height,
      artboardAspect: aspectOf(primary.ratio, primary.orientation),
      name: imageNameFromPath(path),
    });
    if (point) {
      const { width, height } = element.box;
      element = {
        ...element,
        box: { ...element.box, x: point.x - width / 2, y: point.y - height / 2 },
      };
    }
    elementId = element.id;
    return c.editing.addElementOp(project, element);
  });
  if (elementId && c.isCurrent(session)) {
    c.selection = [elementId];
    c.afterEdit(session);
  }
}

/** Asks for an image and makes it the artboard's background; gives its asset id. */
export async function addBackgroundImage(
  c: Omit<ImageContext, "editing" | "selection" | "isCurrent">,
  artboardId: Id,
): Promise<Id | null> {
  const session = c.session;
  if (!session) return null;
  const path = await c.host.pickImageFile();
  if (!path) return null;
  if (!findArtboard(session.project, artboardId)) return null;
  const asset = await c.images.addFile(session, path);
  const applied = await c.chain.apply(session, (project) => {
    const artboard = findArtboard(project, artboardId);
    if (!artboard) return null;
    const after: Artboard = {
      ...artboard,
      background: {
        type: "image",
        assetId: asset.id,
        fit: "cover",
        effects: DEFAULT_IMAGE_EFFECTS,
      },
    };
    return {
      type: "batch",
      label: "Fondo de imagen",
      ops: [
        { type: "asset.add", asset },
        { type: "artboard.update", id: artboard.id, before: artboard, after },
      ],
    };
  });
  if (!applied) return null;
  c.afterEdit(session);
  return asset.id;
}
