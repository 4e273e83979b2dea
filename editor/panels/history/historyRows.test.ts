import {
  decodeHistoryLazily,
  encodeNdjson,
  type HistoryEntry,
  type SavePoint,
} from "../../history";
import { textElement } from "../../model/testing";
import type { LoopMismatch } from "../../render";
import { loopMismatchText } from "../timeline/timelineText";
import { historyEntryText, historyRows } from "./historyRows";

const entry = (seq: number, kind: HistoryEntry["kind"], label: string) =>
  ({ seq, kind, label, at: "2026-12-16T10:00:00.000Z" }) as HistoryEntry;
const point = (seq: number, label: string): SavePoint => ({
  id: `p${seq}`,
  label,
  seq,
  at: "2026-12-16T10:00:00.000Z",
});

it("says which step an undo or a redo took", () => {
  expect(historyEntryText(entry(1, "do", "Añadir Texto"))).toBe("Añadir Texto");
  expect(historyEntryText(entry(2, "undo", "Añadir Texto"))).toBe("Deshacer: Añadir Texto");
  expect(historyEntryText(entry(3, "redo", "Añadir Texto"))).toBe("Rehacer: Añadir Texto");
});

it("lists newest first and shows a save point in place of its entry, dropping unmatched ones", () => {
  const rows = historyRows(
    [entry(1, "do", "A"), entry(2, "do", "B"), entry(3, "undo", "B")],
    [point(2, "Guardado 10:00"), point(9, "Perdido")],
  );
  expect(rows.map((r) => (r.kind === "point" ? r.point.label : r.entry.label))).toEqual([
    "B",
    "Guardado 10:00",
    "A",
  ]);
});

it("lists only the newest entries asked for, leaving out a line found unreadable among them", () => {
  const op = (ok: boolean) => ({
    type: "element.add",
    element: textElement("n"),
    index: ok ? 0 : "x",
  });
  const lines = encodeNdjson(
    [1, 2, 3, 4, 5].map((seq) => ({ ...entry(seq, "do", `E${seq}`), op: op(seq !== 4) })) as never,
  );
  const [, , , damaged, newest] = decodeHistoryLazily(new TextEncoder().encode(lines)).entries;
  const entries = [entry(1, "do", "A"), entry(2, "do", "B"), entry(3, "do", "C"), damaged, newest];
  const labels = (limit: number) =>
    historyRows(entries, [point(2, "Guardado")], limit).map((r) =>
      r.kind === "point" ? r.point.label : r.entry.label,
    );
  expect(labels(3)).toEqual(["E5", "C"]);
  expect(labels(4)).toEqual(["E5", "C", "Guardado"]);
  expect(labels(Infinity)).toEqual(["E5", "C", "Guardado", "A"]);
});

it.each([
  [[{ nombre: "Título", durationMs: 2000, sugerenciaMs: 1500 }], "«Título» no cierra el bucle: "],
  [
    [
      { nombre: "A", durationMs: 2000, sugerenciaMs: 1500 },
      { nombre: "B", durationMs: 4000, sugerenciaMs: 3000 },
    ],
    "2 animaciones no cierran el bucle: ",
  ],
])("warns about animations that do not close a 3 s loop", (mismatches: LoopMismatch[], start) => {
  const text = loopMismatchText(mismatches, 3000);
  expect(text.startsWith(start)).toBe(true);
  expect(text).toContain("su ciclo no cabe un número entero de veces en 3,00 s, así que");
  expect(text.endsWith("Se ajusta en la sección «Animación» del inspector.")).toBe(true);
});
