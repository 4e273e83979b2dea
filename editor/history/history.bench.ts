// Recording through a session over the in-memory store, in microseconds per edit, and reading
// a long history against plain JSON.parse of the same lines.
import { afterAll, bench, describe } from "vitest";
import type { Project } from "../model";
import { emptyHistory } from "./historyEntry";
import { MemoryWorkspaceStore } from "./memoryWorkspaceStore";
import { decodeHistoryLines, decodeHistoryNdjson, encodeNdjson } from "./ndjson";
import { ProjectSession } from "./projectSession";
import { recordEdit } from "./record";
import { FakeClock, T0, iso, moveOp, sampleProject, sessionOptions } from "./fixtures";

const EDITS = 10_000;
const measured = new Map<string, { ms: number; edits: number }>();

async function timeEdits(name: string, mergeKey: string | undefined): Promise<void> {
  const clock = new FakeClock();
  const session = await ProjectSession.start(
    sampleProject(),
    sessionOptions(new MemoryWorkspaceStore(), clock),
  );
  const start = performance.now();
  for (let i = 0; i < EDITS; i++) {
    clock.ms += 16;
    await session.edit(moveOp(session.project, "a", (i % 100) / 100), { mergeKey });
  }
  await session.flush();
  const run = measured.get(name) ?? { ms: 0, edits: 0 };
  measured.set(name, { ms: run.ms + performance.now() - start, edits: run.edits + EDITS });
}

describe("recording 10,000 edits through a session", () => {
  bench("one drag, all coalescing", () => timeEdits("one drag, all coalescing", "move:a"), {
    iterations: 5,
    time: 0,
  });
  bench("distinct edits", () => timeEdits("distinct edits", undefined), {
    iterations: 5,
    time: 0,
  });
});

function historyText(): string {
  let project: Project = sampleProject();
  let history = emptyHistory();
  for (let i = 0; i < EDITS; i++) {
    const step = recordEdit(project, history, moveOp(project, "a", (i % 100) / 100), {
      now: iso(T0 + i * 1000),
    });
    project = step.project;
    history = step.history;
  }
  return encodeNdjson(history.entries);
}

const text = historyText();
const bytes = new TextEncoder().encode(text);
// Per-run times, compared by their medians: a loaded machine makes a mean swing with its
// slowest runs. The reader of the file's bytes is held against decoding each line and parsing
// it, the work it does before its checks.
const decodeTimes = {
  decoder: [] as number[],
  lines: [] as number[],
  reference: [] as number[],
  referenceBytes: [] as number[],
};
const utf8 = new TextDecoder();
const median = (v: readonly number[]) => [...v].sort((a, b) => a - b)[v.length >> 1];
const timed = (into: number[], run: () => unknown) => {
  const start = performance.now();
  run();
  into.push(performance.now() - start);
};

describe("reading a 10,000-line history", () => {
  bench("decodeHistoryNdjson", () => timed(decodeTimes.decoder, () => decodeHistoryNdjson(text)));
  bench("decodeHistoryLines, from the file's bytes", () =>
    timed(decodeTimes.lines, () => decodeHistoryLines(bytes)),
  );
  bench("JSON.parse of each line (reference)", () =>
    timed(decodeTimes.reference, () => {
      const parsed: unknown[] = [];
      for (const line of text.split("\n")) if (line !== "") parsed.push(JSON.parse(line));
      return parsed;
    }),
  );
  bench("TextDecoder and JSON.parse of each line (reference for the bytes)", () =>
    timed(decodeTimes.referenceBytes, () => {
      const parsed: unknown[] = [];
      for (let at = 0; at < bytes.length;) {
        let end = bytes.indexOf(0x0a, at);
        if (end < 0) end = bytes.length;
        if (end > at) parsed.push(JSON.parse(utf8.decode(bytes.subarray(at, end))));
        at = end + 1;
      }
      return parsed;
    }),
  );
});

afterAll(() => {
  for (const [name, { ms, edits }] of measured) {
    console.log(`${name}: ${((ms * 1000) / edits).toFixed(2)} µs per edit`);
  }
  const ratio = (ours: number[], reference: number[]) =>
    ours.length > 0 && reference.length > 0 ? (median(ours) / median(reference)).toFixed(2) : "–";
  console.log(
    `decodeHistoryNdjson / JSON.parse: ${ratio(decodeTimes.decoder, decodeTimes.reference)} (goal at most 1.5)`,
  );
  console.log(
    `decodeHistoryLines / TextDecoder and JSON.parse: ${ratio(decodeTimes.lines, decodeTimes.referenceBytes)} (goal at most 1.5)`,
  );
});
