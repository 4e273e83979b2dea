// What the window's drops and keys mean, apart from the listeners that receive them.

const PROJECT_FILE = /\.vantile$/i;
const IMAGE_FILE = /\.(png|jpe?g|webp|gif)$/i;

export const isProjectPath = (path: string): boolean => PROJECT_FILE.test(path);
export const isImagePath = (path: string): boolean => IMAGE_FILE.test(path);

export interface CanvasBox {
  left: number;
  top: number;
  width: number;
  height: number;
}

export type DropPlan =
  | { kind: "open"; path: string }
  | { kind: "images"; items: Array<{ path: string; point?: { x: number; y: number } }> }
  | { kind: "none" };

export interface DropInput {
  paths: readonly string[];
  /** Physical pixels. */
  position: { x: number; y: number } | null;
  devicePixelRatio: number | null;
  projectOpen: boolean;
  /** The editor's canvas on screen, in interface pixels, when one is shown. */
  canvas: CanvasBox | null;
  /** Width over height of the project's primary artboard. */
  primaryAspect: number;
}

/** A drop opens its first project file, else adds its images to the open project. */
export function planDrop(input: DropInput): DropPlan {
  const project = input.paths.find(isProjectPath);
  if (project !== undefined) return { kind: "open", path: project };
  if (!input.projectOpen) return { kind: "none" };
  const images = input.paths.filter(isImagePath);
  if (images.length === 0) return { kind: "none" };
  const point = canvasPoint(input);
  const items = images.map((path) =>
    point ? { path, point: { x: point.x / input.primaryAspect, y: point.y } } : { path },
  );
  return { kind: "images", items };
}

/** The drop position in canvas heights from the canvas's top left, when it lands on it. */
function canvasPoint(input: DropInput): { x: number; y: number } | null {
  const { canvas, position } = input;
  if (!canvas || !position || !(canvas.height > 0)) return null;
  const ratio = input.devicePixelRatio && input.devicePixelRatio > 0 ? input.devicePixelRatio : 1;
  const x = position.x / ratio;
  const y = position.y / ratio;
  const inside =
    x >= canvas.left &&
    x <= canvas.left + canvas.width &&
    y >= canvas.top &&
    y <= canvas.top + canvas.height;
  if (!inside) return null;
  return { x: (x - canvas.left) / canvas.height, y: (y - canvas.top) / canvas.height };
}

export const MIN_ZOOM = 0.5;
export const MAX_ZOOM = 4;
const ZOOM_STEP = 0.25;

const roundZoom = (z: number): number => Math.round(z * 100) / 100;

export type KeyAction =
  { kind: "toggleShortcuts" } | { kind: "zoom"; value: number } | { kind: "none" };

export interface KeyLike {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
}

/** The root screen's own keys: "?" and the zoom with Control or Command. */
export function keyAction(event: KeyLike, zoom: number): KeyAction {
  if (event.key === "?") return { kind: "toggleShortcuts" };
  if (!event.ctrlKey && !event.metaKey) return { kind: "none" };
  if (event.key === "=" || event.key === "+") {
    return { kind: "zoom", value: roundZoom(Math.min(MAX_ZOOM, zoom + ZOOM_STEP)) };
  }
  if (event.key === "-") {
    return { kind: "zoom", value: roundZoom(Math.max(MIN_ZOOM, zoom - ZOOM_STEP)) };
  }
  if (event.key === "0") return { kind: "zoom", value: 1 };
  return { kind: "none" };
}

/** Keys typed into a field or editable text are the field's. */
export function isTypingTarget(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  const tag = target.tagName;
  return tag === "INPUT" || tag === "TEXTAREA" || tag === "SELECT" || target.isContentEditable;
}
