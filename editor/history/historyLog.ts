// "history.ndjson" as the session writes it: appended as entries become writable, replaced
// when an entry must be taken back out or when a failed write may have left a fragment.
import type { HistoryEntry } from "./historyEntry";
import { encodeLogBytes } from "./ndjson";
import { HISTORY_PATH, STAGED_HISTORY_PATH } from "./workspaceLayout";
import type { WorkspaceStore } from "./workspaceStore";

/** The history's entries: an array, or a list that can hand out parts of itself. */
export interface EntrySource {
  slice(start: number, end: number): readonly HistoryEntry[];
}

export class HistoryLog {
  private readonly store: WorkspaceStore;
  /** How many leading entries the file holds. */
  written: number;
  /** A write failed and may have left part of a line: the next write replaces the file. */
  private suspect: boolean;

  /** `suspect`: the file may end in part of a line, so the first write replaces it. */
  constructor(store: WorkspaceStore, written: number, suspect = false) {
    this.store = store;
    this.written = written;
    this.suspect = suspect;
  }

  /** Whether a write is due to bring the file to `n` entries. */
  needsWrite(n: number): boolean {
    return n > this.written || this.suspect;
  }

  /** Makes the file hold exactly the first `n` entries, appending when it can. */
  async writeUpTo(entries: EntrySource, n: number): Promise<void> {
    if (this.suspect) await this.replace(entries.slice(0, n));
    else
      await this.guarded(() =>
        this.store.append(HISTORY_PATH, encode(entries.slice(this.written, n))),
      );
    this.written = n;
  }

  /** Cuts the file back to its first `n` entries. */
  async truncate(entries: EntrySource, n: number): Promise<void> {
    this.written = n;
    await this.replace(entries.slice(0, n));
  }

  async replace(entries: readonly HistoryEntry[]): Promise<void> {
    await this.guarded(() => this.store.write(HISTORY_PATH, encode(entries)));
    this.written = entries.length;
  }

  /**
   * Replaces the file with lines read elsewhere that hold `count` entries, ending them with a
   * line feed when the last one has none, so the next append starts a line of its own.
   */
  async replaceWithLines(lines: Uint8Array, count: number): Promise<void> {
    await this.guarded(() => writeLines(this.store, HISTORY_PATH, lines));
    this.written = count;
  }

  /** `replaceWithLines` with lines staged beforehand: they are put in place in one step. */
  async adoptStaged(staged: StagedHistory, count: number): Promise<void> {
    if (!(await staged.written)) {
      // What a failed write left is of no use: the lines go the usual way.
      await staged.discard().catch(() => undefined);
      return this.replaceWithLines(staged.lines, count);
    }
    await this.guarded(() => this.store.rename(STAGED_HISTORY_PATH, HISTORY_PATH));
    this.written = count;
  }

  private async guarded(write: () => Promise<void>): Promise<void> {
    this.suspect = true;
    await write();
    this.suspect = false;
  }
}

/** Lines being written into a workspace before the session that takes them opens. */
export interface StagedHistory {
  readonly lines: Uint8Array;
  /** Whether every line is in; false once a write failed or the lines were discarded. */
  readonly written: Promise<boolean>;
  /** The first `count` bytes of `lines` are final: what they complete is written. */
  filled(count: number): void;
  /** Writes no further piece and removes what was written. */
  discard(): Promise<void>;
}

/**
 * Starts writing `lines` beside the workspace's history, so that a long history crosses to the
 * disk while the rest of its file is still read; the workspace's own files stay as they are.
 * `filled`: how many leading bytes are final already; the rest are written as `filled` says.
 */
export function stageHistoryLines(
  store: WorkspaceStore,
  lines: Uint8Array,
  filled = lines.length,
): StagedHistory {
  let ready = filled;
  let stopped = false;
  let wake = () => {};
  const until = async (end: number): Promise<boolean> => {
    while (ready < end && !stopped) await new Promise<void>((resolve) => (wake = resolve));
    return !stopped;
  };
  const written = writeLines(store, STAGED_HISTORY_PATH, lines, until).then(
    () => !stopped,
    () => false,
  );
  return {
    lines,
    written,
    filled(count) {
      ready = Math.max(ready, count);
      wake();
    },
    async discard() {
      stopped = true;
      wake();
      await written;
      await store.remove(STAGED_HISTORY_PATH);
    },
  };
}

/**
 * Writes lines as the file at `path`, ending them with a line feed when the last one has none,
 * so the next append starts a line of its own. In pieces: each one crosses to the host as a
 * copy, and a few megabytes at a time reuse the same memory there instead of paging in a fresh
 * copy of the whole history. `until(end)` waits for the bytes up to `end`; false stops.
 */
async function writeLines(
  store: WorkspaceStore,
  path: string,
  lines: Uint8Array,
  until: (end: number) => Promise<boolean> = async () => true,
): Promise<void> {
  for (let at = 0; at === 0 || at < lines.length; at += LINES_PIECE) {
    const end = Math.min(lines.length, at + LINES_PIECE);
    if (!(await until(end))) return;
    const piece = lines.subarray(at, end);
    await (at === 0 ? store.write(path, piece) : store.append(path, piece));
  }
  if (lines.length > 0 && lines[lines.length - 1] !== 0x0a) {
    await store.append(path, LINE_FEED);
  }
}

const LINE_FEED = Uint8Array.of(0x0a);
const LINES_PIECE = 16 * 1024 * 1024;

const encode = encodeLogBytes;
