// The selection toolbar and the overlay as markup, and the toolbar's buttons pressed through
// their handlers: what each shows and the one edit each submits.
import type { ReactElement, ReactNode } from "react";
import { isValidElement } from "react";
import { renderToStaticMarkup } from "react-dom/server";
import type { BatchOp, Id, Operation } from "../../model";
import { operationLabel } from "../../model";
import type { ConfirmRequest, SelectionToolbarProps } from "../SelectionToolbar";
import { SelectionToolbar } from "../SelectionToolbar";
import { SelectionOverlay } from "../SelectionOverlay";
import { AlignIcon, DistributeIcon } from "../icons";
import { box, doc, group, shape } from "./fixtures";

const project = doc([
  shape("a", box(0.1, 0.1, 0.1, 0.1)),
  shape("b", box(0.3, 0.4, 0.1, 0.1)),
  shape("c", box(0.8, 0.2, 0.1, 0.1)),
  group("g", ["a", "b"]),
]);
const artboard = project.artboards[0]!;

interface Run {
  edits: { op: Operation; mergeKey?: string }[];
  selections: (readonly Id[])[];
  questions: ConfirmRequest[];
  props: SelectionToolbarProps;
}

function run(selection: Id[], answer = true): Run {
  const r: Run = { edits: [], selections: [], questions: [], props: null! };
  r.props = {
    project,
    artboard,
    selection,
    onSelection: (ids) => r.selections.push(ids),
    edit: (op, mergeKey) => r.edits.push(mergeKey === undefined ? { op } : { op, mergeKey }),
    confirm: (q) => {
      r.questions.push(q);
      return Promise.resolve(answer);
    },
  };
  return r;
}

type Props = {
  children?: ReactNode;
  onClick?: () => unknown;
  disabled?: boolean;
  "aria-label"?: string;
};

const textOf = (node: ReactNode): string =>
  typeof node === "string" || typeof node === "number"
    ? String(node)
    : Array.isArray(node)
      ? node.map(textOf).join("")
      : isValidElement<Props>(node) && typeof node.type === "string"
        ? textOf(node.props.children)
        : "";

/** The toolbar's buttons by accessible name or text; the toolbar holds no hooks of its own. */
function buttons(props: SelectionToolbarProps): Map<string, Props> {
  const found = new Map<string, Props>();
  const walk = (node: ReactNode) => {
    if (Array.isArray(node)) return node.forEach(walk);
    if (!isValidElement<Props>(node) || typeof node.type !== "string") return;
    if (node.type === "button") found.set(node.props["aria-label"] ?? textOf(node), node.props);
    walk(node.props.children);
  };
  walk(SelectionToolbar(props) as ReactElement);
  return found;
}

const press = async (props: SelectionToolbarProps, name: string) => {
  const button = buttons(props).get(name);
  expect(button, name).toBeDefined();
  await button!.onClick!();
};

const labelOf = (op: Operation) => operationLabel(op);

