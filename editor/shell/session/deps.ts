// The functions of the canvas, import and export subsystems that the controller calls,
// passed in so the controller is tested and wired without reaching into them.
import type {
  Artboard,
  Asset,
  AspectRatio,
  Background,
  Element,
  Id,
  Operation,
  Orientation,
  Project,
  Release,
} from "../../model";
import type { CoverImportPort } from "../../project";
import type { SearchResult } from "./ports";

export interface EditingHelpers {
  setVisibilityOp(
    project: Project,
    artboard: Artboard,
    element: Element,
    visible: boolean,
  ): Operation | null;
  addElementOp(project: Project, element: Element): Operation;
  createImageElement(
    assetId: Id,
    options: { imageAspect: number; artboardAspect: number; name?: string },
  ): Element;
  toggleInList(ids: readonly Id[], id: Id): Id[];
  pruneSelection(project: Project | null, ids: readonly Id[]): readonly Id[];
}

export interface CoverStyle {
  background: Background;
  textColor: string;
  mutedTextColor: string;
}

export interface RgbColor {
  r: number;
  g: number;
  b: number;
}

export interface CoverImport {
  release: Release;
  asset: Asset;
  bytes: Uint8Array;
  image: { width: number; height: number; handle: unknown };
  style: CoverStyle;
}

export interface TemplateLike {
  id: string;
  name: string;
}

export interface ImportHelpers<T extends TemplateLike = TemplateLike> {
  /**
   * `onDownloaded` gets the asset's id and bytes before they are decoded; the decoding waits for
   * the promise it answers, if any.
   */
  importCover(
    port: CoverImportPort,
    result: SearchResult,
    onDownloaded?: (assetId: string, bytes: Uint8Array) => void | Promise<unknown>,
  ): Promise<CoverImport>;
  findTemplate(id: string): T;
  buildTemplateOps(
    project: Project,
    application: { template: T; release: Release; style: CoverStyle; cover: Asset | null },
  ): Operation[];
  hexToRgb(color: string): RgbColor;
  rgbToHex(color: RgbColor): string;
  readableTextColor(color: RgbColor): string;
  mixRgb(a: RgbColor, b: RgbColor, t: number): RgbColor;
}

export interface ExportHelpers {
  artboardForPreset(
    project: Project,
    ratio: AspectRatio,
    orientation: Orientation,
    name: string,
  ): Artboard;
}
