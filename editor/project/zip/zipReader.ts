import { inflateSync } from "fflate";

/** The archive could not be read; `message` says why, in the reader's own words. */
export class ZipReadError extends Error {
  override name = "ZipReadError";
}

export interface ZipLimits {
  /** Largest declared size of one entry, in bytes. */
  maxEntryBytes: number;
  /** Largest sum of the declared sizes of all entries, in bytes. */
  maxTotalBytes: number;
}

// A project holds a few images and three text entries; these bounds leave room for
// very large projects while refusing headers that claim gigabytes (zip bombs).
export const DEFAULT_ZIP_LIMITS: ZipLimits = {
  maxEntryBytes: 512 * 1024 * 1024,
  maxTotalBytes: 2 * 1024 * 1024 * 1024,
};

const END_RECORD = 22;
const END_SEARCH = 65_558;
const SIG_END = 0x06054b50;
const SIG_END64 = 0x06064b50;
const SIG_LOCATOR64 = 0x07064b50;
const SIG_CENTRAL = 0x02014b50;
const SIG_LOCAL = 0x04034b50;
const FLAG_ENCRYPTED = 1;
const FLAG_UTF8 = 1 << 11;

interface CentralEntry {
  name: string;
  flags: number;
  method: number;
  compressedSize: number;
  size: number;
  localOffset: number;
}

const utf8 = new TextDecoder("utf-8");
function decodeLatin1(bytes: Uint8Array): string {
  // TextDecoder's "latin1" is windows-1252; ZIP names without the UTF-8 flag are ISO-8859-1.
  let s = "";
  for (let i = 0; i < bytes.length; i++) s += String.fromCharCode(bytes[i]);
  return s;
}

function u64(view: DataView, at: number): number {
  const value = view.getBigUint64(at, true);
  if (value > BigInt(Number.MAX_SAFE_INTEGER)) throw new ZipReadError("tamaño ZIP64 imposible");
  return Number(value);
}

function findEnd(view: DataView): number {
  const last = view.byteLength - END_RECORD;
  const first = Math.max(0, view.byteLength - END_SEARCH);
  for (let at = last; at >= first; at--) {
    if (view.getUint32(at, true) === SIG_END) return at;
  }
  throw new ZipReadError("no se encuentra el directorio central");
}

function readDirectory(view: DataView): { count: number; size: number; offset: number } {
  if (view.byteLength < END_RECORD) throw new ZipReadError("el archivo es demasiado corto");
  const end = findEnd(view);
  let count = view.getUint16(end + 10, true);
  let size = view.getUint32(end + 12, true);
  let offset = view.getUint32(end + 16, true);
  const locator = end - 20;
  if (
    (count === 0xffff || size === 0xffffffff || offset === 0xffffffff) &&
    locator >= 0 &&
    view.getUint32(locator, true) === SIG_LOCATOR64
  ) {
    const end64 = u64(view, locator + 8);
    if (end64 + 56 > view.byteLength || view.getUint32(end64, true) !== SIG_END64) {
      throw new ZipReadError("registro final ZIP64 no válido");
    }
    count = u64(view, end64 + 32);
    size = u64(view, end64 + 40);
    offset = u64(view, end64 + 48);
  }
  if (offset + size > view.byteLength)
    throw new ZipReadError("el directorio central está truncado");
  return { count, size, offset };
}

function readZip64Extra(view: DataView, start: number, length: number, e: CentralEntry): void {
  let at = start;
  const stop = start + length;
  while (at + 4 <= stop) {
    const id = view.getUint16(at, true);
    const len = view.getUint16(at + 2, true);
    let p = at + 4;
    if (id === 0x0001) {
      const take = (): number => {
        if (p + 8 > at + 4 + len) throw new ZipReadError(`campo ZIP64 incompleto en ${e.name}`);
        const v = u64(view, p);
        p += 8;
        return v;
      };
      if (e.size === 0xffffffff) e.size = take();
      if (e.compressedSize === 0xffffffff) e.compressedSize = take();
      if (e.localOffset === 0xffffffff) e.localOffset = take();
      return;
    }
    at += 4 + len;
  }
}

function readCentral(bytes: Uint8Array, view: DataView): CentralEntry[] {
  const { count, size, offset } = readDirectory(view);
  const entries: CentralEntry[] = [];
  let at = offset;
  const stop = offset + size;
  for (let i = 0; i < count; i++) {
    if (at + 46 > stop || view.getUint32(at, true) !== SIG_CENTRAL) {
      throw new ZipReadError(`entrada ${i + 1} del directorio central no válida`);
    }
    const flags = view.getUint16(at + 8, true);
    const nameLength = view.getUint16(at + 28, true);
    const extraLength = view.getUint16(at + 30, true);
    const commentLength = view.getUint16(at + 32, true);
    if (at + 46 + nameLength + extraLength > stop) {
      throw new ZipReadError(`entrada ${i + 1} del directorio central truncada`);
    }
    const nameBytes = bytes.subarray(at + 46, at + 46 + nameLength);
    const entry: CentralEntry = {
      name: flags & FLAG_UTF8 ? utf8.decode(nameBytes) : decodeLatin1(nameBytes),
      flags,
      method: view.getUint16(at + 10, true),
      compressedSize: view.getUint32(at + 20, true),
      size: view.getUint32(at + 24, true),
      localOffset: view.getUint32(at + 42, true),
    };
    readZip64Extra(view, at + 46 + nameLength, extraLength, entry);
    entries.push(entry);
    at += 46 + nameLength + extraLength + commentLength;
  }
  return entries;
}

