// DEFLATE (RFC 1951) decoding into a buffer of the size an entry declares. Every write is
// checked against the buffer's end, so data that inflate past the declared size stop at once,
// whatever one block of them would inflate to; nothing is allocated beyond the tables.

/** The data are not DEFLATE, or do not inflate to exactly `out.length` bytes. */
export class InflateError extends Error {
  override name = "InflateError";
  /** True when the data inflate to another size than the buffer's. */
  readonly wrongSize: boolean;
  constructor(message: string, wrongSize = false) {
    super(message);
    this.wrongSize = wrongSize;
  }
}

const LENGTH_BASE = Uint16Array.of(
  3,
  4,
  5,
  6,
  7,
  8,
  9,
  10,
  11,
  13,
  15,
  17,
  19,
  23,
  27,
  31,
  35,
  43,
  51,
  59,
  67,
  83,
  99,
  115,
  131,
  163,
  195,
  227,
  258,
);
const LENGTH_EXTRA = Uint8Array.of(
  0,
  0,
  0,
  0,
  0,
  0,
  0,
  0,
  1,
  1,
  1,
  1,
  2,
  2,
  2,
  2,
  3,
  3,
  3,
  3,
  4,
  4,
  4,
  4,
  5,
  5,
  5,
  5,
  0,
);
const DISTANCE_BASE = Uint16Array.of(
  1,
  2,
  3,
  4,
  5,
  7,
  9,
  13,
  17,
  25,
  33,
  49,
  65,
  97,
  129,
  193,
  257,
  385,
  513,
  769,
  1025,
  1537,
  2049,
  3073,
  4097,
  6145,
  8193,
  12289,
  16385,
  24577,
);
const DISTANCE_EXTRA = Uint8Array.of(
  0,
  0,
  0,
  0,
  1,
  1,
  2,
  2,
  3,
  3,
  4,
  4,
  5,
  5,
  6,
  6,
  7,
  7,
  8,
  8,
  9,
  9,
  10,
  10,
  11,
  11,
  12,
  12,
  13,
  13,
);
const LONG_MATCH = 16;
const LENGTH_ORDER = Uint8Array.of(
  16,
  17,
  18,
  0,
  8,
  7,
  9,
  6,
  10,
  5,
  11,
  4,
  12,
  3,
  13,
  2,
  14,
  1,
  15,
);

/** A decoding table: indexed by the next `bits` input bits, each slot holds symbol << 4 | length. */
interface Code {
  readonly table: Uint16Array;
  readonly mask: number;
}

/** The canonical code of the lengths; an over-subscribed one is refused, missing codes read as 0. */
function buildCode(lengths: Uint8Array): Code {
  let max = 0;
  const count = new Uint16Array(16);
  for (const length of lengths) {
    count[length]++;
    if (length > max) max = length;
  }
  count[0] = 0;
  const next = new Uint16Array(16);
  let code = 0;
  let left = 1;
  for (let bits = 1; bits <= 15; bits++) {
    left = (left << 1) - count[bits];
    if (left < 0) throw new InflateError("código Huffman con demasiados símbolos");
    code = (code + count[bits - 1]) << 1;
    next[bits] = code;
  }
  const size = 1 << Math.max(max, 1);
  const table = new Uint16Array(size);
  for (let symbol = 0; symbol < lengths.length; symbol++) {
    const length = lengths[symbol];
    if (length === 0) continue;
    let c = next[length]++;
    // Codes come most significant bit first; the input is read least significant first.
    let reversed = 0;
    for (let i = 0; i < length; i++) {
      reversed = (reversed << 1) | (c & 1);
      c >>= 1;
    }
    const entry = (symbol << 4) | length;
    for (let slot = reversed; slot < size; slot += 1 << length) table[slot] = entry;
  }
  return { table, mask: size - 1 };
}

const FIXED_LITERALS = buildCode(
  Uint8Array.from({ length: 288 }, (_, i) => (i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8)),
);
const FIXED_DISTANCES = buildCode(new Uint8Array(30).fill(5));

/** Up to 24 bits from bit `pos`; bytes past the end read as zeros, which `totalBits` catches. */
function peekAt(data: Uint8Array, pos: number): number {
  const at = pos >>> 3;
  return ((data[at] | (data[at + 1] << 8) | (data[at + 2] << 16)) >>> (pos & 7)) | 0;
}

/**
 * Inflates raw DEFLATE data into `out`, which must come out exactly full. Throws
 * `InflateError` for data that are not DEFLATE and, as soon as a write would pass its end or
 * the data end short of it, with `wrongSize` set.
 */
