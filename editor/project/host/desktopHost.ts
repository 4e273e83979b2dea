import type { CanvasKit } from "canvaskit-wasm";
import type { ProjectSession, VersionPreview, WorkspaceStore } from "../../history";
import { primaryArtboard, type Artboard, type Project } from "../../model";
import { desktopPlatform, wholeFile, type Platform } from "../../platform";
import { sharedImageStore, type ImageStore } from "../../render";
import {
  loadOffscreenRenderers,
  loadSkia,
  type GraphicsRuntime,
  type OffscreenRenderers,
  type RenderContext,
} from "../../skia";
import { THUMBNAIL_FILE } from "../format/constants";
import { isProjectId } from "../format/projectId";
import { DirectoryWorkspaceStore, LOCAL } from "../workspace/directoryWorkspaceStore";
import { createRecentsStore, type RecentsStore } from "../workspace/recentsStore";
import { readWorkspaceSummaries, type WorkspaceSummary } from "../workspace/workspaceSummary";
import { BatchedReads } from "./batchedReads";
import { fetchCoverBytes } from "./coverDownload";
import { decodeCoverWith, decodeWith } from "./decoding";
import {
  exportToFolder,
  type ExportPlanShape,
  type ExportProgressLike,
  type ExportResult,
  type ExportTools,
} from "./exportToFolder";
import { IMAGE_FILE_FILTER, PROJECT_FILE_FILTER } from "./fileFilters";
import {
  deleteProjectFile,
  readImageFile,
  readProjectFile,
  writeProjectFile,
  type FileAccess,
} from "./projectFiles";
import type { CoverImportPort, DecodedImage, DriveHost, PlatformHost } from "./platformHost";

export const THUMBNAIL_LONG_SIDE = 360;
export const PREVIEW_LONG_SIDE = 320;

/** The offscreen renderers the host draws thumbnails, previews and exports with. */
export type HostRenderers = OffscreenRenderers;

export interface DesktopHostOptions<Request, Plan extends ExportPlanShape> {
  platform?: Platform;
  /** Loads the graphics library once; later calls share the first load. */
  loadGraphics?: () => Promise<GraphicsRuntime>;
  images?: ImageStore;
  renderers?: HostRenderers;
  exportTools?: ExportTools<Request, Plan>;
  drive?: DriveHost;
  /** Makes a displayable address of PNG bytes. */
  objectUrl?: (bytes: Uint8Array, type: string) => string;
  recents?: RecentsStore;
}

function blobUrl(bytes: Uint8Array, type: string): string {
  return URL.createObjectURL(new Blob([bytes as Uint8Array<ArrayBuffer>], { type }));
}

/** The desktop program's platform host: the shell's services behind one object. */
export class DesktopHost<
  Request = unknown,
  Plan extends ExportPlanShape = ExportPlanShape,
