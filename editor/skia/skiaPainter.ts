import type {
  Canvas,
  CanvasKit,
  Image,
  Paint,
  Paragraph,
  PictureRecorder,
  RRect,
  Rect,
  Shader,
  TextAlign,
  TileMode,
  TypefaceFontProvider,
} from "canvaskit-wasm";
import type { Box } from "../model";
import type {
  ImageDrawOptions,
  ImageStore,
  Painter,
  PathPaint,
  PathPlacement,
  Point,
  ResolvedPaint,
  TextMetrics,
  TextRun,
} from "../render";
import { blurSigma } from "../render";
import { clipTo, isTranslation } from "./canvasState";
import { toSkiaColor } from "./color";
import { gradientShader, tileModeOf } from "./gradientShader";
import { buildParagraph, layoutRun, layoutScale, layoutWidth, paragraphAlign } from "./paragraph";
import { drawImageContent } from "./imageContent";
import { internedId } from "./internedId";
import { cachedParagraph } from "./paragraphCache";
import { cachedPath } from "./pathCache";
import type { CachedDraw } from "./resultCache";
import { drawCached } from "./resultCache";

export interface SkiaPainterOptions {
  /** Where `drawImage` looks images up: always the shared store in the program. */
  images: ImageStore;
  /** The only source of fonts for text: the four Inter faces and the emoji face. */
  fontMgr: TypefaceFontProvider;
  /**
   * Keep the finished pixels of images, gradient fills and faded groups for later frames that
   * draw them again at the same place. For raster surfaces, where resampling, blurring and
   * compositing dominate a frame; the GPU does those cheaply.
   */
  cacheResults?: boolean;
}

export type TextPass = "stroke" | "fill";

interface OpenGroup {
  recorder: PictureRecorder;
  alpha: number;
  /** Groups opened inside it, which are plain layers of the recording. */
  depth: number;
  /** Every call made inside it, when its result may be cached. */
  signature: string[] | null;
}

/**
 * The `Painter` on a Skia canvas. Made for one frame or one render and then dropped: the
 * transform stack and opacity layers live in the canvas, and every paint, shader and filter a call
 * makes is released before the call returns. What is kept between frames lives in the shared
 * caches (parsed paths, laid-out paragraphs, finished pixels) and never changes what is drawn.
 */
export class SkiaPainter implements Painter {
  readonly measureIdentity: object;
  /** Where drawing goes: the canvas, or the recording of an open opacity group. */
  private target: Canvas;
  private group: OpenGroup | null = null;

  constructor(
    readonly ck: CanvasKit,
    readonly canvas: Canvas,
    readonly width: number,
    readonly height: number,
    readonly options: SkiaPainterOptions,
  ) {
    // Painters over the same font manager lay text out identically.
    this.measureIdentity = options.fontMgr;
    this.target = canvas;
  }

  save(): void {
    this.group?.signature?.push("s");
    this.target.save();
  }

  restore(): void {
    this.group?.signature?.push("r");
    this.target.restore();
  }

  translate(dx: number, dy: number): void {
    this.group?.signature?.push(`t${dx},${dy}`);
    this.target.translate(dx, dy);
  }

  rotate(degrees: number): void {
    this.group?.signature?.push(`o${degrees}`);
    this.target.rotate(degrees, 0, 0);
  }

  scale(sx: number, sy: number): void {
    this.group?.signature?.push(`c${sx},${sy}`);
    this.target.scale(sx, sy);
  }

  /**
   * An outermost group is recorded first and then composited through a layer that ends where
   * what it drew ends: a layer without bounds covers the whole surface, and compositing it costs
   * as much as filling the surface, however little the group holds. The pixels are the same.
   */
  pushOpacity(alpha: number): void {
    if (this.group !== null) {
      this.group.signature?.push(`p${alpha}`);
      this.group.depth++;
      this.saveLayerWithAlpha(this.target, alpha, null);
      return;
    }
    const recorder = new this.ck.PictureRecorder();
    const everywhere = this.ck.LTRBRect(-1e9, -1e9, 1e9, 1e9);
    this.target = recorder.beginRecording(everywhere, true);
    const signature = this.options.cacheResults === true ? [] : null;
    this.group = { recorder, alpha, depth: 0, signature };
  }