/** A name that could leave the folder it is unpacked into. */
function unsafeName(name: string): boolean {
  if (name.length === 0 || name.includes("\\") || name.includes("\0") || name.includes(":")) {
    return true;
  }
  const parts = name.split("/");
  return parts.some((p, i) => p === ".." || p === "." || (p === "" && i !== parts.length - 1));
}

// DEFLATE turns one byte into at most 1,032 (258-byte matches of one-bit codes); a declared
// size beyond that cannot be true, and no buffer is sized from it.
const MAX_INFLATE_RATIO = 1032;
const INFLATE_SLACK = 1024;

function checkLimits(entries: readonly CentralEntry[], limits: ZipLimits, length: number): void {
  let total = 0;
  for (const e of entries) {
    if (e.size > limits.maxEntryBytes) {
      throw new ZipReadError(
        `la entrada ${e.name} declara ${e.size} bytes, más de los ${limits.maxEntryBytes} admitidos`,
      );
    }
    if (e.compressedSize > length) {
      throw new ZipReadError(`los datos de ${e.name} están truncados`);
    }
    if (e.method === 8 && e.size > e.compressedSize * MAX_INFLATE_RATIO + INFLATE_SLACK) {
      throw new ZipReadError(
        `la entrada ${e.name} declara ${e.size} bytes, más de los que caben en sus datos`,
      );
    }
    total += e.size;
  }
  if (total > limits.maxTotalBytes) {
    throw new ZipReadError(
      `las entradas declaran ${total} bytes, más de los ${limits.maxTotalBytes} admitidos`,
    );
  }
}

interface LocalSpan {
  readonly entry: CentralEntry;
  /** The local header. */
  readonly from: number;
  /** Where the entry's data begins and ends. */
  readonly start: number;
  readonly end: number;
}

function localSpan(bytes: Uint8Array, view: DataView, e: CentralEntry): LocalSpan {
  const at = e.localOffset;
  if (at + 30 > bytes.length || view.getUint32(at, true) !== SIG_LOCAL) {
    throw new ZipReadError(`cabecera local de ${e.name} no válida`);
  }
  const start = at + 30 + view.getUint16(at + 26, true) + view.getUint16(at + 28, true);
  const end = start + e.compressedSize;
  if (end > bytes.length) throw new ZipReadError(`los datos de ${e.name} están truncados`);
  return { entry: e, from: at, start, end };
}

/**
 * Entries whose local data overlap are refused: several names over one stored body would open
 * as many entries and could not be written back as they were read.
 */
function checkDisjoint(spans: readonly LocalSpan[]): void {
  const sorted = [...spans].sort((a, b) => a.from - b.from);
  for (let i = 1; i < sorted.length; i++) {
    if (sorted[i].from < sorted[i - 1].end) {
      throw new ZipReadError(
        `los datos de ${sorted[i].entry.name} se solapan con los de ${sorted[i - 1].entry.name}`,
      );
    }
  }
}

function extract(bytes: Uint8Array, span: LocalSpan): Uint8Array {
  const { entry: e, start, end } = span;
  if (e.flags & FLAG_ENCRYPTED) throw new ZipReadError(`la entrada ${e.name} está cifrada`);
  const raw = bytes.subarray(start, end);
  if (e.method === 0) {
    if (e.compressedSize !== e.size) {
      throw new ZipReadError(`la entrada ${e.name} declara dos tamaños distintos`);
    }
    // A view, not a copy: images are most of a project, and copying them doubles the peak.
    return raw;
  }
  if (e.method !== 8) {
    throw new ZipReadError(`método de compresión ${e.method} no admitido en ${e.name}`);
  }
  // One spare byte tells an entry that inflates to more than it declares.
  let out: Uint8Array;
  try {
    out = inflateSync(raw, { out: new Uint8Array(e.size + 1) });
  } catch (err) {
    throw new ZipReadError(`no se pudo descomprimir ${e.name}: ${(err as Error).message}`);
  }
  if (out.length !== e.size) {
    throw new ZipReadError(`${e.name} no tiene el tamaño que declara`);
  }
  return out;
}

/**
 * Reads every entry of a ZIP archive from its central directory. Later entries of the same
 * name replace earlier ones; CRC-32 values are not checked. Sizes are checked against
 * `limits` before anything is inflated. Stored entries are views into `bytes`.
 */
export function readZip(
  bytes: Uint8Array,
  limits: ZipLimits = DEFAULT_ZIP_LIMITS,
): Map<string, Uint8Array> {
  try {
    return readAll(bytes, limits);
  } catch (err) {
    if (err instanceof ZipReadError) throw err;
    throw new ZipReadError(`estructura ilegible (${(err as Error).message})`);
  }
}

function readAll(bytes: Uint8Array, limits: ZipLimits): Map<string, Uint8Array> {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const entries = readCentral(bytes, view);
  for (const e of entries) {
    if (unsafeName(e.name)) throw new ZipReadError(`nombre de entrada no válido: ${e.name}`);
  }
  checkLimits(entries, limits, bytes.length);
  const spans = entries.map((e) => localSpan(bytes, view, e));
  checkDisjoint(spans);
  const files = new Map<string, Uint8Array>();
  for (const span of spans) {
    if (span.entry.name.endsWith("/")) continue; // folder entries written by other tools
    files.set(span.entry.name, extract(bytes, span));
  }
  return files;
}
