// "history.ndjson": one compact JSON entry per line, keys in a fixed order, and a reader that
// keeps every line it can use and never fails.
import type { HistoryEntry } from "./historyEntry";
import { MIN_ENTRY_LENGTH, readLine } from "./historyLine";
import { StoredEntry } from "./storedEntry";
import { SLICE_MS, pausingEvery } from "./nextTask";
import { StoredJsonError } from "./storedJson";

/** Every entry as one compact line ending in "\n"; the empty text for no entries. */
export function encodeNdjson(entries: readonly HistoryEntry[]): string {
  let text = "";
  for (const entry of entries) text += encodeEntry(entry) + "\n";
  return text;
}

function encodeEntry(entry: HistoryEntry): string {
  // Written field by field so the key order holds for entries read back from a file too.
  const ordered: Record<string, unknown> = {
    seq: entry.seq,
    at: entry.at,
    kind: entry.kind,
    label: entry.label,
    op: entry.op,
  };
  if (entry.kind === "do") {
    if (entry.mergeKey !== undefined) ordered.mergeKey = entry.mergeKey;
  } else if (entry.ref !== undefined) {
    ordered.ref = entry.ref;
  }
  return JSON.stringify(ordered);
}

export interface DecodedHistory {
  readonly entries: HistoryEntry[];
  /** Non-blank lines that were not entries. */
  readonly skipped: number;
}

/**
 * The largest history text read; a longer one is refused rather than split. Chosen with the
 * entry bound so that the longest history accepted still opens in a few seconds.
 */
export const MAX_HISTORY_CHARS = 256 * 1024 * 1024;

/** The most entries a history holds; reading a history with more stops at once and fails. */
export const MAX_HISTORY_ENTRIES = 500_000;

/**
 * The entries of a history text, in file order. Lines that are not entries (a line torn by a
 * crash, garbage) are dropped; a line that is JSON but nests too deep or holds a number that
 * is not finite, or a text longer than `MAX_HISTORY_CHARS`, throws `StoredJsonError`.
 * Each entry keeps only the keys the writer writes, so reading and writing back agree.
 */
export function decodeHistoryNdjson(text: string): DecodedHistory {
  if (text.length > MAX_HISTORY_CHARS) {
    throw new StoredJsonError(`el historial tiene más de ${MAX_HISTORY_CHARS} caracteres`);
  }
  const entries: HistoryEntry[] = [];
  const skipped = readLines(text, entries);
  return { entries, skipped };
}

/** Adds the entries of the text's lines to `entries`; returns the number of skipped lines. */
function readLines(text: string, entries: HistoryEntry[]): number {
  let skipped = 0;
  let at = 0;
  // Lines are walked in place: splitting a text of millions of line feeds would build an
  // array as long.
  while (at < text.length) {
    if (text.charCodeAt(at) === 0x0a) {
      at++;
      continue;
    }
    let end = text.indexOf("\n", at);
    if (end < 0) end = text.length;
    let first = at;
    let last = end - 1;
    while (first <= last && isBlank(text.charCodeAt(first))) first++;
    while (last >= first && isBlank(text.charCodeAt(last))) last--;
    if (first <= last) {
      const entry = readLine(text, first, last);
      if (entry) {
        if (entries.length === MAX_HISTORY_ENTRIES) throw tooManyEntries();
        entries.push(entry);
      } else skipped++;
    }
    at = end + 1;
  }
  return skipped;
}

function tooManyEntries(): StoredJsonError {
  return new StoredJsonError(`el historial tiene más de ${MAX_HISTORY_ENTRIES} entradas`);
}

function isBlank(c: number): boolean {
  return c === 0x20 || c === 0x09 || c === 0x0d || c === 0x0b || c === 0x0c || c === 0xfeff;
}

const utf8 = new TextDecoder("utf-8");
const encoder = new TextEncoder();

