import { deflateSync } from "fflate";
import { constants, deflateRawSync } from "node:zlib";
import { InflateError, inflateInto } from "./inflate";

function noise(length: number, seed: number): Uint8Array {
  const out = new Uint8Array(length);
  let x = seed;
  for (let i = 0; i < length; i++) {
    x = (x * 1103515245 + 12345) >>> 0;
    out[i] = x >>> 24;
  }
  return out;
}

const text = new TextEncoder().encode(
  Array.from(
    { length: 4000 },
    (_, i) => `{"seq":${i},"label":"Mover ${i % 7}","x":${i / 3}}\n`,
  ).join(""),
);
const inputs: [string, Uint8Array][] = [
  ["nothing", new Uint8Array(0)],
  ["one byte", Uint8Array.of(7)],
  ["noise", noise(100_000, 1)],
  ["history lines", text],
  ["zeros", new Uint8Array(300_000)],
  ["runs of few bytes", noise(200_000, 2).map((b) => b & 3)],
];
const encoders: [string, (data: Uint8Array) => Uint8Array][] = [
  ["zlib, stored", (d) => deflateRawSync(d, { level: 0 })],
  ["zlib, fastest", (d) => deflateRawSync(d, { level: 1 })],
  ["zlib, best", (d) => deflateRawSync(d, { level: 9 })],
  ["zlib, fixed codes", (d) => deflateRawSync(d, { strategy: constants.Z_FIXED })],
  ["zlib, runs only", (d) => deflateRawSync(d, { strategy: constants.Z_RLE })],
  ["zlib, Huffman only", (d) => deflateRawSync(d, { strategy: constants.Z_HUFFMAN_ONLY })],
  ["fflate, level 6", (d) => deflateSync(d, { level: 6 })],
  ["fflate, level 9", (d) => deflateSync(d, { level: 9, mem: 12 })],
];

function failure(data: Uint8Array, size: number): InflateError {
  try {
    inflateInto(data, new Uint8Array(size));
  } catch (error) {
    expect(error).toBeInstanceOf(InflateError);
    return error as InflateError;
  }
  throw new Error("inflated");
}

describe("inflating into a buffer of the declared size", () => {
  it.each(encoders)("reads back every input as %s writes it", (_name, encode) => {
    for (const [what, input] of inputs) {
      const out = new Uint8Array(input.length);
      inflateInto(encode(input), out);
      expect(Buffer.from(out).equals(Buffer.from(input)), what).toBe(true);
    }
  });

  it("stops at the declared end, whatever the data would inflate to, and at a short end", () => {
    const bomb = deflateRawSync(new Uint8Array(64 * 1024 * 1024), { level: 9 });
    expect(failure(bomb, 1024).wrongSize).toBe(true);
    const data = deflateRawSync(text);
    expect(failure(data, text.length - 1).wrongSize).toBe(true);
    expect(failure(data, text.length + 1).wrongSize).toBe(true);
    expect(failure(deflateRawSync(text, { level: 0 }), text.length - 1).wrongSize).toBe(true);
  });

  it.each([
    ["cut short", deflateRawSync(text).subarray(0, 500)],
    ["a reserved block type", Uint8Array.of(0b111, 0, 0)],
    ["a stored block whose length check fails", Uint8Array.of(1, 5, 0, 5, 0, 1, 2, 3, 4, 5)],
    // Fixed codes: a match at distance 1 before any byte was written.
    ["a distance before the start", Uint8Array.of(0x03, 0x02, 0x00)],
    ["noise", noise(5000, 3)],
  ])("refuses data %s as not DEFLATE", (_what, data) => {
    expect(failure(data, text.length).wrongSize).toBe(false);
  });
});
