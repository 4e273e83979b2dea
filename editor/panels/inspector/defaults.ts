// What a switch of the inspector writes when it is turned on.
import type { Fill, ImageTint, Shadow, Stroke } from "../../model";

export const DEFAULT_TEXT_STROKE: Stroke = Object.freeze({ color: "#000000", width: 0.004 });

export const DEFAULT_TEXT_SHADOW: Shadow = Object.freeze({
  color: "#000000b3",
  blur: 0.012,
  dx: 0,
  dy: 0.006,
});

export const DEFAULT_SHAPE_FILL: Fill = Object.freeze({ type: "solid", color: "#ffffff" });

export const DEFAULT_SHAPE_STROKE: Stroke = Object.freeze({ color: "#ffffff", width: 0.004 });

export const DEFAULT_IMAGE_TINT: ImageTint = Object.freeze({ color: "#000000", opacity: 0.35 });

/** The text shadow keeps this alpha whatever colour is picked for it. */
export const TEXT_SHADOW_ALPHA = "b3";
