import { pickerStickers } from "./stickerList";

it("searches the catalogue, then keeps only the chosen category", () => {
  const fire = pickerStickers("fuego", null);
  expect(fire.length).toBeGreaterThan(0);
  expect(pickerStickers("fuego", "formas")).toEqual([]);
  const shapes = pickerStickers("", "formas");
  expect(shapes.length).toBeGreaterThan(0);
  expect(shapes.every((s) => s.category === "formas")).toBe(true);
  expect(pickerStickers("", null).length).toBeGreaterThan(shapes.length);
});
