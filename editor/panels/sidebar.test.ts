import { DEFAULT_IMAGE_EFFECTS } from "../model";
import { imageBackground } from "./Sidebar";

it("sets an image as the background, keeping an image background's fit and effects", () => {
  expect(imageBackground({ type: "solid", color: "#ff0000" }, "a1")).toEqual({
    type: "image",
    assetId: "a1",
    fit: "cover",
    effects: DEFAULT_IMAGE_EFFECTS,
  });
  const effects = { ...DEFAULT_IMAGE_EFFECTS, blur: 0.1 };
  expect(imageBackground({ type: "image", assetId: "a0", fit: "contain", effects }, "a1")).toEqual({
    type: "image",
    assetId: "a1",
    fit: "contain",
    effects,
  });
});
