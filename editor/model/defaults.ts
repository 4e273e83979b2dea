// Default values of the model. They are shared objects: never change them, copy them.
import type {
  Animation,
  AspectPresetId,
  Background,
  Constraints,
  ImageEffects,
  Orientation,
  PlatformId,
} from "./records";

export const DEFAULT_PRESET_ID: AspectPresetId = "1-1";
export const DEFAULT_ORIENTATION: Orientation = "vertical";
export const DEFAULT_BACKGROUND: Background = Object.freeze({ type: "solid", color: "#101014" });
export const DEFAULT_LOOP_MS = 2000;
export const UNTITLED_NAME = "Sin título";

export const DEFAULT_ANIMATION: Animation = Object.freeze({
  kind: "none",
  durationMs: 2000,
  phase: 0,
  easing: "easeInOut",
  intensity: 0.5,
});

export const DEFAULT_IMAGE_EFFECTS: ImageEffects = Object.freeze({
  blur: 0,
  grayscale: 0,
  brightness: 1,
  tint: null,
});

export const DEFAULT_CONSTRAINTS: Constraints = Object.freeze({
  horizontal: "center",
  vertical: "middle",
  scale: "fit",
});

export const DEFAULT_BADGE_PLATFORMS: readonly PlatformId[] = Object.freeze(["spotify", "ytmusic"]);
