import { deflateSync } from "fflate";
import { crc32 } from "./crc32";
import { throughStream } from "./platformStream";
import { toDosDateTime } from "./dosTime";

export interface ZipInputEntry {
  name: string;
  data: Uint8Array;
  /** Raw DEFLATE at level 6 when true; stored otherwise. */
  deflate: boolean;
}

const LOCAL_HEADER = 30;
const CENTRAL_HEADER = 46;
const END_RECORD = 22;
const VERSION = 20;
const FLAG_UTF8 = 1 << 11;
const MAX_U32 = 0xffffffff;

/** Without ZIP64 records the end record counts entries in 16 bits. */
export const MAX_ZIP_ENTRIES = 0xffff;

interface Prepared {
  name: Uint8Array;
  flags: number;
  method: number;
  crc: number;
  size: number;
  body: Uint8Array;
  offset: number;
}

const encoder = new TextEncoder();

function isAscii(text: string): boolean {
  for (let i = 0; i < text.length; i++) if (text.charCodeAt(i) > 0x7f) return false;
  return true;
}

/**
 * Writes a plain ZIP archive: no data descriptors, extra fields, comments or ZIP64 records,
 * every entry stamped with `at` (local time). Entries keep the order given.
 */
export function writeZip(entries: readonly ZipInputEntry[], at: Date): Uint8Array {
  checkCount(entries);
  const layout = new Layout();
  for (const entry of entries) {
    const body = entry.deflate ? deflateSync(entry.data, { level: 6 }) : entry.data;
    layout.add(entry, body, crc32(entry.data));
  }
  return layout.write(at);
}

/**
 * `writeZip`, with the deflating done by the platform's own encoder where it has one and the
 * page's thread given back (awaiting `pause`) between pieces: a long history is hundreds of
 * megabytes, seconds of work held in one piece otherwise.
 */
export async function writeZipAsync(
  entries: readonly ZipInputEntry[],
  at: Date,
  pause: () => Promise<void>,
): Promise<Uint8Array> {
  checkCount(entries);
  const layout = new Layout();
  for (const entry of entries) {
    const body = entry.deflate ? await deflatePieces(entry.data, pause) : entry.data;
    let crc = 0;
    for (let from = 0; from < entry.data.length; from += PIECE) {
      crc = crc32(entry.data.subarray(from, from + PIECE), crc);
      await pause();
    }
    layout.add(entry, body, crc);
  }
  return layout.write(at);
}

// What is deflated or checksummed between two looks at the caller's pause.
const PIECE = 1 << 20;

async function deflatePieces(data: Uint8Array, pause: () => Promise<void>): Promise<Uint8Array> {
  // Small entries gain nothing from a stream.
  if (typeof CompressionStream !== "function" || data.length < PIECE) {
    return deflateSync(data, { level: 6 });
  }
  const pieces: Uint8Array[] = [];
  await throughStream(
    new CompressionStream("deflate-raw"),
    data,
    PIECE,
    (chunk) => pieces.push(chunk),
    pause,
  );
  const out = new Uint8Array(pieces.reduce((n, p) => n + p.length, 0));
  let at = 0;
  for (const p of pieces) {
    out.set(p, at);
    at += p.length;
  }
  return out;
}

function checkCount(entries: readonly ZipInputEntry[]): void {
  if (entries.length > MAX_ZIP_ENTRIES)
    throw new RangeError(`Demasiadas entradas para un ZIP: ${entries.length}`);
}

/** The entries' places in the archive, then the archive itself. */
class Layout {
  private readonly prepared: Prepared[] = [];
  private offset = 0;
  private centralSize = 0;

  add(entry: ZipInputEntry, body: Uint8Array, crc: number): void {
    const name = encoder.encode(entry.name);
    const { offset } = this;
    if (entry.data.length > MAX_U32 || body.length > MAX_U32 || offset > MAX_U32) {
      throw new RangeError(`La entrada ${entry.name} es demasiado grande para un ZIP sin ZIP64`);
    }
    this.prepared.push({
      name,
      flags: isAscii(entry.name) ? 0 : FLAG_UTF8,
      method: entry.deflate ? 8 : 0,
      crc,
      size: entry.data.length,
      body,
      offset,
    });
    this.offset += LOCAL_HEADER + name.length + body.length;
    this.centralSize += CENTRAL_HEADER + name.length;
  }

  write(at: Date): Uint8Array {
    return assemble(this.prepared, this.offset, this.centralSize, at);
  }
}

function assemble(
  prepared: readonly Prepared[],
  centralOffset: number,
  centralSize: number,
  at: Date,
): Uint8Array {
  const { date, time } = toDosDateTime(at);
  if (centralOffset > MAX_U32)
    throw new RangeError("El archivo es demasiado grande para un ZIP sin ZIP64");
  const out = new Uint8Array(centralOffset + centralSize + END_RECORD);
  const view = new DataView(out.buffer);

  for (const p of prepared) {
    let o = p.offset;
    view.setUint32(o, 0x04034b50, true);
    view.setUint16(o + 4, VERSION, true);
    view.setUint16(o + 6, p.flags, true);
    view.setUint16(o + 8, p.method, true);
    view.setUint16(o + 10, time, true);
    view.setUint16(o + 12, date, true);
    view.setUint32(o + 14, p.crc, true);
    view.setUint32(o + 18, p.body.length, true);
    view.setUint32(o + 22, p.size, true);
    view.setUint16(o + 26, p.name.length, true);
    view.setUint16(o + 28, 0, true);
    o += LOCAL_HEADER;
    out.set(p.name, o);
    out.set(p.body, o + p.name.length);
  }

  let o = centralOffset;
  for (const p of prepared) {
    view.setUint32(o, 0x02014b50, true);
    view.setUint16(o + 4, VERSION, true); // made by: MS-DOS host (0), ZIP version 2.0
    view.setUint16(o + 6, VERSION, true);
    view.setUint16(o + 8, p.flags, true);
    view.setUint16(o + 10, p.method, true);
    view.setUint16(o + 12, time, true);
    view.setUint16(o + 14, date, true);
    view.setUint32(o + 16, p.crc, true);
    view.setUint32(o + 20, p.body.length, true);
    view.setUint32(o + 24, p.size, true);
    view.setUint16(o + 28, p.name.length, true);
    // extra length, comment length, disk number, internal and external attributes stay 0
    view.setUint32(o + 42, p.offset, true);
    out.set(p.name, o + CENTRAL_HEADER);
    o += CENTRAL_HEADER + p.name.length;
  }

  view.setUint32(o, 0x06054b50, true);
  view.setUint16(o + 8, prepared.length, true);
  view.setUint16(o + 10, prepared.length, true);
  view.setUint32(o + 12, centralSize, true);
  view.setUint32(o + 16, centralOffset, true);
  return out;
}