  popOpacity(): void {
    const group = this.group;
    if (group === null) {
      this.canvas.restore();
      return;
    }
    if (group.depth > 0) {
      group.signature?.push("q");
      group.depth--;
      this.target.restore();
      return;
    }
    this.group = null;
    this.target = this.canvas;
    const picture = group.recorder.finishRecordingAsPicture();
    group.recorder.delete();
    try {
      const cull = picture.cullRect();
      if (group.signature !== null) {
        // The group's calls name its content: the same calls at the same place draw the same.
        drawCached(this.ck, this.canvas, this.width, this.height, {
          // Texts in it are laid out by the font manager.
          key: `group|${internedId(this.options.fontMgr)}|${group.signature.join("|")}`,
          owner: null,
          rect: { x: cull[0], y: cull[1], width: cull[2] - cull[0], height: cull[3] - cull[1] },
          clipRadius: null,
          alpha: group.alpha,
          allowed: true,
          content: (target) => target.drawPicture(picture),
        });
        return;
      }
      this.saveLayerWithAlpha(this.canvas, group.alpha, this.layerBounds(cull));
      this.canvas.drawPicture(picture);
      this.canvas.restore();
    } finally {
      picture.delete();
    }
  }

  /** A cacheable draw on the current target, composited at full alpha. */
  private drawCached(draw: Omit<CachedDraw, "alpha" | "allowed">): void {
    const allowed = this.group === null;
    drawCached(this.ck, this.target, this.width, this.height, { ...draw, alpha: 1, allowed });
  }

  /**
   * Layer bounds from the surface's top-left corner to the far corner of what the group drew,
   * under a plain translation; else none. A layer whose origin is not the surface's would place
   * antialiased edges a rounding error apart, so the origin stays put.
   */
  private layerBounds(cull: Rect): Rect | null {
    const m = this.canvas.getTotalMatrix();
    if (!isTranslation(m)) return null;
    return this.ck.LTRBRect(-m[2], -m[5], Math.max(cull[2], -m[2]), Math.max(cull[3], -m[5]));
  }

  private saveLayerWithAlpha(canvas: Canvas, alpha: number, bounds: Rect | null): void {
    const paint = new this.ck.Paint();
    try {
      paint.setAlphaf(alpha);
      canvas.saveLayer(paint, bounds);
    } finally {
      paint.delete();
    }
  }

  clear(): void {
    this.group?.signature?.push("x");
    this.target.clear(this.ck.TRANSPARENT);
  }

  drawRect(rect: Box, paint: ResolvedPaint, cornerRadius: number): void {
    this.group?.signature?.push(`R${JSON.stringify(rect)}${JSON.stringify(paint)}${cornerRadius}`);
    // Shading a gradient costs far more than copying its finished pixels; a solid fill does not.
    if (this.options.cacheResults === true && paint.kind !== "solid") {
      const key = `rect|${JSON.stringify(rect)}|${JSON.stringify(paint)}|${cornerRadius}`;
      const fill = (target: Canvas) =>
        this.withFill(paint, rect, (p) => {
          p.setAntiAlias(false);
          target.drawRect(this.rect(rect), p);
        });
      this.drawCached({ key, owner: null, rect, clipRadius: cornerRadius, content: fill });
      return;
    }
    this.withFill(paint, rect, (p) => {
      if (cornerRadius > 0) this.target.drawRRect(this.rrect(rect, cornerRadius), p);
      else this.target.drawRect(this.rect(rect), p);
    });
  }

  drawEllipse(rect: Box, paint: ResolvedPaint): void {
    this.group?.signature?.push(`E${JSON.stringify(rect)}${JSON.stringify(paint)}`);
    this.withFill(paint, rect, (p) => this.target.drawOval(this.rect(rect), p));
  }

