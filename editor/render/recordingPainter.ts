import type { Box } from "../model";
import { fakeMeasureText } from "./fakeTextMeasurer";
import type { TextMeasurer } from "./fakeTextMeasurer";
import type {
  ImageDrawOptions,
  Painter,
  PathPaint,
  PathPlacement,
  Point,
  ResolvedPaint,
  TextMetrics,
  TextRun,
} from "./painter";

/** One drawing call, with copies of its arguments. */
export type PainterCall =
  | { op: "save" }
  | { op: "restore" }
  | { op: "translate"; dx: number; dy: number }
  | { op: "rotate"; degrees: number }
  | { op: "scale"; sx: number; sy: number }
  | { op: "pushOpacity"; alpha: number }
  | { op: "popOpacity" }
  | { op: "clear" }
  | { op: "drawRect"; rect: Box; paint: ResolvedPaint; cornerRadius: number }
  | { op: "drawEllipse"; rect: Box; paint: ResolvedPaint }
  | { op: "drawPath"; d: string; placement: PathPlacement; paint: PathPaint }
  | { op: "drawLine"; from: Point; to: Point; color: string; width: number }
  | {
      op: "drawStroke";
      rect: Box;
      color: string;
      width: number;
      cornerRadius: number;
      ellipse: boolean;
    }
  | { op: "drawImage"; key: string; dest: Box; options: ImageDrawOptions }
  | { op: "drawText"; box: Box; run: TextRun };

export interface RecordingPainterOptions {
  measure?: TextMeasurer;
  measureIdentity?: object;
}

// Callers may reuse the records they pass, so the recording keeps its own copies.
function copy<T>(value: T): T {
  return structuredClone(value);
}

/**
 * A `Painter` that records every drawing call and checks that `save`/`restore` and
 * `pushOpacity`/`popOpacity` are balanced and closed in reverse order of opening.
 */
export class RecordingPainter implements Painter {
  readonly calls: PainterCall[] = [];
  /** How many times text was measured. */
  measureCount = 0;
  readonly measureIdentity?: object;
  private readonly measure: TextMeasurer;
  private readonly stack: Array<"save" | "opacity"> = [];

  constructor(
    readonly width: number,
    readonly height: number,
    options: RecordingPainterOptions = {},
  ) {
    this.measure = options.measure ?? fakeMeasureText;
    if (options.measureIdentity !== undefined) this.measureIdentity = options.measureIdentity;
  }

  /** Open saves and opacity groups; 0 when balanced. */
  get depth(): number {
    return this.stack.length;
  }

  /** The calls of one kind, in order. */
  callsOf<K extends PainterCall["op"]>(op: K): Extract<PainterCall, { op: K }>[] {
    return this.calls.filter((c): c is Extract<PainterCall, { op: K }> => c.op === op);
  }

  save(): void {
    this.stack.push("save");
    this.calls.push({ op: "save" });
  }

  restore(): void {
    this.close("save", "restore");
    this.calls.push({ op: "restore" });
  }

  translate(dx: number, dy: number): void {
    this.calls.push({ op: "translate", dx, dy });
  }

  rotate(degrees: number): void {
    this.calls.push({ op: "rotate", degrees });
  }

  scale(sx: number, sy: number): void {
    this.calls.push({ op: "scale", sx, sy });
  }

  pushOpacity(alpha: number): void {
    this.stack.push("opacity");
    this.calls.push({ op: "pushOpacity", alpha });
  }

  popOpacity(): void {
    this.close("opacity", "popOpacity");
    this.calls.push({ op: "popOpacity" });
  }

  clear(): void {
    this.calls.push({ op: "clear" });
  }

  drawRect(rect: Box, paint: ResolvedPaint, cornerRadius: number): void {
    this.calls.push({ op: "drawRect", rect: copy(rect), paint: copy(paint), cornerRadius });
  }

  drawEllipse(rect: Box, paint: ResolvedPaint): void {
    this.calls.push({ op: "drawEllipse", rect: copy(rect), paint: copy(paint) });
  }

  drawPath(d: string, placement: PathPlacement, paint: PathPaint): void {
    this.calls.push({ op: "drawPath", d, placement: copy(placement), paint: copy(paint) });
  }

  drawLine(from: Point, to: Point, color: string, width: number): void {
    this.calls.push({ op: "drawLine", from: copy(from), to: copy(to), color, width });
  }

  drawStroke(rect: Box, color: string, width: number, cornerRadius: number, ellipse: boolean) {
    this.calls.push({ op: "drawStroke", rect: copy(rect), color, width, cornerRadius, ellipse });
  }

  drawImage(key: string, dest: Box, options: ImageDrawOptions): void {
    this.calls.push({ op: "drawImage", key, dest: copy(dest), options: copy(options) });
  }

  drawText(box: Box, run: TextRun): void {
    this.calls.push({ op: "drawText", box: copy(box), run: copy(run) });
  }

  measureText(run: TextRun, maxWidth: number): TextMetrics {
    this.measureCount++;
    return this.measure(run, maxWidth);
  }

  private close(kind: "save" | "opacity", op: string): void {
    const top = this.stack.pop();
    if (top !== kind) {
      throw new Error(`${op} at depth ${this.stack.length + 1} closes ${top ?? "nothing"}`);
    }
  }
}

/** Issues recorded calls again on another painter, e.g. to time a real one. */
export function replayCalls(calls: readonly PainterCall[], painter: Painter): void {
  for (const c of calls) {
    switch (c.op) {
      case "save":
        painter.save();
        break;
      case "restore":
        painter.restore();
        break;
      case "translate":
        painter.translate(c.dx, c.dy);
        break;
      case "rotate":
        painter.rotate(c.degrees);
        break;
      case "scale":
        painter.scale(c.sx, c.sy);
        break;
      case "pushOpacity":
        painter.pushOpacity(c.alpha);
        break;
      case "popOpacity":
        painter.popOpacity();
        break;
      case "clear":
        painter.clear();
        break;
      case "drawRect":
        painter.drawRect(c.rect, c.paint, c.cornerRadius);
        break;
      case "drawEllipse":
        painter.drawEllipse(c.rect, c.paint);
        break;
      case "drawPath":
        painter.drawPath(c.d, c.placement, c.paint);
        break;
      case "drawLine":
        painter.drawLine(c.from, c.to, c.color, c.width);
        break;
      case "drawStroke":
        painter.drawStroke(c.rect, c.color, c.width, c.cornerRadius, c.ellipse);
        break;
      case "drawImage":
        painter.drawImage(c.key, c.dest, c.options);
        break;
      case "drawText":
        painter.drawText(c.box, c.run);
        break;
    }
  }
}
