const MAX_CODE = 4095;
const MAX_WIDTH = 12;

// The code table is keyed by prefix × 256 + index. Rather than clearing 4,096 × 256 slots at
// every clear code, each slot carries the generation that wrote it; a new generation empties the
// table at once. Scratch memory only: nothing of one call is visible to the next.
let stamps = new Uint32Array(0);
let codes = new Uint16Array(0);
let generation = 0;

function freshTable(): number {
  if (stamps.length === 0) {
    stamps = new Uint32Array((MAX_CODE + 1) * 256);
    codes = new Uint16Array((MAX_CODE + 1) * 256);
  }
  generation++;
  if (generation === 0xffffffff) {
    stamps.fill(0);
    generation = 1;
  }
  return generation;
}

/** The GIF LZW code stream of `indices`, packed least significant bit first, before sub-blocks. */
export function lzwEncode(indices: Uint8Array, minCodeSize: number): Uint8Array {
  if (!Number.isInteger(minCodeSize) || minCodeSize < 2 || minCodeSize > 8) {
    throw new RangeError(`minCodeSize debe estar entre 2 y 8, no ${minCodeSize}`);
  }
  const limit = 1 << minCodeSize;
  const n = indices.length;
  for (let i = 0; i < n; i++) {
    if (indices[i] >= limit) throw new RangeError(`el índice ${i} no cabe en ${minCodeSize} bits`);
  }
  const clear = limit;
  const end = clear + 1;

  let out = new Uint8Array(Math.max(64, n >> 1));
  let length = 0;
  let pending = 0;
  let pendingBits = 0;
  let width = minCodeSize + 1;

  const write = (code: number) => {
    pending |= code << pendingBits;
    pendingBits += width;
    while (pendingBits >= 8) {
      if (length === out.length) {
        const grown = new Uint8Array(out.length * 2);
        grown.set(out);
        out = grown;
      }
      out[length++] = pending & 0xff;
      pending >>>= 8;
      pendingBits -= 8;
    }
  };

  write(clear);
  if (n === 0) {
    write(end);
  } else {
    let gen = freshTable();
    let next = clear + 2;
    let prefix = indices[0];
    for (let i = 1; i < n; i++) {
      const c = indices[i];
      const key = prefix * 256 + c;
      if (stamps[key] === gen) {
        prefix = codes[key];
        continue;
      }
      write(prefix);
      if (next > MAX_CODE) {
        write(clear);
        gen = freshTable();
        width = minCodeSize + 1;
        next = clear + 2;
      } else {
        if (next >= 1 << width && width < MAX_WIDTH) width++;
        stamps[key] = gen;
        codes[key] = next++;
      }
      prefix = c;
    }
    write(prefix);
    if (next >= 1 << width && width < MAX_WIDTH) width++;
    write(end);
  }
  if (pendingBits > 0) {
    if (length === out.length) {
      const grown = new Uint8Array(out.length + 1);
      grown.set(out);
      out = grown;
    }
    out[length++] = pending & 0xff;
  }
  return out.slice(0, length);
}
