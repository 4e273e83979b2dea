import { contentSignature, findLibraryItem } from "./index";
import type { Element, LibraryItem, TextFormat } from "./index";
import { badgesElement, shapeElement, textElement, textStyle } from "./testing";

const sig = contentSignature;

describe("contentSignature", () => {
  const text = textElement("t1");

  it.each<[string, Element]>([
    ["box", { ...text, box: { x: 0, y: 0, width: 1, height: 1 } }],
    ["name", { ...text, name: "Otro" }],
    ["rotation", { ...text, rotation: 45 }],
    ["identifier and slot", { ...text, id: "t2", slot: "title" }],
    [
      "animation",
      {
        ...text,
        animation: { kind: "pulse", durationMs: 1000, phase: 0, easing: "sine", intensity: 1 },
      },
    ],
  ])("ignores the %s", (_, other) => {
    expect(sig(other)).toBe(sig(text));
  });

  it.each<[string, Element]>([
    ["opacity", { ...text, opacity: 0.5 }],
    ["text", { ...text, text: "Otro" }],
    ["style", { ...text, style: { ...text.style, fontWeight: 400 } }],
    ["kind", { ...shapeElement("t1") }],
  ])("tells apart a different %s", (_, other) => {
    expect(sig(other)).not.toBe(sig(text));
  });

  it("ignores the opacity of badges but not their platforms", () => {
    const badges = badgesElement("b1");
    expect(sig({ ...badges, opacity: 0.3 })).toBe(sig(badges));
    expect(sig({ ...badges, platforms: ["ytmusic", "spotify"] })).not.toBe(sig(badges));
  });

  it("does not depend on the order in which style fields were set", () => {
    const style = textStyle();
    const reversed = Object.fromEntries(Object.entries(style).reverse()) as unknown as TextFormat;
    const reversedPaint = { color: "#ffffff", type: "solid" } as const;
    expect(sig({ ...text, style: { ...reversed, paint: reversedPaint } })).toBe(sig(text));
  });

  it("starts with the type and lists the kind's fields", () => {
    expect(JSON.parse(sig(shapeElement("s1")))).toEqual([
      "shape",
      "rect",
      { type: "solid", color: "#ff0055" },
      null,
      0.1,
      1,
    ]);
  });
});

describe("findLibraryItem", () => {
  it("finds the first item with the same content", () => {
    const items: LibraryItem[] = [
      { id: "i1", element: shapeElement("s1"), addedAt: "2026-01-01T00:00:00.000Z" },
      { id: "i2", element: textElement("t1"), addedAt: "2026-01-02T00:00:00.000Z" },
      { id: "i3", element: textElement("t2"), addedAt: "2026-01-03T00:00:00.000Z" },
    ];
    expect(findLibraryItem(items, textElement("nuevo", { name: "Copia" }))).toBe(items[1]);
    expect(findLibraryItem(items, textElement("x", { text: "otro" }))).toBeUndefined();
  });
});
