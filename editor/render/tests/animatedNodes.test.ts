import type { Animation } from "../../model";
import { animatedNodes, hasAnimation, loopMismatches } from "../animatedNodes";
import { artboard, project, shapeElement, textElement } from "./fixtures";

const anim = (kind: Animation["kind"], durationMs: number): Animation => ({
  kind,
  durationMs,
  phase: 0,
  easing: "sine",
  intensity: 0.5,
});

describe("animated nodes of an artboard", () => {
  const elements = [
    shapeElement("a", { name: "Fondo rojo", animation: anim("pulse", 1500) }),
    shapeElement("b", { name: "Quieto" }),
    textElement("c", { name: "Título", visible: false, animation: anim("none", 0) }),
    textElement("d", { name: "Artista", animation: anim("float", 1000) }),
  ];

  it("lists an animated background first, then animated elements in document order", () => {
    const doc = project(elements, {
      type: "solid",
      color: "#000000",
      animation: anim("shimmer", 3000),
    });
    expect(animatedNodes(doc, doc.artboards[0]).map((n) => n.nombre)).toEqual([
      "Fondo de Post cuadrado · 1:1",
      "Fondo rojo",
      "Título",
      "Artista",
    ]);
  });

  it("reports the cycles that do not fit the loop, with their suggestions", () => {
    const doc = project(elements, {
      type: "solid",
      color: "#000000",
      animation: anim("shimmer", 3000),
    });
    expect(loopMismatches(doc, doc.artboards[0])).toEqual([
      { nombre: "Fondo de Post cuadrado · 1:1", durationMs: 3000, sugerenciaMs: 2000 },
      { nombre: "Fondo rojo", durationMs: 1500, sugerenciaMs: 2000 },
    ]);
  });

  it("ignores an animation on a transparent background", () => {
    const doc = project([], { type: "transparent", animation: anim("pulse", 1000) });
    expect(animatedNodes(doc, doc.artboards[0])).toEqual([]);
    expect(hasAnimation(doc)).toBe(false);
  });

  it("counts an element with kind none as animated, and an animated second format", () => {
    expect(hasAnimation(project([elements[2]]))).toBe(true);
    const still = project([elements[1]]);
    expect(hasAnimation(still)).toBe(false);
    const second = artboard({
      id: "artboard00000002",
      background: { type: "solid", color: "#fff", animation: anim("pulse", 500) },
    });
    expect(hasAnimation({ ...still, artboards: [...still.artboards, second] })).toBe(true);
  });
});
