import { performance } from "node:perf_hooks";
import {
  decodeHistoryLines,
  decodeHistoryNdjson,
  encodeNdjsonBytes,
  type HistoryEntry,
} from "../editor/history";
import { nestsDeeperThan, nonFinitePath } from "../editor/history/storedJson";
import { textElement } from "../editor/model/testing";
const N = 20000;
const elements = Array.from({ length: 40 }, (_, i) =>
  textElement(`el${String(i).padStart(14, "0")}`, {
    name: `Texto ${i}`,
    box: { x: 0.1, y: 0.05 * i, width: 0.8, height: 0.05 },
    text: "Ya disponible",
  }),
);
const history: HistoryEntry[] = [];
for (let seq = 1; seq <= N; seq++) {
  const el = elements[seq % elements.length];
  const after = { ...el, box: { ...el.box, x: (seq % 1000) / 1000 } };
  history.push({
    seq,
    at: new Date(Date.UTC(2026, 0, 1, 0, 0, seq)).toISOString(),
    kind: "do",
    label: "Mover",
    op: { type: "element.update", id: el.id, before: el, after } as never,
    mergeKey: `move:${el.id}`,
  });
}
const hb = encodeNdjsonBytes(history);
const text = new TextDecoder().decode(hb);
const dec = new TextDecoder();
const t = (name: string, f: () => unknown) => {
  let best = 1e9;
  for (let i = 0; i < 8; i++) {
    const a = performance.now();
    f();
    best = Math.min(best, performance.now() - a);
  }
  console.log(name.padEnd(28), best.toFixed(0), "ms");
};
t("ref split parse retain", () => {
  const out = [];
  for (const l of text.split("\n")) if (l) out.push(JSON.parse(l));
  return out;
});
t("a bytes parse retain", () => {
  const out = [];
  let at = 0;
  while (at < hb.length) {
    let e = hb.indexOf(10, at);
    if (e < 0) e = hb.length;
    if (e > at) out.push(JSON.parse(dec.decode(hb.subarray(at, e))));
    at = e + 1;
  }
  return out;
});
t("b + nests + finite", () => {
  const out = [];
  let at = 0;
  while (at < hb.length) {
    let e = hb.indexOf(10, at);
    if (e < 0) e = hb.length;
    if (e > at) {
      const s = dec.decode(hb.subarray(at, e));
      nestsDeeperThan(s, 256);
      const v = JSON.parse(s);
      nonFinitePath(v, "");
      out.push(v);
    }
    at = e + 1;
  }
  return out;
});
t("c + asWritten", () => {
  const out = [];
  let at = 0;
  while (at < hb.length) {
    let e = hb.indexOf(10, at);
    if (e < 0) e = hb.length;
    if (e > at) {
      const s = dec.decode(hb.subarray(at, e));
      nestsDeeperThan(s, 256);
      const v = JSON.parse(s);
      const w: Record<string, unknown> = {
        seq: v.seq,
        at: v.at,
        kind: v.kind,
        label: v.label,
        op: v.op,
      };
      if (typeof v.mergeKey === "string") w.mergeKey = v.mergeKey;
      nonFinitePath(w, "");
      out.push(w);
    }
    at = e + 1;
  }
  return out;
});
t("decodeHistoryLines", () => decodeHistoryLines(hb));
t("decodeHistoryNdjson", () => decodeHistoryNdjson(text));