export function inflateInto(data: Uint8Array, out: Uint8Array): void {
  const totalBits = data.length * 8;
  const size = out.length;
  // Kept out of closures, so that the hot loop holds them in registers.
  let pos = 0;
  let written = 0;
  const truncated = () => new InflateError("los datos se acaban antes de tiempo");
  const tooLong = () => new InflateError("inflan más de lo que declaran", true);

  for (let last = 0; !last;) {
    if (pos + 3 > totalBits) throw truncated();
    last = peekAt(data, pos) & 1;
    const type = (peekAt(data, pos) >>> 1) & 3;
    pos += 3;
    if (type === 0) {
      const at = (pos + 7) >>> 3;
      if (at + 4 > data.length) throw truncated();
      const length = data[at] | (data[at + 1] << 8);
      if ((length ^ (data[at + 2] | (data[at + 3] << 8))) !== 0xffff) {
        throw new InflateError("bloque sin comprimir con una longitud dañada");
      }
      if (at + 4 + length > data.length) throw truncated();
      if (written + length > size) throw tooLong();
      out.set(data.subarray(at + 4, at + 4 + length), written);
      written += length;
      pos = (at + 4 + length) * 8;
      continue;
    }
    let literals: Code;
    let distances: Code;
    if (type === 1) {
      literals = FIXED_LITERALS;
      distances = FIXED_DISTANCES;
    } else if (type === 2) {
      if (pos + 14 > totalBits) throw truncated();
      const head = peekAt(data, pos);
      pos += 14;
      const literalCount = (head & 31) + 257;
      const distanceCount = ((head >>> 5) & 31) + 1;
      const lengthCount = ((head >>> 10) & 15) + 4;
      if (literalCount > 286 || distanceCount > 30)
        throw new InflateError("cabecera de bloque no válida");
      const codeLengths = new Uint8Array(19);
      for (let i = 0; i < lengthCount; i++, pos += 3) {
        codeLengths[LENGTH_ORDER[i]] = peekAt(data, pos) & 7;
      }
      const lengthCode = buildCode(codeLengths);
      const lengths = new Uint8Array(literalCount + distanceCount);
      for (let i = 0; i < lengths.length;) {
        const entry = lengthCode.table[peekAt(data, pos) & lengthCode.mask];
        if ((entry & 15) === 0) throw new InflateError("código de longitudes no válido");
        pos += entry & 15;
        const symbol = entry >> 4;
        if (symbol < 16) {
          lengths[i++] = symbol;
          continue;
        }
        let repeat: number;
        let value = 0;
        if (symbol === 16) {
          if (i === 0) throw new InflateError("repetición sin longitud anterior");
          value = lengths[i - 1];
          repeat = 3 + (peekAt(data, pos) & 3);
          pos += 2;
        } else if (symbol === 17) {
          repeat = 3 + (peekAt(data, pos) & 7);
          pos += 3;
        } else {
          repeat = 11 + (peekAt(data, pos) & 127);
          pos += 7;
        }
        if (i + repeat > lengths.length) throw new InflateError("demasiadas longitudes");
        lengths.fill(value, i, i + repeat);
        i += repeat;
      }
      if (pos > totalBits) throw truncated();
      if (lengths[256] === 0) throw new InflateError("bloque sin código de fin");
      literals = buildCode(lengths.subarray(0, literalCount));
      distances = buildCode(lengths.subarray(literalCount));
    } else {
      throw new InflateError("tipo de bloque no válido");
    }
    const literalTable = literals.table;
    const literalMask = literals.mask;
    const distanceTable = distances.table;
    const distanceMask = distances.mask;
    for (;;) {
      const entry = literalTable[peekAt(data, pos) & literalMask];
      pos += entry & 15;
      const symbol = entry >> 4;
      if ((entry & 15) === 0) throw new InflateError("código no válido");
      if (pos > totalBits) throw truncated();
      if (symbol < 256) {
        if (written >= size) throw tooLong();
        out[written++] = symbol;
        continue;
      }
      if (symbol === 256) break;
      const index = symbol - 257;
      if (index >= 29) throw new InflateError("longitud no válida");
      const lengthExtra = LENGTH_EXTRA[index];
      const length = LENGTH_BASE[index] + (peekAt(data, pos) & ((1 << lengthExtra) - 1));
      pos += lengthExtra;
      const d = distanceTable[peekAt(data, pos) & distanceMask];
      if ((d & 15) === 0 || d >> 4 >= 30) throw new InflateError("distancia no válida");
      pos += d & 15;
      const dIndex = d >> 4;
      const distanceExtra = DISTANCE_EXTRA[dIndex];
      const distance = DISTANCE_BASE[dIndex] + (peekAt(data, pos) & ((1 << distanceExtra) - 1));
      pos += distanceExtra;
      if (pos > totalBits) throw truncated();
      if (distance > written) throw new InflateError("distancia antes del principio");
      if (written + length > size) throw tooLong();
      // A native copy pays for its call from a few bytes on; an overlapping match repeats bytes.
      if (length >= LONG_MATCH && distance >= length) {
        out.copyWithin(written, written - distance, written - distance + length);
        written += length;
      } else {
        for (const end = written + length; written < end; written++) {
          out[written] = out[written - distance];
        }
      }
    }
  }
  if (written !== size) throw new InflateError("inflan menos de lo que declaran", true);
}