  drawPath(d: string, placement: PathPlacement, paint: PathPaint): void {
    this.group?.signature?.push(
      `P${internedId(d)}${JSON.stringify(placement)}${JSON.stringify(paint)}`,
    );
    const path = cachedPath(this.ck, d, paint.evenOdd);
    if (path === null) return;
    const ck = this.ck;
    const p = new ck.Paint();
    try {
      p.setAntiAlias(true);
      p.setColor(toSkiaColor(paint.color));
      if (paint.blur > 0) {
        // Respecting the transform keeps the sigma in path units, growing with the placement.
        const mask = ck.MaskFilter.MakeBlur(ck.BlurStyle.Normal, blurSigma(paint.blur), true);
        p.setMaskFilter(mask);
        mask.delete();
      }
      this.target.save();
      this.target.translate(placement.dx, placement.dy);
      this.target.scale(placement.scale, placement.scale);
      this.target.drawPath(path, p);
      if (paint.strokeWidth > 0) {
        p.setStyle(ck.PaintStyle.Stroke);
        p.setStrokeWidth(paint.strokeWidth);
        p.setStrokeJoin(ck.StrokeJoin.Round);
        this.target.drawPath(path, p);
      }
      this.target.restore();
    } finally {
      p.delete();
    }
  }

  drawLine(from: Point, to: Point, color: string, width: number): void {
    this.group?.signature?.push(`L${JSON.stringify([from, to, color, width])}`);
    const ck = this.ck;
    const p = new ck.Paint();
    try {
      p.setAntiAlias(true);
      p.setStyle(ck.PaintStyle.Stroke);
      p.setStrokeWidth(width);
      p.setStrokeCap(ck.StrokeCap.Round);
      p.setColor(toSkiaColor(color));
      this.target.drawLine(from.x, from.y, to.x, to.y, p);
    } finally {
      p.delete();
    }
  }

  drawStroke(
    rect: Box,
    color: string,
    width: number,
    cornerRadius: number,
    ellipse: boolean,
  ): void {
    this.group?.signature?.push(`S${JSON.stringify([rect, color, width, cornerRadius, ellipse])}`);
    const ck = this.ck;
    const p = new ck.Paint();
    try {
      p.setAntiAlias(true);
      p.setStyle(ck.PaintStyle.Stroke);
      p.setStrokeWidth(width);
      p.setColor(toSkiaColor(color));
      if (ellipse) this.target.drawOval(this.rect(rect), p);
      else if (cornerRadius > 0) this.target.drawRRect(this.rrect(rect, cornerRadius), p);
      else this.target.drawRect(this.rect(rect), p);
    } finally {
      p.delete();
    }
  }

  drawImage(key: string, dest: Box, options: ImageDrawOptions): void {
    const image = this.options.images.get(key) as Image | undefined;
    this.group?.signature?.push(
      `I${image == null ? "-" : internedId(image)}${JSON.stringify(dest)}${JSON.stringify(options)}`,
    );
    if (image == null) return;
    this.paintImage(image, dest, options);
  }

  drawText(box: Box, run: TextRun): void {
    this.group?.signature?.push(`T${JSON.stringify(box)}${JSON.stringify(run)}`);
    if (run.text === "") return;
    if (run.stroke !== null && run.stroke.width > 0) this.paintParagraph(box, run, "stroke");
    this.paintParagraph(box, run, "fill");
  }

  /** Laid out at the layout size, as `drawText` lays it out, and scaled back. */
  measureText(run: TextRun, maxWidth: number): TextMetrics {
    const scale = layoutScale(run);
    if (scale === 0) return { width: 0, height: 0, lineCount: 0 };
    const paragraph = this.buildParagraph(layoutRun(run, scale, { x: 0, y: 0 }), null);
    try {
      paragraph.layout(layoutWidth(maxWidth, scale));
      return {
        width: paragraph.getLongestLine() * scale,
        height: paragraph.getHeight() * scale,
        lineCount: paragraph.getNumberOfLines(),
      };
    } finally {
      paragraph.delete();
    }
  }

