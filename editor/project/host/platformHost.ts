import type { Image } from "canvaskit-wasm";
import type { ProjectSession, VersionPreview, WorkspaceStore } from "../../history";
import type { Artboard, Project } from "../../model";
import type { RecentsStore } from "../workspace/recentsStore";
import type { WorkspaceSummary } from "../workspace/workspaceSummary";
import type { ExportProgressLike, ExportResult } from "./exportToFolder";

export type { VersionPreview };

export interface DecodedImage {
  /** The decoded image of the graphics library. */
  image: Image;
  width: number;
  height: number;
}

export interface CoverPixels {
  width: number;
  height: number;
  /**
   * 8-bit RGBA per pixel, row by row, not premultiplied, sRGB. Valid until the end of the task
   * that decoded the image: it lies in the graphics library's memory, which saves a copy of a
   * cover's tens of MiB.
   */
  pixels: Uint8Array;
  /** The decoded image itself, for the image store. */
  handle: Image;
}

export interface CoverImportPort {
  fetchBytes(url: string, signal?: AbortSignal): Promise<Uint8Array>;
  decodeImage(bytes: Uint8Array): CoverPixels | null;
}

/** The cloud account; its behaviour belongs to the cloud storage subsystem. */
export interface DriveHost {
  restore(): Promise<unknown>;
  /** Null when the user cancelled. */
  signIn(): Promise<unknown>;
  signOut(): Promise<void>;
  memoria: unknown;
}

/** Every platform service the editor's logic needs, in one object. */
export interface PlatformHost<Request = unknown, Plan = unknown> {
  storeFor(projectId: string): Promise<WorkspaceStore>;
  listWorkspaces(): Promise<string[]>;
  /** What the inventory shows of each readable workspace, in the order of their ids. */
  workspaceSummaries(): Promise<WorkspaceSummary[]>;
  deleteWorkspace(projectId: string): Promise<void>;
  readonly recents: RecentsStore;
  /** An address the interface can show as "image/png", or null; the caller revokes it. */
  readThumbnail(projectId: string): Promise<string | null>;
  updateThumbnail(session: ProjectSession): Promise<void>;
  /** Never fails: null when the preview cannot be made. */
  renderVersionPreview(project: Project): Promise<VersionPreview | null>;
  pickProjectFile(): Promise<string | null>;
  pickSaveLocation(name: string): Promise<string | null>;
  pickImageFile(): Promise<string | null>;
  readProjectFile(path: string): Promise<Uint8Array>;
  writeProjectFile(path: string, bytes: Uint8Array): Promise<void>;
  deleteProjectFile(path: string): Promise<void>;
  readImageFile(path: string): Promise<Uint8Array>;
  decodeImage(bytes: Uint8Array): Promise<DecodedImage | null>;
  putImage(id: string, image: DecodedImage): void;
  importPort(): Promise<CoverImportPort>;
  exportArtboard(
    project: Project,
    artboard: Artboard,
    request: Request,
    onProgress: (progress: ExportProgressLike) => void,
  ): Promise<ExportResult<Plan> | null>;
  readonly drive?: DriveHost;
}
