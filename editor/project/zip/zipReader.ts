import { Inflate } from "fflate";
import { throughStream } from "./platformStream";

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

// Input is fed to the inflater in pieces this small, so that an entry inflating past the size it
// declares is stopped within about this times 1,032 bytes of output.
const INFLATE_PIECE = 8 * 1024;

/**
 * Inflates `raw` into `out` when given (exactly `size` bytes are expected), or only counts
 * what it inflates to. Stops as soon as the output runs past `size`: a declared size that
 * lies costs no more than the size it declares.
 */
function inflateBounded(raw: Uint8Array, size: number, name: string, out?: Uint8Array): void {
  let written = 0;
  const inflater = new Inflate((chunk) => {
    if (written + chunk.length > size) {
      throw new ZipReadError(`${name} no tiene el tamaño que declara`);
    }
    out?.set(chunk, written);
    written += chunk.length;
  });
  try {
    for (let at = 0; at < raw.length; at += INFLATE_PIECE) {
      const end = Math.min(raw.length, at + INFLATE_PIECE);
      inflater.push(raw.subarray(at, end), end === raw.length);
    }
    if (raw.length === 0) inflater.push(raw, true);
  } catch (err) {
    if (err instanceof ZipReadError) throw err;
    throw new ZipReadError(`no se pudo descomprimir ${name}: ${(err as Error).message}`);
  }
  if (written !== size) throw new ZipReadError(`${name} no tiene el tamaño que declara`);
}

// The platform's decoder answers a whole piece of input at once, so the input goes in pieces
// this small: an entry inflating past its declared size is stopped within about 1,032 times this.
const PLATFORM_INFLATE_PIECE = 16 * 1024;

class NotDeclaredSize extends Error {}

/**
 * Raw DEFLATE data inflated to exactly `size` bytes, by the platform's own decoder where there
 * is one, `pause` awaited after each 16 KiB of input; fails with `ZipReadError` when they
 * inflate to anything else.
 */
export async function inflateExactly(
  raw: Uint8Array,
  size: number,
  name: string,
  pause?: () => Promise<void>,
): Promise<Uint8Array> {
  if (typeof DecompressionStream === "function") {
    const inflated = await inflatePlatform(raw, size, pause).catch(() => null);
    if (inflated) return inflated;
  }
  const out = new Uint8Array(size);
  inflateBounded(raw, size, name, out);
  return out;
}

/**
 * Inflates `raw` with the platform's DEFLATE decoder into one buffer of exactly `size` bytes;
 * rejects when the data do not inflate to that size or do not decode.
 */
async function inflatePlatform(
  raw: Uint8Array,
  size: number,
  pause?: () => Promise<void>,
): Promise<Uint8Array> {
  const out = new Uint8Array(size);
  let written = 0;
  const take = (chunk: Uint8Array) => {
    if (written + chunk.length > size) throw new NotDeclaredSize();
    out.set(chunk, written);
    written += chunk.length;
  };
  await throughStream(
    new DecompressionStream("deflate-raw"),
    raw,
    PLATFORM_INFLATE_PIECE,
    take,
    pause,
  );
  if (written !== size) throw new NotDeclaredSize();
  return out;
}

/** One entry of an archive as its central directory declares it. */
export interface ZipEntry {
  readonly name: string;
  /** 0 stored, 8 deflated. */
  readonly method: number;
  /** The declared uncompressed size, in bytes. */
  readonly size: number;
  readonly compressedSize: number;
}

/**
 * An archive whose directory has been read and checked: names, declared sizes against the
 * limits, and the place of every entry's data. Nothing is inflated until an entry is read.
 */
export class ZipArchive {
  private readonly bytes: Uint8Array;
  private readonly spans: Map<string, LocalSpan>;

  /** @internal */
  constructor(bytes: Uint8Array, spans: Map<string, LocalSpan>) {
    this.bytes = bytes;
    this.spans = spans;
  }

  /** Every entry, in archive order; of two with the same name the later one counts. */
  get entries(): ZipEntry[] {
    return [...this.spans.values()].map((span) => span.entry);
  }