  /** One image with its colour filter, blur, clip and veil. */
  paintImage(image: Image, dest: Box, options: ImageDrawOptions): void {
    // A blurred image is clipped too: with clamped edges the blur would otherwise smear the
    // opaque edge colour outside the box instead of keeping firm edges.
    const clipRadius =
      options.cornerRadius > 0 ? options.cornerRadius : options.blur > 0 ? 0 : null;
    if (this.options.cacheResults === true) {
      // Drawn and clipped as below; the content never leaves the destination.
      const key = `image|${internedId(image)}|${JSON.stringify(dest)}|${JSON.stringify(options)}`;
      const content = (target: Canvas) =>
        drawImageContent(this.ck, target, image, dest, options, true);
      this.drawCached({ key, owner: image, rect: dest, clipRadius, content });
      return;
    }
    const canvas = this.target;
    if (clipRadius === null) {
      drawImageContent(this.ck, canvas, image, dest, options, true);
      return;
    }
    canvas.save();
    try {
      clipTo(this.ck, canvas, dest, clipRadius);
      drawImageContent(this.ck, canvas, image, dest, options, true);
    } finally {
      canvas.restore();
    }
  }

  /**
   * Builds, lays out and draws one pass of a text, centred vertically in the rectangle. The
   * paragraph is laid out at the layout size, from the rectangle's corner, and drawn scaled: its
   * lines are the same at every pixel size, and so is its cache entry.
   */
  paintParagraph(rect: Box, run: TextRun, pass: TextPass): void {
    const scale = layoutScale(run);
    if (scale === 0) return;
    const ref = layoutRun(run, scale, rect);
    const width = layoutWidth(rect.width, scale);
    const key = `${internedId(this.options.fontMgr)}|${pass}|${width}|${JSON.stringify(ref)}`;
    const paragraph = cachedParagraph(key, () => {
      // The fill is in layout units, from the rectangle's corner.
      const paint = this.textPaint(ref, { x: 0, y: 0, width, height: rect.height / scale }, pass);
      try {
        const built = this.buildParagraph(ref, paint, pass === "fill");
        built.layout(width);
        return built;
      } finally {
        paint.delete();
      }
    });
    const top = Math.max(0, (rect.height / scale - paragraph.getHeight()) / 2);
    const canvas = this.target;
    canvas.save();
    canvas.translate(rect.x, rect.y);
    canvas.scale(scale, scale);
    canvas.drawParagraph(paragraph, 0, top);
    canvas.restore();
  }

  /** The only place where text styles are made. */
  buildParagraph(run: TextRun, paint: Paint | null, shadows = true): Paragraph {
    return buildParagraph(this.ck, this.options.fontMgr, run, paint, shadows);
  }

  /** The stroke paint for the stroke pass, else the fill paint. The caller releases it. */
  textPaint(run: TextRun, rect: Box, pass: TextPass): Paint {
    const ck = this.ck;
    const p = new ck.Paint();
    p.setAntiAlias(true);
    if (pass === "stroke" && run.stroke !== null) {
      p.setStyle(ck.PaintStyle.Stroke);
      p.setStrokeWidth(run.stroke.width);
      p.setColor(toSkiaColor(run.stroke.color));
    } else {
      this.applyFill(p, run.fill, rect);
    }
    return p;
  }

  textAlign(align: string): TextAlign | undefined {
    return paragraphAlign(this.ck, align);
  }

  /** Runs one drawing step with an anti-aliased paint carrying the fill, then releases it. */
  withFill(fill: ResolvedPaint, rect: Box, step: (paint: Paint) => void): void {
    const p = new this.ck.Paint();
    try {
      p.setAntiAlias(true);
      this.applyFill(p, fill, rect);
      step(p);
    } finally {
      p.delete();
    }
  }

  applyFill(paint: Paint, fill: ResolvedPaint, _rect: Box): void {
    if (fill.kind === "solid") {
      paint.setColor(toSkiaColor(fill.color));
      return;
    }
    const shader = this.makeShader(fill);
    if (shader === null) return;
    paint.setShader(shader);
    shader.delete();
  }

  /** The gradient shaders; gradient points are in the current canvas coordinates. */
  makeShader(fill: ResolvedPaint): Shader | null {
    return gradientShader(this.ck, fill);
  }

  tileMode(tile: string): TileMode {
    return tileModeOf(this.ck, tile);
  }

  rect(box: Box): Rect {
    return this.ck.XYWHRect(box.x, box.y, box.width, box.height);
  }

  rrect(box: Box, radius: number): RRect {
    return this.ck.RRectXY(this.rect(box), radius, radius);
  }
}
