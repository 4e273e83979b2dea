// An entry of a history file read only as far as its header. Its operation, most of the line,
// is parsed and checked when first used, so that opening a long history costs what its headers
// cost; an operation that turns out damaged makes the line count as unreadable from then on.
import type { BatchOp, Operation } from "../model";
import { RecordShapeError, checkOperationShape, isKnownOperation } from "../model";
import type { HistoryEntry, HistoryKind } from "./historyEntry";
import { readLine } from "./historyLine";
import { MAX_JSON_DEPTH, nestsDeeperThan, nonFinitePath } from "./storedJson";

/** What the operation of an unreadable line reads as: a step that changes nothing. */
export const UNREADABLE_OP: BatchOp = Object.freeze({
  type: "batch",
  label: "",
  ops: Object.freeze([]) as readonly Operation[],
});

const utf8 = new TextDecoder("utf-8");
const ascii = new TextEncoder();

const QUOTE = 0x22;
const BACKSLASH = 0x5c;
const CLOSE_BRACE = 0x7d;
const SEQ_KEY = ascii.encode('{"seq":');
const AT_KEY = ascii.encode(',"at":"');
const KIND_KEY = ascii.encode(',"kind":"');
const LABEL_KEY = ascii.encode(',"label":"');
const OP_KEY = ascii.encode(',"op":{');
const TYPE_KEY = ascii.encode('{"type":"');
const MERGE_KEY = ascii.encode(',"mergeKey":"');
const REF_KEY = ascii.encode(',"ref":');
const KINDS: readonly [Uint8Array, HistoryKind][] = [
  [ascii.encode('do"'), "do"],
  [ascii.encode('undo"'), "undo"],
  [ascii.encode('redo"'), "redo"],
];

function startsWith(bytes: Uint8Array, at: number, pattern: Uint8Array): boolean {
  if (at + pattern.length > bytes.length) return false;
  for (let i = 0; i < pattern.length; i++) if (bytes[at + i] !== pattern[i]) return false;
  return true;
}

const isDigit = (c: number): boolean => c >= 0x30 && c <= 0x39;

/** The number written in bytes[from, to), or -1 unless it is one JSON writes for a count. */
function countAt(bytes: Uint8Array, from: number, to: number): number {
  const digits = to - from;
  if (digits < 1 || digits > 15 || (digits > 1 && bytes[from] === 0x30)) return -1;
  let n = 0;
  for (let i = from; i < to; i++) {
    if (!isDigit(bytes[i])) return -1;
    n = n * 10 + bytes[i] - 0x30;
  }
  return n;
}

/**
 * Where the JSON string whose text starts at `from` closes, or -1 when it does not close before
 * `limit` or holds a byte JSON does not allow there (the whole line then goes to the full
 * reader, which judges it).
 */
function stringEnd(bytes: Uint8Array, from: number, limit: number): number {
  for (let i = from; i < limit; i++) {
    const c = bytes[i];
    if (c === QUOTE) return i;
    if (c < 0x20) return -1;
    if (c === BACKSLASH) i++;
  }
  return -1;
}

/** The text of the JSON string in bytes[from, to); null when one of its escapes is not JSON. */
function stringText(bytes: Uint8Array, from: number, to: number): string | null {
  const raw = bytes.subarray(from, to);
  if (!raw.includes(BACKSLASH)) return utf8.decode(raw);
  try {
    return JSON.parse(`"${utf8.decode(raw)}"`) as string;
  } catch {
    return null;
  }
}

// A long history repeats a few labels, merge keys and operation types: each is decoded once and
// then shared, which spares a decoding and a copy of the text for every entry. Only texts of
// plain ASCII are kept, so that a byte compares with a character as it is.
const REPEATED_SLOTS = 64;
const REPEATED_LONGEST = 64;
const repeated: (string | undefined)[] = new Array<string | undefined>(REPEATED_SLOTS);

/** `stringText`, shared with an earlier call on the same bytes. */
function repeatedText(bytes: Uint8Array, from: number, to: number): string | null {
  const length = to - from;
  if (length > REPEATED_LONGEST) return stringText(bytes, from, to);
  let hash = length;
  let plain = true;
  for (let i = from; i < to; i++) {
    const c = bytes[i];
    hash = (hash * 31 + c) | 0;
    if (c >= 0x80 || c === BACKSLASH) plain = false;
  }
  const slot = hash & (REPEATED_SLOTS - 1);
  const known = repeated[slot];
  if (plain && known !== undefined && known.length === length) {
    let same = true;
    for (let i = 0; i < length && same; i++) same = known.charCodeAt(i) === bytes[from + i];
    if (same) return known;
  }
  const text = stringText(bytes, from, to);
  if (plain && text !== null) repeated[slot] = text;
  return text;
}

