import { formatNumber } from "./numbers";

// SVG path data, read strictly (as the SVG grammar has it) so that it can be moved and scaled.

export interface PathSegment {
  /** The command letter, upper case absolute, lower case relative. */
  readonly cmd: string;
  readonly args: readonly number[];
}

const ARITY: Record<string, number> = {
  m: 2,
  l: 2,
  h: 1,
  v: 1,
  c: 6,
  s: 4,
  q: 4,
  t: 2,
  a: 7,
  z: 0,
};
const NUMBER = /^[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?/;
const SEPARATORS = /^[\s,]*/;

class Reader {
  private pos = 0;
  constructor(private readonly text: string) {}
  skip(): void {
    this.pos += SEPARATORS.exec(this.text.slice(this.pos))![0].length;
  }
  done(): boolean {
    this.skip();
    return this.pos >= this.text.length;
  }
  peekCommand(): string | null {
    this.skip();
    const c = this.text[this.pos];
    return c !== undefined && /[MLHVCSQTAZmlhvcsqtaz]/.test(c) ? c : null;
  }
  command(): string {
    const c = this.peekCommand();
    if (c === null) throw this.error("a command letter");
    this.pos += 1;
    return c;
  }
  number(): number {
    this.skip();
    const m = NUMBER.exec(this.text.slice(this.pos));
    if (!m) throw this.error("a number");
    this.pos += m[0].length;
    return Number(m[0]);
  }
  flag(): number {
    this.skip();
    const c = this.text[this.pos];
    if (c !== "0" && c !== "1") throw this.error("an arc flag 0 or 1");
    this.pos += 1;
    return Number(c);
  }
  private error(what: string): Error {
    return new Error(`Path data: expected ${what} at ${this.pos} in ${this.text.slice(0, 60)}…`);
  }
}

// Pairs after a move are lines; a relative move that opens the path starts from the origin,
// so it is absolute.
function segmentCommand(cmd: string, firstPair: boolean, opensPath: boolean): string {
  if (cmd === "m" && opensPath) return "M";
  if (!firstPair && cmd === "m") return "l";
  if (!firstPair && cmd === "M") return "L";
  return cmd;
}

/** The segments of path data, each command's repetitions split out. */
export function parsePathData(d: string): PathSegment[] {
  const r = new Reader(d);
  const out: PathSegment[] = [];
  if (r.done()) return out;
  let cmd = r.command();
  if (cmd !== "M" && cmd !== "m")
    throw new Error(`Path data must start with a move: ${d.slice(0, 40)}`);
  for (;;) {
    const lower = cmd.toLowerCase();
    const arity = ARITY[lower]!;
    if (arity === 0) {
      out.push({ cmd, args: [] });
    } else {
      let first = true;
      do {
        const args: number[] = [];
        for (let i = 0; i < arity; i++)
          args.push(lower === "a" && (i === 3 || i === 4) ? r.flag() : r.number());
        out.push({ cmd: segmentCommand(cmd, first, out.length === 0), args });
        first = false;
      } while (!r.done() && r.peekCommand() === null);
    }
    if (r.done()) return out;
    cmd = r.command();
  }
}

/** Uniform scale about the origin, then a shift: what fitting an icon into a grid needs. */
export interface Placement {
  readonly scale: number;
  readonly dx: number;
  readonly dy: number;
}

function placeArgs(seg: PathSegment, p: Placement): number[] {
  const abs = seg.cmd === seg.cmd.toUpperCase();
  const lower = seg.cmd.toLowerCase();
  const x = (v: number) => v * p.scale + (abs ? p.dx : 0);
  const y = (v: number) => v * p.scale + (abs ? p.dy : 0);
  if (lower === "h") return [x(seg.args[0]!)];
  if (lower === "v") return [y(seg.args[0]!)];
  if (lower === "a") {
    const [rx, ry, rot, large, sweep, ex, ey] = seg.args as [
      number,
      number,
      number,
      number,
      number,
      number,
      number,
    ];
    return [rx * p.scale, ry * p.scale, rot, large, sweep, x(ex), y(ey)];
  }
  return seg.args.map((v, i) => (i % 2 === 0 ? x(v) : y(v)));
}

/** The path data placed, written compactly. */
export function placePathData(d: string, p: Placement): string {
  return parsePathData(d)
    .map((seg) => seg.cmd + placeArgs(seg, p).map(formatNumber).join(" "))
    .join("");
}