/** `decodeHistoryNdjson` of UTF-8 bytes; too long a history is refused before it is decoded. */
export function decodeHistoryBytes(bytes: Uint8Array): DecodedHistory & { text: string } {
  checkHistorySize(bytes);
  const text = utf8.decode(bytes);
  return { ...decodeHistoryNdjson(text), text };
}

function checkHistorySize(bytes: Uint8Array): void {
  // A UTF-8 text never decodes to more UTF-16 units than it has bytes.
  if (bytes.length > MAX_HISTORY_CHARS) {
    throw new StoredJsonError(`el historial ocupa más de ${MAX_HISTORY_CHARS} bytes`);
  }
}

/**
 * The lines of UTF-8 history bytes that may hold an entry, found in one walk: for each, its
 * trimmed span [first, last] and its whole span [at, end) (the line feed excluded), four numbers
 * in a row of `spans`. Blanks are trimmed and hopeless lines dropped on the bytes, as the text
 * reader does on characters: a file of millions of short lines is never decoded line by line.
 * More lines that could be entries than the bound fail at once, before any is parsed. The walk
 * may start at `from`, past `before` lines already counted.
 */
function candidateLines(
  bytes: Uint8Array,
  from = 0,
  before = 0,
): {
  spans: Int32Array;
  count: number;
  hopeless: number;
} {
  checkHistorySize(bytes);
  if (before > MAX_HISTORY_ENTRIES) throw tooManyEntries();
  let spans = new Int32Array(4 * 1024);
  let count = 0;
  let hopeless = 0;
  let at = from;
  while (at < bytes.length) {
    if (bytes[at] === 0x0a) {
      at++;
      continue;
    }
    let end = bytes.indexOf(0x0a, at);
    if (end < 0) end = bytes.length;
    let first = at;
    let last = end - 1;
    while (first <= last && blankBytes(bytes, first, 1) > 0) first += blankBytes(bytes, first, 1);
    while (last >= first && blankBytes(bytes, last, -1) > 0) last -= blankBytes(bytes, last, -1);
    if (first <= last) {
      // A UTF-16 text is never longer than its UTF-8 bytes, so a short span is a short line.
      if (last - first + 1 < MIN_ENTRY_LENGTH || bytes[first] !== 0x7b || bytes[last] !== 0x7d) {
        hopeless++;
      } else {
        if (before + count === MAX_HISTORY_ENTRIES) throw tooManyEntries();
        if (4 * count === spans.length) {
          const grown = new Int32Array(spans.length * 2);
          grown.set(spans);
          spans = grown;
        }
        spans[4 * count] = first;
        spans[4 * count + 1] = last;
        spans[4 * count + 2] = at;
        spans[4 * count + 3] = end;
        count++;
      }
    }
    at = end + 1;
  }
  return { spans, count, hopeless };
}

/**
 * Calls `visit` with each entry of UTF-8 history bytes and the byte span of its line (the line
 * feed excluded), reading as `decodeHistoryBytes` does but one line at a time, so the whole
 * text is never held as a string. Returns the number of skipped lines. The lines that could be
 * entries are counted before any is parsed, so too long a history costs no parsing.
 */
function walkHistoryBytes(
  bytes: Uint8Array,
  visit: (entry: HistoryEntry, start: number, end: number) => void,
): number {
  const { spans, count, hopeless } = candidateLines(bytes);
  let skipped = hopeless;
  for (let i = 0; i < 4 * count; i += 4) {
    const entry = readBytesLine(bytes, spans[i], spans[i + 1]);
    if (entry) visit(entry, spans[i + 2], spans[i + 3]);
    else skipped++;
  }
  return skipped;
}

/** The entry of the line bytes[first..last]. */
function readBytesLine(bytes: Uint8Array, first: number, last: number): HistoryEntry | null {
  // A line feed never occurs inside a UTF-8 sequence, so a line decodes on its own.
  const text = utf8.decode(bytes.subarray(first, last + 1));
  return readLine(text, 0, text.length - 1);
}