/** Where the string that closes at `close` opens: the first quote before it not escaped. */
function stringStart(bytes: Uint8Array, close: number, floor: number): number {
  for (let i = close - 1; i > floor; i--) {
    if (bytes[i] !== QUOTE) continue;
    let slashes = 0;
    while (bytes[i - 1 - slashes] === BACKSLASH) slashes++;
    if (slashes % 2 === 0) return i;
  }
  return -1;
}

/** The operation of bytes holding one JSON object; null when it cannot be used as one. */
function readOperation(bytes: Uint8Array): Operation | null {
  const text = utf8.decode(bytes);
  // The operation sits one level inside its line, which the file's bound counts.
  if (nestsDeeperThan(text, MAX_JSON_DEPTH - 1)) return null;
  let op: unknown;
  try {
    op = JSON.parse(text);
  } catch {
    return null;
  }
  return nonFinitePath(op, "") === null ? (op as Operation) : null;
}

/**
 * Checks an operation as a file's records are checked. One of a type this version does not
 * know passes: the session drops it, as it does such an entry read whole.
 */
function checked(op: Operation | null): Operation | null {
  if (op === null || !isKnownOperation(op)) return op;
  try {
    checkOperationShape(op);
  } catch (error) {
    if (error instanceof RecordShapeError) return null;
    throw error;
  }
  return op;
}

const sameHeader = (a: HistoryEntry, b: HistoryEntry): boolean =>
  a.seq === b.seq &&
  a.at === b.at &&
  a.kind === b.kind &&
  a.label === b.label &&
  a.mergeKey === b.mergeKey &&
  a.ref === b.ref;

/** What `fromLine` reads of a header; a time left to be read when asked for is null. */
type Header = {
  -readonly [K in "seq" | "kind" | "label"]: HistoryEntry[K];
} & { at: string | null; mergeKey?: string; ref?: number };

export class StoredEntry {
  declare readonly seq: number;
  declare readonly at: string;
  declare readonly kind: HistoryKind;
  declare readonly label: string;
  /** Read on first use; `UNREADABLE_OP` for a line that turns out damaged. */
  declare readonly op: Operation;
  declare readonly mergeKey?: string;
  declare readonly ref?: number;
  readonly #bytes: Uint8Array;
  readonly #first: number;
  readonly #last: number;
  readonly #opStart: number;
  readonly #opEnd: number;
  #op: Operation | null = null;
  /** Null until first asked for when the line writes it without escapes. */
  #at: string | null;
  readonly #atStart: number;
  readonly #atEnd: number;