  get(name: string): ZipEntry | undefined {
    return this.spans.get(name)?.entry;
  }

  /**
   * The entry's bytes: a view into the archive for a stored entry, one new buffer of the
   * declared size for a deflated one. Fails with `ZipReadError` when the data do not
   * inflate to exactly the declared size.
   */
  read(name: string): Uint8Array {
    const span = this.span(name);
    const raw = this.raw(span);
    if (span.entry.method === 0) return raw;
    const out = new Uint8Array(span.entry.size);
    inflateBounded(raw, span.entry.size, span.entry.name, out);
    return out;
  }

  /**
   * The entry's bytes as `read` gives them, inflated by the platform's own decoder where it has
   * one: fflate is several times slower in WebKit, seconds for a long history. Anything that
   * decoder refuses is read again by `read`, so the file opens, or fails, as it would there.
   * `pause` is awaited after each 16 KiB of input: the caller decides when the page draws.
   */
  async readAsync(name: string, pause?: () => Promise<void>): Promise<Uint8Array> {
    const span = this.span(name);
    const raw = this.raw(span);
    if (span.entry.method === 0 || typeof DecompressionStream !== "function")
      return this.read(name);
    const inflated = await inflatePlatform(raw, span.entry.size, pause).catch(() => null);
    return inflated ?? this.read(name);
  }

  /** The entry's DEFLATE data as the archive holds them; null for a stored entry. */
  deflated(name: string): Uint8Array | null {
    const span = this.span(name);
    const raw = this.raw(span);
    return span.entry.method === 8 ? raw : null;
  }

  /** Checks that the entry reads as `read` would, holding none of its bytes. */
  verify(name: string): void {
    const span = this.span(name);
    const raw = this.raw(span);
    if (span.entry.method !== 0) inflateBounded(raw, span.entry.size, span.entry.name);
  }

  private span(name: string): LocalSpan {
    const span = this.spans.get(name);
    if (!span) throw new ZipReadError(`no hay ninguna entrada ${name}`);
    return span;
  }

  private raw(span: LocalSpan): Uint8Array {
    const { entry: e, start, end } = span;
    if (e.flags & FLAG_ENCRYPTED) throw new ZipReadError(`la entrada ${e.name} está cifrada`);
    if (e.method === 0) {
      if (e.compressedSize !== e.size) {
        throw new ZipReadError(`la entrada ${e.name} declara dos tamaños distintos`);
      }
    } else if (e.method !== 8) {
      throw new ZipReadError(`método de compresión ${e.method} no admitido en ${e.name}`);
    }
    // A view, not a copy: images are most of a project, and copying them doubles the peak.
    return this.bytes.subarray(start, end);
  }
}

/**
 * Reads the directory of a ZIP archive and checks it: names, declared sizes against `limits`,
 * and that no two entries share data. Nothing is inflated; entries are read one at a time
 * from the result. Later entries of the same name replace earlier ones; CRC-32 values are not
 * checked.
 */
export function openZip(bytes: Uint8Array, limits: ZipLimits = DEFAULT_ZIP_LIMITS): ZipArchive {
  try {
    return openChecked(bytes, limits);
  } catch (err) {
    if (err instanceof ZipReadError) throw err;
    throw new ZipReadError(`estructura ilegible (${(err as Error).message})`);
  }
}

function openChecked(bytes: Uint8Array, limits: ZipLimits): ZipArchive {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const entries = readCentral(bytes, view);
  for (const e of entries) {
    if (unsafeName(e.name)) throw new ZipReadError(`nombre de entrada no válido: ${e.name}`);
  }
  checkLimits(entries, limits, bytes.length);
  const spans = entries.map((e) => localSpan(bytes, view, e));
  checkDisjoint(spans);
  const byName = new Map<string, LocalSpan>();
  for (const span of spans) {
    if (span.entry.name.endsWith("/")) continue; // folder entries written by other tools
    // The later of two entries of one name counts, in the place of the first.
    byName.set(span.entry.name, span);
  }
  return new ZipArchive(bytes, byName);
}