> implements PlatformHost<Request, Plan> {
  readonly recents: RecentsStore;
  readonly drive?: DriveHost;
  private readonly platform: Platform;
  private readonly files: FileAccess;
  private readonly loadGraphics: () => Promise<GraphicsRuntime>;
  private readonly images: ImageStore;
  /** Fetched with the first drawing, not at start-up. */
  private readonly renderers: () => Promise<HostRenderers>;
  private readonly exportTools?: ExportTools<Request, Plan>;
  private readonly objectUrl: (bytes: Uint8Array, type: string) => string;
  private readonly thumbnailReads: BatchedReads;

  constructor(options: DesktopHostOptions<Request, Plan> = {}) {
    this.platform = options.platform ?? desktopPlatform();
    this.files = { commands: this.platform.commands, fs: this.platform.fs };
    this.loadGraphics = options.loadGraphics ?? loadSkia;
    this.images = options.images ?? sharedImageStore;
    const given = options.renderers;
    this.renderers = given ? () => Promise.resolve(given) : loadOffscreenRenderers;
    this.exportTools = options.exportTools;
    this.drive = options.drive;
    this.objectUrl = options.objectUrl ?? blobUrl;
    this.recents = options.recents ?? createRecentsStore(this.platform.stores);
    this.thumbnailReads = new BatchedReads(this.platform.fs, LOCAL);
  }

  private async context(): Promise<RenderContext> {
    const runtime = await this.loadGraphics();
    return { ...runtime, images: this.images };
  }

  private async ck(): Promise<CanvasKit> {
    return (await this.loadGraphics()).ck;
  }

  storeFor(projectId: string): Promise<WorkspaceStore> {
    return DirectoryWorkspaceStore.forProject(projectId, this.platform.fs);
  }

  listWorkspaces(): Promise<string[]> {
    return DirectoryWorkspaceStore.projectIds(this.platform.fs);
  }

  deleteWorkspace(projectId: string): Promise<void> {
    return DirectoryWorkspaceStore.destroyProject(projectId, this.platform.fs);
  }

  async workspaceSummaries(): Promise<WorkspaceSummary[]> {
    return readWorkspaceSummaries(this.platform.fs, await this.listWorkspaces());
  }

  async readThumbnail(projectId: string): Promise<string | null> {
    // A recent entry may carry any id; one that names no workspace folder has no thumbnail.
    if (!isProjectId(projectId)) return null;
    // Reading must not create the workspace of a project that has none.
    const path = DirectoryWorkspaceStore.existing(projectId, this.platform.fs).path(THUMBNAIL_FILE);
    // The rows of a list ask together; their thumbnails come in one call.
    const read = await this.thumbnailReads.read(path);
    const bytes = await wholeFile(this.platform.fs, path, read, LOCAL);
    return bytes ? this.objectUrl(bytes, "image/png") : null;
  }

  async updateThumbnail(session: ProjectSession): Promise<void> {
    const [context, renderers] = await Promise.all([this.context(), this.renderers()]);
    const project = session.project;
    const png = renderers.renderThumbnail(
      context,
      project,
      primaryArtboard(project),
      THUMBNAIL_LONG_SIDE,
      "png",
    );
    await session.setThumbnail(png);
  }

  async renderVersionPreview(project: Project): Promise<VersionPreview | null> {
    try {
      const [context, renderers] = await Promise.all([this.context(), this.renderers()]);
      const bytes = renderers.renderThumbnail(
        context,
        project,
        primaryArtboard(project),
        PREVIEW_LONG_SIDE,
        "webp",
      );
      return { bytes, format: "webp" };
    } catch {
      return null; // the save point is then made without a preview
    }
  }

  pickProjectFile(): Promise<string | null> {
    return this.platform.dialogs.pickOne({ filters: [PROJECT_FILE_FILTER], directory: false });
  }

  pickSaveLocation(name: string): Promise<string | null> {
    return this.platform.dialogs.pickSave({
      filters: [PROJECT_FILE_FILTER],
      defaultPath: `${name}.${PROJECT_FILE_FILTER.extensions[0]}`,
    });
  }

  pickImageFile(): Promise<string | null> {
    return this.platform.dialogs.pickOne({ filters: [IMAGE_FILE_FILTER], directory: false });
  }

  readProjectFile(path: string): Promise<Uint8Array> {
    return readProjectFile(this.files, path);
  }

  writeProjectFile(path: string, bytes: Uint8Array): Promise<void> {
    return writeProjectFile(this.files, path, bytes);
  }

  deleteProjectFile(path: string): Promise<void> {
    return deleteProjectFile(this.files, path);
  }

  readImageFile(path: string): Promise<Uint8Array> {
    return readImageFile(this.files, path);
  }

  async decodeImage(bytes: Uint8Array): Promise<DecodedImage | null> {
    return decodeWith(await this.ck(), bytes);
  }

  putImage(id: string, image: DecodedImage): void {
    this.images.set(id, image.image);
    this.images.notifyChanged();
  }

  async importPort(): Promise<CoverImportPort> {
    const ck = await this.ck();
    const http = this.platform.http;
    return {
      fetchBytes: (url, signal) => fetchCoverBytes(http, url, signal),
      decodeImage: (bytes) => decodeCoverWith(ck, bytes),
    };
  }

  async exportArtboard(
    project: Project,
    artboard: Artboard,
    request: Request,
    onProgress: (progress: ExportProgressLike) => void,
  ): Promise<ExportResult<Plan> | null> {
    const tools = this.exportTools;
    if (!tools) throw new Error("La exportación no está disponible en esta versión");
    const [context, renderers] = await Promise.all([this.context(), this.renderers()]);
    const { renderStill: still, renderFramePixels: frame } = renderers;
    return exportToFolder<Request, Plan>({
      ...this.files,
      dialogs: this.platform.dialogs,
      tools,
      projectName: project.name,
      request,
      onProgress,
      source: {
        still: (plan) => still(context, project, artboard, plan),
        frame: (plan, timeMs) => {
          const pixels = frame(context, project, artboard, plan.width, plan.height, timeMs);
          if (!pixels)
            throw new Error(`No se pudieron leer los píxeles del fotograma en ${timeMs} ms`);
          return pixels;
        },
      },
    });
  }
}
