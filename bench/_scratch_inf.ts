import { performance } from "node:perf_hooks";
import { deflateSync, inflateSync, Inflate } from "fflate";
import { encodeNdjsonBytes, type HistoryEntry } from "../editor/history";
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
const raw = deflateSync(hb, { level: 6 });
console.log("ratio", hb.length / raw.length);
const t = (name: string, f: () => unknown) => {
  let best = 1e9;
  for (let i = 0; i < 6; i++) {
    const a = performance.now();
    f();
    best = Math.min(best, performance.now() - a);
  }
  console.log(name.padEnd(28), best.toFixed(0), "ms");
};
t("inflateSync", () => inflateSync(raw, { out: new Uint8Array(hb.length) }));
for (const piece of [16384, 65536, 262144, 1 << 20, raw.length])
  t("stream " + piece, () => {
    const out = new Uint8Array(hb.length);
    let w = 0;
    const inf = new Inflate((c) => {
      out.set(c, w);
      w += c.length;
    });
    for (let at = 0; at < raw.length; at += piece) {
      const e = Math.min(raw.length, at + piece);
      inf.push(raw.subarray(at, e), e === raw.length);
    }
  });
