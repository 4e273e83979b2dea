import type { Dialogs, FileSystem, HostCommands } from "../../platform";

/** What the host reads of an export plan. */
export interface ExportPlanShape {
  width: number;
  height: number;
  format: { id: string; label: string; extension: string };
  quality: number | null;
}

export type ExportProgressLike =
  { kind: "pintando"; done: number; total: number } | { kind: "codificando" };

export interface FrameSourceShape<Plan> {
  still(plan: Plan): Uint8Array | Promise<Uint8Array>;
  frame(plan: Plan, timeMs: number): Uint8Array | Promise<Uint8Array>;
}

export interface GifFrameShape {
  pixels: Uint8Array;
  delayMs: number;
}

export type GifEncoder = (
  frames: GifFrameShape[],
  size: { width: number; height: number },
) => Promise<Uint8Array>;

/** The export subsystem's functions, with which the host runs an export. */
export interface ExportTools<Request, Plan extends ExportPlanShape = ExportPlanShape> {
  runExport(
    request: Request,
    source: FrameSourceShape<Plan>,
    options: { encode?: GifEncoder; onProgress?: (progress: ExportProgressLike) => void },
  ): Promise<{ bytes: Uint8Array; plan: Plan; warnings: string[] }>;
  exportFileName(name: string | null, suffix: string | null, extension: string): string;
  /** The n-th alternative name (n from 2) when the folder already holds a file's name. */
  numberedFileName(fileName: string, n: number): string;
  sizeSuffix(plan: Plan): string;
  encodeGifInWorker: GifEncoder;
}

export interface ExportResult<Plan = unknown> {
  /** Full path of the written file. */
  path: string;
  plan: Plan;
  /** The file's size in bytes. */
  bytes: number;
  /** Messages of the non-blocking warnings. */
  warnings: string[];
  /**
   * Set when the folder already held a file of the export's name: that name, which was kept
   * untouched while the export took the first free numbered name instead.
   */
  takenName?: string;
}

export interface ExportToFolderOptions<Request, Plan extends ExportPlanShape> {
  dialogs: Dialogs;
  commands: HostCommands;
  fs: FileSystem;
  tools: ExportTools<Request, Plan>;
  /** The artboard painted for this export, bound to its project. */
  source: FrameSourceShape<Plan>;
  projectName: string | null;
  request: Request;
  onProgress: (progress: ExportProgressLike) => void;
}

export const EXPORT_FOLDER_TITLE = "Carpeta de destino";
/** Numbered alternatives tried before giving up on a crowded folder. */
export const MAX_NAME_ATTEMPTS = 1000;

/** The shell's folder dialog for an export's destination; null when the user cancels. */
export function pickExportFolder(dialogs: Dialogs): Promise<string | null> {
  return dialogs.pickOne({ title: EXPORT_FOLDER_TITLE, directory: true });
}

/** The export runner over this artboard's frame source, with the worker-backed GIF encoder. */
export function runArtboardExport<Request, Plan extends ExportPlanShape>(
  options: ExportToFolderOptions<Request, Plan>,
): Promise<{ bytes: Uint8Array; plan: Plan; warnings: string[] }> {
  const { tools } = options;
  return tools.runExport(options.request, options.source, {
    encode: tools.encodeGifInWorker,
    onProgress: options.onProgress,
  });
}

/**
 * Writes `bytes` into `folder` as `name`, or as the first free numbered alternative when the
 * folder already holds a file of that name. Each candidate is granted before it is looked at.
 */
export async function writeExportFile<Request, Plan extends ExportPlanShape>(
  options: ExportToFolderOptions<Request, Plan>,
  folder: string,
  name: string,
  bytes: Uint8Array,
): Promise<{ path: string; name: string }> {
  const { commands, fs, tools } = options;
  const base = folder.replace(/[\\/]+$/, "");
  for (let n = 1; n <= MAX_NAME_ATTEMPTS; n++) {
    const candidate = n === 1 ? name : tools.numberedFileName(name, n);
    const path = `${base}/${candidate}`;
    await commands.grantExportFile(path);
    if (await fs.exists(path)) continue;
    await fs.writeFile(path, bytes);
    return { path, name: candidate };
  }
  throw new Error(`La carpeta ya tiene demasiados archivos llamados «${name}»`);
}

/**
 * The host side of an export: ask for the folder first (nothing is rendered when the user
 * cancels), run the export, name the file, grant its path and write it directly. An existing
 * file is never replaced: the export takes the first free numbered name and says so.
 */
export async function exportToFolder<Request, Plan extends ExportPlanShape>(
  options: ExportToFolderOptions<Request, Plan>,
): Promise<ExportResult<Plan> | null> {
  const { tools } = options;
  const folder = await pickExportFolder(options.dialogs);
  if (folder === null) return null;
  const output = await runArtboardExport(options);
  const name = tools.exportFileName(
    options.projectName,
    tools.sizeSuffix(output.plan),
    output.plan.format.extension,
  );
  const written = await writeExportFile(options, folder, name, output.bytes);
  const result: ExportResult<Plan> = {
    path: written.path,
    plan: output.plan,
    bytes: output.bytes.length,
    warnings: output.warnings,
  };
  if (written.name !== name) result.takenName = name;
  return result;
}
