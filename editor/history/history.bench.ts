// Recording through a session over the in-memory store, in microseconds per edit, and reading
// a long history against plain JSON.parse of the same lines.
import { afterAll, bench, describe } from "vitest";
import type { Project } from "../model";
import { emptyHistory } from "./historyEntry";
import { MemoryWorkspaceStore } from "./memoryWorkspaceStore";
import { decodeHistoryLines, decodeHistoryNdjson, encodeNdjson } from "./ndjson";
import { ProjectSession } from "./projectSession";
import { recordEdit } from "./record";
import { FakeClock, T0, iso, moveOp, sampleProject, sessionOptions } from "./testSupport";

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
const decodeTimes = {
  decoder: { ms: 0, runs: 0 },
  lines: { ms: 0, runs: 0 },
  reference: { ms: 0, runs: 0 },
};
const mean = (t: { ms: number; runs: number }) => t.ms / t.runs;

describe("reading a 10,000-line history", () => {
  bench("decodeHistoryNdjson", () => {
    const start = performance.now();
    decodeHistoryNdjson(text);
    decodeTimes.decoder.ms += performance.now() - start;
    decodeTimes.decoder.runs++;
  });
  bench("decodeHistoryLines, from the file's bytes", () => {
    const start = performance.now();
    decodeHistoryLines(bytes);
    decodeTimes.lines.ms += performance.now() - start;
    decodeTimes.lines.runs++;
  });
  bench("JSON.parse of each line (reference)", () => {
    const start = performance.now();
    const parsed: unknown[] = [];
    for (const line of text.split("\n")) if (line !== "") parsed.push(JSON.parse(line));
    decodeTimes.reference.ms += performance.now() - start;
    decodeTimes.reference.runs++;
  });
});

afterAll(() => {
  for (const [name, { ms, edits }] of measured) {
    console.log(`${name}: ${((ms * 1000) / edits).toFixed(2)} µs per edit`);
  }
  if (decodeTimes.reference.runs > 0 && decodeTimes.decoder.runs > 0) {
    const ratio = mean(decodeTimes.decoder) / mean(decodeTimes.reference);
    console.log(`decodeHistoryNdjson / JSON.parse: ${ratio.toFixed(2)} (goal at most 1.5)`);
  }
  if (decodeTimes.reference.runs > 0 && decodeTimes.lines.runs > 0) {
    const ratio = mean(decodeTimes.lines) / mean(decodeTimes.reference);
    console.log(`decodeHistoryLines / JSON.parse: ${ratio.toFixed(2)} (goal at most 1.5)`);
  }
});
