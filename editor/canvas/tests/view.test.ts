import { renderLongSide } from "../CanvasView";
import { rotateSideFor } from "../pointer";

describe("what the canvas view shows", () => {
  it.each([
    [0.5, 720],
    [1, 720],
    [1.25, 1440],
    [2, 1440],
    [2.25, 2160],
    [4, 2160],
  ])("renders zoom %d with a long side of %d pixels", (zoom, side) => {
    expect(renderLongSide(zoom)).toBe(side);
  });

  it("takes a given long side over the zoom's", () => {
    expect(renderLongSide(4, 360)).toBe(360);
  });

  it.each([
    [0.059, "below"],
    [0.06, "above"],
  ] as const)("puts the rotate handle of a frame whose top is at %d × 500 px %s it", (y, side) => {
    expect(rotateSideFor({ rect: { x: 0, y, width: 0.1, height: 0.1 } }, 500)).toBe(side);
  });
});