  // Own properties, as on an entry read whole: equality, spreads and JSON see them alike.
  static readonly #opProperty: PropertyDescriptor = {
    enumerable: true,
    configurable: true,
    get(this: StoredEntry) {
      return StoredEntry.#operation(this);
    },
  };
  static readonly #atProperty: PropertyDescriptor = {
    enumerable: true,
    configurable: true,
    get(this: StoredEntry) {
      return StoredEntry.#time(this);
    },
  };

  private constructor(
    bytes: Uint8Array,
    first: number,
    last: number,
    head: Header,
    atStart: number,
    atEnd: number,
    opStart: number,
    opEnd: number,
  ) {
    this.#bytes = bytes;
    this.#first = first;
    this.#last = last;
    this.#opStart = opStart;
    this.#opEnd = opEnd;
    this.#at = head.at;
    this.#atStart = atStart;
    this.#atEnd = atEnd;
    const self = this as { -readonly [K in keyof HistoryEntry]: HistoryEntry[K] };
    // The keys in the order an entry read whole has them.
    self.seq = head.seq;
    Object.defineProperty(this, "at", StoredEntry.#atProperty);
    self.kind = head.kind;
    self.label = head.label;
    Object.defineProperty(this, "op", StoredEntry.#opProperty);
    if (head.mergeKey !== undefined) self.mergeKey = head.mergeKey;
    if (head.ref !== undefined) self.ref = head.ref;
  }

  /**
   * The entry of the line bytes[first..last] (blanks trimmed) when its header is written as
   * `encodeNdjson` writes one; null for any other line, which is then read whole.
   */
  static fromLine(bytes: Uint8Array, first: number, last: number): StoredEntry | null {
    let p = first;
    if (!startsWith(bytes, p, SEQ_KEY)) return null;
    p += SEQ_KEY.length;
    const seqStart = p;
    while (p < last && isDigit(bytes[p])) p++;
    const seq = countAt(bytes, seqStart, p);
    if (seq < 0 || !startsWith(bytes, p, AT_KEY)) return null;
    p += AT_KEY.length;
    const atStart = p;
    const atEnd = stringEnd(bytes, p, last);
    if (atEnd < 0 || !startsWith(bytes, atEnd + 1, KIND_KEY)) return null;
    // A time written without escapes always decodes, so it waits until it is asked for: most
    // entries of a long history never are.
    let at: string | null = null;
    if (bytes.subarray(atStart, atEnd).includes(BACKSLASH)) {
      at = stringText(bytes, atStart, atEnd);
      if (at === null) return null;
    }
    p = atEnd + 1 + KIND_KEY.length;
    const kind = KINDS.find(([written]) => startsWith(bytes, p, written));
    if (!kind || !startsWith(bytes, p + kind[0].length, LABEL_KEY)) return null;
    p += kind[0].length + LABEL_KEY.length;
    const labelEnd = stringEnd(bytes, p, last);
    const label = labelEnd < 0 ? null : repeatedText(bytes, p, labelEnd);
    if (label === null || !startsWith(bytes, labelEnd + 1, OP_KEY)) return null;
    const opStart = labelEnd + OP_KEY.length;
    // What follows the operation, read from the line's end: nothing, a merge key or a ref.
    const head: Header = { seq, at, kind: kind[1], label };
    let opLast = last - 1;
    const before = bytes[last - 1];
    if (before === QUOTE && head.kind === "do") {
      const open = stringStart(bytes, last - 1, opStart);
      const keyAt = open + 1 - MERGE_KEY.length;
      const whole = open >= 0 && stringEnd(bytes, open + 1, last) === last - 1;
      const mergeKey = whole ? repeatedText(bytes, open + 1, last - 1) : null;
      if (mergeKey === null || !startsWith(bytes, keyAt, MERGE_KEY)) return null;
      head.mergeKey = mergeKey;
      opLast = keyAt - 1;
    } else if (isDigit(before) && head.kind !== "do") {
      let digits = last - 1;
      while (digits > opStart && isDigit(bytes[digits - 1])) digits--;
      const ref = countAt(bytes, digits, last);
      const keyAt = digits - REF_KEY.length;
      if (ref < 0 || !startsWith(bytes, keyAt, REF_KEY)) return null;
      head.ref = ref;
      opLast = keyAt - 1;
    } else if (before !== CLOSE_BRACE) {
      return null;
    }
    if (opLast <= opStart || bytes[opLast] !== CLOSE_BRACE) return null;
    return new StoredEntry(bytes, first, last, head, atStart, atEnd, opStart, opLast + 1);
  }

  /** Whether the entry was read by `fromLine`, its operation left for its first use. */
  static is(entry: HistoryEntry): boolean {
    return #bytes in entry;
  }

  /** The line as the file holds it, blanks trimmed, for an entry read by `fromLine`. */
  static lineOf(entry: HistoryEntry): Uint8Array | null {
    return #bytes in entry ? entry.#bytes.subarray(entry.#first, entry.#last + 1) : null;
  }

  /**
   * False when the entry's operation is certainly of a type this version does not know, told
   * from its first key without reading the rest; true for an entry read whole.
   */
  static mayBeKnown(entry: HistoryEntry): boolean {
    if (!(#bytes in entry)) return true;
    const bytes = entry.#bytes;
    const from = entry.#opStart + TYPE_KEY.length;
    if (!startsWith(bytes, entry.#opStart, TYPE_KEY)) return true;
    const end = stringEnd(bytes, from, entry.#opEnd);
    if (end < 0) return true;
    const type = repeatedText(bytes, from, end);
    return type === null || type === "batch" || isKnownOperation({ type });
  }

  // Static, not instance, methods: those would cost every entry one more slot.
  static #time(entry: StoredEntry): string {
    entry.#at ??= utf8.decode(entry.#bytes.subarray(entry.#atStart, entry.#atEnd));
    return entry.#at;
  }

  static #operation(entry: StoredEntry): Operation {
    if (entry.#op === null) entry.#op = StoredEntry.#read(entry) ?? UNREADABLE_OP;
    return entry.#op;
  }

  static #read(entry: StoredEntry): Operation | null {
    const op = readOperation(entry.#bytes.subarray(entry.#opStart, entry.#opEnd));
    if (op !== null) return checked(op);
    // Not one value on its own (keys repeated past it, say): the whole line decides, as when
    // it is read whole, provided it names the same entry.
    try {
      const text = utf8.decode(entry.#bytes.subarray(entry.#first, entry.#last + 1));
      const whole = readLine(text, 0, text.length - 1);
      return whole && sameHeader(whole, entry as HistoryEntry) ? checked(whole.op) : null;
    } catch {
      return null;
    }
  }
}

/** Whether the entry's line turned out damaged when its operation was read. */
export function isUnreadableEntry(entry: HistoryEntry): boolean {
  return entry.op === UNREADABLE_OP;
}

/** Whether the entry can be undone, redone or replayed: its operation reads and is known. */
export function isUsableEntry(entry: HistoryEntry): boolean {
  return entry.op !== UNREADABLE_OP && isKnownOperation(entry.op);
}

/** Whether the entry was read lazily, its operation left to be read and checked on first use. */
export const isReadLazily = (entry: HistoryEntry): boolean => StoredEntry.is(entry);
