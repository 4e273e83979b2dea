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
  /**
   * Counts the times the file was replaced, or may have been. Between two counts it only grows,
   * so bytes read from it at one count start the file at the same count.
   */
  replacements = 0;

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
    this.replacements++;
    await this.guarded(() => this.store.write(HISTORY_PATH, encode(entries)));
    this.written = entries.length;
  }

  /**
   * Replaces the file with lines read elsewhere that hold `count` entries, ending them with a
   * line feed when the last one has none, so the next append starts a line of its own.
   */
  async replaceWithLines(lines: Uint8Array, count: number): Promise<void> {
    this.replacements++;
    await this.guarded(() => writeLines(this.store, HISTORY_PATH, lines));
    this.written = count;
  }

  /**
   * `replaceWithLines` with the same lines staged beforehand: they are put in place in one step
   * once written, and written the usual way when their write failed (which leaves no file).
   */
  async adoptStaged(staged: StagedHistory, lines: Uint8Array, count: number): Promise<void> {
    if (!(await staged.written)) return this.replaceWithLines(lines, count);
    this.replacements++;
    await this.guarded(async () => {
      if (!endsLine(lines)) await this.store.append(STAGED_HISTORY_PATH, LINE_FEED);
      await this.store.rename(STAGED_HISTORY_PATH, HISTORY_PATH);
    });
    this.written = count;
  }

  private async guarded(write: () => Promise<void>): Promise<void> {
    this.suspect = true;
    await write();
    this.suspect = false;
  }
}

/** A history being written into a workspace before the session that takes it opens. */
export interface StagedHistory {
  /** How many bytes its lines are. */
  readonly size: number;
  /** Whether every line is in; false once the write failed or the lines were discarded. */
  readonly written: Promise<boolean>;
  /** Removes what was written, once the write is over. */
  discard(): Promise<void>;
}

/** A file's history staged into its workspace while the file is read, for the session. */
export interface HistoryStaging {
  /** Told of the file's deflated history, `size` bytes once inflated, before it is read. */
  readonly found: (projectId: string, deflated: Uint8Array, size: number) => void;
  /** The staged lines when they are `lines`, else nothing (and nothing is left of them). */
  stagedAs(lines: Uint8Array | undefined): Promise<StagedHistory | undefined>;
  /** Takes the staged lines back out, and whatever was made for them; never fails. */
  discard(): Promise<void>;
}

/**
 * Has the store inflate a file's history beside the workspace's own, while the page reads
 * the same lines from the file: only the file's few megabytes cross to the host, not the
 * hundreds they inflate to. Null when the store cannot inflate.
 */
export function stageInflatedHistory(
  store: WorkspaceStore,
  deflated: Uint8Array,
  size: number,
): StagedHistory | null {
  if (!store.writeInflated) return null;
  const written = store.writeInflated(STAGED_HISTORY_PATH, deflated, size).then(
    () => true,
    () => false,
  );
  let discarded = false;
  return {
    size,
    written: written.then((whole) => whole && !discarded),
    async discard() {
      discarded = true;
      if (await written) await store.remove(STAGED_HISTORY_PATH);
    },
  };
}

/**
 * Writes lines as the file at `path`, ending them with a line feed when the last one has none,
 * so the next append starts a line of its own. In pieces: each one crosses to the host as a
 * copy, and a few megabytes at a time reuse the same memory there instead of paging in a fresh
 * copy of the whole history.
 */
async function writeLines(store: WorkspaceStore, path: string, lines: Uint8Array): Promise<void> {
  for (let at = 0; at === 0 || at < lines.length; at += LINES_PIECE) {
    const piece = lines.subarray(at, Math.min(lines.length, at + LINES_PIECE));
    await (at === 0 ? store.write(path, piece) : store.append(path, piece));
  }
  if (!endsLine(lines)) await store.append(path, LINE_FEED);
}

const endsLine = (lines: Uint8Array) => lines.length === 0 || lines[lines.length - 1] === 0x0a;

const LINE_FEED = Uint8Array.of(0x0a);
const LINES_PIECE = 16 * 1024 * 1024;

const encode = encodeLogBytes;