/**
 * The length of the blank that starts (`step` 1) or ends (`step` -1) at `at`: an ASCII blank
 * or a whole byte-order mark, which the reader takes as blank; 0 when there is none.
 */
function blankBytes(bytes: Uint8Array, at: number, step: 1 | -1): number {
  const c = bytes[at];
  if (c === 0x20 || c === 0x09 || c === 0x0d || c === 0x0b || c === 0x0c) return 1;
  // A mark's first byte never continues a sequence, so a whole mark always decodes as one.
  if (
    step === 1
      ? c === 0xef && bytes[at + 1] === 0xbb && bytes[at + 2] === 0xbf
      : c === 0xbf && bytes[at - 1] === 0xbb && bytes[at - 2] === 0xef
  )
    return 3;
  return 0;
}

/** The entries of UTF-8 history bytes, as `decodeHistoryBytes` reads them. */
export function decodeHistoryLines(bytes: Uint8Array): DecodedHistory {
  const entries: HistoryEntry[] = [];
  const skipped = walkHistoryBytes(bytes, (entry) => entries.push(entry));
  return { entries, skipped };
}

/**
 * The entries of UTF-8 history bytes, as `decodeHistoryLines` reads them, except that a line
 * written as this program writes one is read only as far as its header: its operation is read
 * on first use, and a line whose operation turns out damaged then counts as unreadable (its
 * `op` is `UNREADABLE_OP`). Other lines are read whole, with the same failures.
 */
export function decodeHistoryLazily(bytes: Uint8Array): DecodedHistory {
  const { spans, count, hopeless } = candidateLines(bytes);
  const entries: HistoryEntry[] = [];
  const skipped = hopeless + readCandidates(bytes, spans, 0, count, entries);
  return { entries, skipped };
}

/**
 * `decodeHistoryLazily`, awaiting `pause` whenever it has read for about `sliceMs`: reading a
 * long history takes about a second, and the page should go on drawing meanwhile.
 */
export async function decodeHistoryLazilyInSlices(
  bytes: Uint8Array,
  pause: () => Promise<void>,
  sliceMs = SLICE_MS,
): Promise<DecodedHistory> {
  const { spans, count, hopeless } = candidateLines(bytes);
  const entries: HistoryEntry[] = [];
  let skipped = hopeless;
  const breathe = pausingEvery(sliceMs, pause);
  for (let from = 0; from < count; from += SLICE_LINES) {
    skipped += readCandidates(bytes, spans, from, Math.min(count, from + SLICE_LINES), entries);
    await breathe();
  }
  return { entries, skipped };
}

// Lines read between two looks at the clock.
const SLICE_LINES = 2048;

/** Reads candidate lines [from, to) into `entries`; returns how many were skipped. */
function readCandidates(
  bytes: Uint8Array,
  spans: Int32Array,
  from: number,
  to: number,
  entries: HistoryEntry[],
): number {
  let skipped = 0;
  for (let i = 4 * from; i < 4 * to; i += 4) {
    const first = spans[i];
    const last = spans[i + 1];
    const entry = StoredEntry.fromLine(bytes, first, last) ?? readBytesLine(bytes, first, last);
    if (entry) entries.push(entry);
    else skipped++;
  }
  return skipped;
}

/** UTF-8 bytes gathered in pieces, joined once at the end. */
class ByteSink {
  private static readonly CHUNK = 1 << 20;
  private readonly pieces: Uint8Array[] = [];
  private current = new Uint8Array(0);
  private used = 0;
  private total = 0;

  text(text: string): void {
    let from = 0;
    for (;;) {
      // encodeInto never splits a character, so the rest always starts at one.
      const rest = from === 0 ? text : text.slice(from);
      const { read, written } = encoder.encodeInto(rest, this.current.subarray(this.used));
      this.used += written;
      this.total += written;
      from += read;
      if (from >= text.length) return;
      // Room for the rest when it is ASCII, and for at least one character in any case.
      this.flush();
      this.current = new Uint8Array(Math.max(ByteSink.CHUNK, text.length - from + 4));
    }
  }