describe("selection toolbar", () => {
  it.each([
    [
      ["a", "c"],
      "2 elementos elegidos",
      ["Agrupar", "Eliminar los 2"],
      "Arrastra cualquiera de ellos para mover el conjunto. Mayús y clic añade o quita.",
    ],
    [
      ["a", "b", "c"],
      "3 elementos elegidos",
      ["Agrupar", "Eliminar los 3"],
      "Arrastra cualquiera de ellos para mover el conjunto. Mayús y clic añade o quita.",
    ],
    [
      ["b", "a"],
      "Grupo g",
      ["Desagrupar", "Eliminar el grupo"],
      "Un grupo de 2. Se eligen juntos con un clic; con doble clic se entra a tocar uno solo.",
    ],
  ])("for %j shows %s with its buttons and note", (selection, heading, named, note) => {
    const html = renderToStaticMarkup(<SelectionToolbar {...run(selection).props} />);
    expect(html).toContain('<section class="md-card seleccion-multiple">');
    expect(html).toContain(`<h2>${heading}</h2>`);
    expect(html).toContain(`<p class="muted">${note}</p>`);
    for (const name of named) expect(html).toContain(`>${name}</button>`);
    const other = note.startsWith("Arrastra") ? "Un grupo de" : "Arrastra";
    expect(html).not.toContain(other);
  });

  it("offers the six alignments in order and distribution only from three elements", () => {
    const names = (selection: Id[]) =>
      [...buttons(run(selection).props)].map(([name, b]) => [name, b.disabled === true]);
    const align = [
      "Alinear a la izquierda",
      "Centrar en horizontal",
      "Alinear a la derecha",
      "Alinear arriba",
      "Centrar en vertical",
      "Alinear abajo",
    ].map((name) => [name, false]);
    expect(names(["a", "c"])).toEqual([
      ["Agrupar", false],
      ...align,
      ["Repartir en horizontal", true],
      ["Repartir en vertical", true],
      ["Eliminar los 2", false],
    ]);
    expect(names(["a", "b", "c"]).slice(-3)).toEqual([
      ["Repartir en horizontal", false],
      ["Repartir en vertical", false],
      ["Eliminar los 3", false],
    ]);
  });

  it.each([
    [["a", "b", "c"], "Alinear a la izquierda", "Alinear a la izquierda", ["b", "c", "g"]],
    [["a", "b", "c"], "Repartir en horizontal", "Repartir en horizontal", ["b", "g"]],
    [["a", "b", "c"], "Agrupar", "Agrupar", []],
    [["a", "b"], "Desagrupar", "Eliminar Grupo g", []],
    // "g" holds a and b, so its box follows them in the same batch.
  ])("with %j, %s submits one %s edit without a merge key", async (sel, name, label, moved) => {
    const r = run(sel);
    await press(r.props, name);
    expect(r.edits).toHaveLength(1);
    expect(r.edits[0]).not.toHaveProperty("mergeKey");
    expect(labelOf(r.edits[0]!.op)).toBe(label);
    if (moved.length > 0) {
      const ids = (r.edits[0]!.op as BatchOp).ops.map((o) => (o as { id: Id }).id);
      expect(ids).toEqual(moved);
    }
    expect(r.selections).toEqual([]);
  });

  it.each([
    [
      ["a", "b", "c"],
      "Eliminar los 3",
      "¿Eliminar 3 elementos?",
      "Eliminar 3 elementos",
      ["c", "b", "a"],
    ],
    [
      ["a", "b"],
      "Eliminar el grupo",
      "¿Eliminar «Grupo g» y sus 2 elementos?",
      "Eliminar el grupo",
      ["g", "b", "a"],
    ],
  ])("with %j, %s asks first, then clears and deletes", async (sel, name, title, label, gone) => {
    const declined = run(sel, false);
    await press(declined.props, name);
    expect(declined.questions).toEqual([
      { titulo: title, detalle: "Se puede deshacer.", confirmar: "Eliminar", peligro: true },
    ]);
    expect(declined.edits).toEqual([]);
    expect(declined.selections).toEqual([]);

    const r = run(sel, true);
    await press(r.props, name);
    expect(r.selections).toEqual([[]]);
    expect(r.edits).toHaveLength(1);
    const op = r.edits[0]!.op as BatchOp;
    expect(op.label).toBe(label);
    const removed = op.ops.filter((o) => o.type === "element.remove");
    expect(removed.map((o) => (o as { element: { id: Id } }).element.id)).toEqual(gone);
  });
});

/** The tags of the markup in order, with their attributes. */
function tags(html: string) {
  return [...html.matchAll(/<(\w+)([^>]*)>/g)].map(([, tag, rest]) => ({
    tag: tag!,
    attrs: Object.fromEntries(
      [...rest!.matchAll(/([\w-]+)="([^"]*)"/g)].map(([, k, v]) => [k!, v!]),
    ),
  }));
}