  bytes(data: Uint8Array): void {
    if (this.current.length - this.used < data.length) {
      this.flush();
      this.current = new Uint8Array(Math.max(ByteSink.CHUNK, data.length));
    }
    this.current.set(data, this.used);
    this.used += data.length;
    this.total += data.length;
  }

  /** Takes `data` as it is, without a copy; it must not change before `finish`. */
  view(data: Uint8Array): void {
    this.flush();
    this.pieces.push(data);
    this.total += data.length;
  }

  private flush(): void {
    if (this.used === 0) return;
    this.pieces.push(this.current.subarray(0, this.used));
    // The room left stays in use for what comes next.
    this.current = this.current.subarray(this.used);
    this.used = 0;
  }

  finish(): Uint8Array {
    this.flush();
    if (this.pieces.length === 1) return this.pieces[0];
    const out = new Uint8Array(this.total);
    let at = 0;
    for (const piece of this.pieces) {
      out.set(piece, at);
      at += piece.length;
    }
    return out;
  }
}

/** `encodeNdjson` as UTF-8 bytes, without building the text first. */
export function encodeNdjsonBytes(entries: readonly HistoryEntry[]): Uint8Array {
  const sink = new ByteSink();
  for (const entry of entries) sink.text(encodeEntry(entry) + "\n");
  return sink.finish();
}

const LINE_FEED = Uint8Array.of(0x0a);

/**
 * Lines for the workspace's log: `encodeNdjsonBytes`, except that an entry read lazily from a
 * file goes as the line it was read from, so writing it never needs its operation.
 */
export function encodeLogBytes(entries: readonly HistoryEntry[]): Uint8Array {
  // Appends are an entry or two: gathering them in pieces would cost more than the text.
  if (!entries.some((entry) => StoredEntry.is(entry))) return encoder.encode(encodeNdjson(entries));
  const sink = new ByteSink();
  for (const entry of entries) {
    const line = StoredEntry.lineOf(entry);
    if (line === null) sink.text(encodeEntry(entry) + "\n");
    else {
      sink.bytes(line);
      sink.bytes(LINE_FEED);
    }
  }
  return sink.finish();
}

/**
 * The bytes `encodeNdjsonBytes` writes for the entries of a history file, taken from the file
 * itself where its lines are already written that way: a file the session wrote comes back as
 * it is, without a copy. Fails as `decodeHistoryBytes` does. The first `asWritten` bytes, whole
 * lines known to be written that way (by an earlier call), are taken as they are, only counted.
 */
export function normalizeHistoryBytes(bytes: Uint8Array, asWritten = 0): Uint8Array {
  const from = knownLines(bytes, asWritten);
  const { spans, count } = candidateLines(bytes, from, linesIn(bytes, from));
  const normalizer = new Normalizer(bytes, from);
  normalizer.lines(spans, 0, count);
  return normalizer.finish();
}

/**
 * `normalizeHistoryBytes`, awaiting `pause` about every `sliceMs` so that the page draws while a
 * long history is packed.
 */
export async function normalizeHistoryBytesInSlices(
  bytes: Uint8Array,
  pause: () => Promise<void>,
  sliceMs = SLICE_MS,
  asWritten = 0,
): Promise<Uint8Array> {
  const from = knownLines(bytes, asWritten);
  const { spans, count } = candidateLines(bytes, from, linesIn(bytes, from));
  const normalizer = new Normalizer(bytes, from);
  const breathe = pausingEvery(sliceMs, pause);
  for (let line = 0; line < count; line += NORMALIZED_LINES) {
    normalizer.lines(spans, line, Math.min(count, line + NORMALIZED_LINES));
    await breathe();
  }
  return normalizer.finish();
}

// Each line is parsed and written again: a kilobyte-long one takes microseconds, so the clock is
// looked at more often than when reading headers only.
const NORMALIZED_LINES = 256;

/** `asWritten` where it ends a line within `bytes`, else 0: nothing is taken unread then. */
function knownLines(bytes: Uint8Array, asWritten: number): number {
  return asWritten > 0 && asWritten <= bytes.length && bytes[asWritten - 1] === 0x0a
    ? asWritten
    : 0;
}

/** How many lines bytes[0, end) holds, each line as written holding one entry. */
function linesIn(bytes: Uint8Array, end: number): number {
  let lines = 0;
  for (let at = bytes.indexOf(0x0a); at >= 0 && at < end; at = bytes.indexOf(0x0a, at + 1)) lines++;
  return lines;
}

/** Gathers a history's lines as encoding their entries writes them, one run of lines at a time. */
class Normalizer {
  private readonly sink = new ByteSink();
  // bytes[runStart, runEnd) are lines written as encoding their entries writes them.
  private runStart = 0;
  private runEnd: number;
  private readonly scratch = new Uint8Array(64 * 1024);

  /** The first `asWritten` bytes are lines known to be written that way. */
  constructor(
    private readonly bytes: Uint8Array,
    asWritten = 0,
  ) {
    this.runEnd = asWritten;
  }

  /** Candidate lines [from, to) of `spans`, as `candidateLines` gave them. */
  lines(spans: Int32Array, from: number, to: number): void {
    const { bytes, sink } = this;
    for (let i = 4 * from; i < 4 * to; i += 4) {
      const first = spans[i];
      const last = spans[i + 1];
      const start = spans[i + 2];
      const end = spans[i + 3];
      // A line feed never occurs inside a UTF-8 sequence, so a line decodes on its own.
      const text = utf8.decode(bytes.subarray(first, last + 1));
      const entry = readLine(text, 0, text.length - 1);
      if (!entry) continue;
      const written = encodeEntry(entry);
      // A line that decoded without a replacement, with no blanks around it and its line feed
      // after it, gives back its bytes exactly: then its text settles it. Past the last byte
      // there is no line feed, so a last line without one never matches.
      const plain =
        first === start && last === end - 1 && end < bytes.length && !text.includes("\ufffd");
      let encoded: Uint8Array | null = null;
      if (!plain) {
        encoded = this.encoded(written);
        if (encoded.length === end + 1 - start && equalBytes(encoded, bytes, start)) encoded = null;
      } else if (written !== text) {
        encoded = this.encoded(written);
      }
      if (encoded === null && start === this.runEnd) {
        this.runEnd = end + 1;
        continue;
      }
      if (this.runEnd > this.runStart) sink.view(bytes.subarray(this.runStart, this.runEnd));
      if (encoded === null) {
        this.runStart = start;
        this.runEnd = end + 1;
      } else {
        sink.bytes(encoded);
        this.runStart = this.runEnd = -1;
      }
    }
  }

  /** The bytes of `written` and its line feed, in the scratch buffer when they fit. */
  private encoded(written: string): Uint8Array {
    const line = written + "\n";
    const fits = line.length <= this.scratch.length ? encoder.encodeInto(line, this.scratch) : null;
    return fits && fits.read === line.length
      ? this.scratch.subarray(0, fits.written)
      : encoder.encode(line);
  }

  finish(): Uint8Array {
    const { bytes, sink } = this;
    if (this.runEnd > this.runStart) sink.view(bytes.subarray(this.runStart, this.runEnd));
    const out = sink.finish();
    return out.length === bytes.length && this.runStart === 0 ? bytes : out;
  }
}

function equalBytes(a: Uint8Array, b: Uint8Array, bStart: number): boolean {
  for (let i = 0; i < a.length; i++) if (a[i] !== b[bStart + i]) return false;
  return true;
}