describe("selection overlay", () => {
  const base = {
    rotation: 0,
    guides: [],
    scale: 100,
    width: 100,
    height: 100,
    rotateSide: "above" as const,
    dragging: false,
    cajas: [],
    envolvente: null,
    marquesina: null,
  };

  it("draws guides, member boxes, envelope, marquee, frame, rotate line and handles in order", () => {
    const html = renderToStaticMarkup(
      <SelectionOverlay
        {...base}
        rect={{ x: 0.2, y: 0.4, width: 0.4, height: 0.2 }}
        rotation={90}
        guides={[{ axis: "x", position: 0.5, start: 0, end: 1 }]}
        cajas={[{ id: "a", rect: { x: 0, y: 0, width: 0.1, height: 0.1 }, rotation: 30 }]}
        envolvente={{ x: 0, y: 0, width: 0.5, height: 0.5 }}
        marquesina={{ x: 0.1, y: 0.1, width: 0.2, height: 0.2 }}
      />,
    );
    const shown = tags(html);
    expect(shown[0]).toMatchObject({
      tag: "svg",
      attrs: { class: "overlay", width: "100", height: "100", viewBox: "0 0 100 100" },
    });
    expect(shown.slice(1, 7).map((t) => [t.tag, t.attrs.class])).toEqual([
      ["line", "guia"],
      ["rect", "seleccion miembro"],
      ["rect", "seleccion"],
      ["rect", "marquesina"],
      ["rect", "seleccion"],
      ["line", "tirador-guia"],
    ]);
    expect(shown[1]!.attrs).toMatchObject({ x1: "50", x2: "50", y1: "0", y2: "100" });
    expect(shown[2]!.attrs.transform).toBe("rotate(30 5 5)");
    expect(shown[3]!.attrs.transform).toBeUndefined();
    expect(shown[5]!.attrs.transform).toBe("rotate(90 40 50)");
    // Turned 90 degrees clockwise, the rotate handle points right of the centre (40, 50).
    expect(shown[6]!.attrs).toMatchObject({ x1: "40", y1: "50", x2: "72", y2: "50" });
    const handles = shown.slice(7);
    expect(handles.map((h) => h.attrs["data-tirador"])).toEqual([
      "nw",
      "ne",
      "se",
      "sw",
      "n",
      "e",
      "s",
      "w",
      "rotate",
    ]);
    expect(handles.every((h) => h.attrs.class === "tirador")).toBe(true);
    // Resize handles are upright 9 × 9 squares even on a turned frame; "rotate" is a circle.
    for (const h of handles.slice(0, 8)) {
      expect(h).toMatchObject({ tag: "rect", attrs: { width: "9", height: "9" } });
      expect(h.attrs.transform).toBeUndefined();
    }
    expect(handles[8]).toMatchObject({ tag: "circle", attrs: { cx: "72", cy: "50", r: "4.5" } });
  });

  it("keeps the frame but hides the handles while a drag has moved", () => {
    const shown = tags(
      renderToStaticMarkup(
        <SelectionOverlay {...base} dragging rect={{ x: 0.2, y: 0.2, width: 0.2, height: 0.2 }} />,
      ),
    );
    expect(shown.slice(1).map((t) => t.attrs.class)).toEqual(["seleccion"]);
  });
});

describe("toolbar icons", () => {
  const shapes = (html: string) =>
    tags(html)
      .slice(1)
      .map(({ tag, attrs }) =>
        tag === "line"
          ? [tag, attrs.x1, attrs.y1, attrs.x2, attrs.y2, attrs["stroke-dasharray"]]
          : [tag, attrs.x, attrs.y, attrs.width, attrs.height, attrs.rx],
      );

  it.each([
    [
      "left",
      [
        ["line", "3", "2", "3", "14", "2 2"],
        ["rect", "3", "4", "9", "3", "1"],
        ["rect", "3", "9", "5", "3", "1"],
      ],
    ],
    [
      "right",
      [
        ["line", "13", "2", "13", "14", "2 2"],
        ["rect", "4", "4", "9", "3", "1"],
        ["rect", "8", "9", "5", "3", "1"],
      ],
    ],
    [
      "centerY",
      [
        ["line", "2", "8", "14", "8", "2 2"],
        ["rect", "4", "3.5", "3", "9", "1"],
        ["rect", "9", "5.5", "3", "5", "1"],
      ],
    ],
    [
      "top",
      [
        ["line", "2", "3", "14", "3", "2 2"],
        ["rect", "4", "3", "3", "9", "1"],
        ["rect", "9", "3", "3", "5", "1"],
      ],
    ],
  ] as const)("draws the %s alignment as a dashed guide and two bars", (edge, want) => {
    const html = renderToStaticMarkup(<AlignIcon edge={edge} />);
    expect(tags(html)[0]!.attrs).toMatchObject({
      width: "16",
      height: "16",
      viewBox: "0 0 16 16",
      "aria-hidden": "true",
      fill: "currentColor",
      stroke: "currentColor",
    });
    expect(shapes(html)).toEqual(want);
  });

  it.each([
    [
      "x",
      [
        ["rect", "2", "3", "2", "10", "1"],
        ["rect", "7", "3", "2", "10", "1"],
        ["rect", "12", "3", "2", "10", "1"],
      ],
    ],
    [
      "y",
      [
        ["rect", "3", "2", "10", "2", "1"],
        ["rect", "3", "7", "10", "2", "1"],
        ["rect", "3", "12", "10", "2", "1"],
      ],
    ],
  ] as const)("draws the %s distribution as three bars", (axis, want) => {
    expect(shapes(renderToStaticMarkup(<DistributeIcon axis={axis} />))).toEqual(want);
  });
});
