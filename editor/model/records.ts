// The records of a project document. Every record is plain, immutable data: an operation
// builds new records and shares every record it does not change.

/** A 16-character identifier from "0123456789abcdefghijklmnopqrstuvwxyz". */
export type Id = string;

/** ISO-8601 time in UTC with milliseconds ("2026-12-16T09:30:00.000Z"). */
export type IsoTime = string;

/** "#" followed by 6 or 8 hexadecimal digits. */
export type Color = string;

export interface Project {
  readonly id: Id;
  readonly name: string | null;
  readonly createdAt: IsoTime;
  readonly updatedAt: IsoTime;
  /** Drawing order: the first is furthest back. */
  readonly elements: readonly Element[];
  /** Derived: the position of each element in `elements`. */
  readonly elementIndex: Readonly<Record<Id, number>>;
  readonly artboards: readonly Artboard[];
  readonly primaryArtboardId: Id;
  readonly assets: Readonly<Record<Id, Asset>>;
  /** The gallery, oldest first. */
  readonly library: readonly LibraryItem[];
  readonly release: Release | null;
  readonly backgroundMeta: BackgroundMeta | null;
  readonly loopDurationMs: number;
  readonly templateId: string | null;
  /** Run-time only; never written to any file. */
  readonly storage: ProjectLocation;
}

export interface UnsavedLocation {
  readonly kind: "unsaved";
}

export interface LocalLocation {
  readonly kind: "local";
  readonly path: string;
  readonly reason: string;
}

export interface DriveLocation {
  readonly kind: "drive";
  readonly fileId: string;
  readonly headRevisionId: string | null;
  readonly lastSyncedAt: IsoTime;
}

export type ProjectLocation = UnsavedLocation | LocalLocation | DriveLocation;

export interface AspectRatio {
  /** The long side. */
  readonly a: number;
  /** The short side. */
  readonly b: number;
}

export type Orientation = "vertical" | "horizontal";

export interface Artboard {
  readonly id: Id;
  readonly name: string;
  readonly ratio: AspectRatio;
  readonly orientation: Orientation;
  readonly background: Background;
  readonly overrides: Readonly<Record<Id, ArtboardOverride>>;
}

export interface ArtboardOverride {
  readonly box?: Box;
  readonly visible?: boolean;
}

export type FitMode = "cover" | "contain" | "fill";

export interface TransparentBackground {
  readonly type: "transparent";
  readonly animation?: Animation;
}

export interface SolidBackground {
  readonly type: "solid";
  readonly color: Color;
  readonly animation?: Animation;
}

export interface GradientBackground {
  readonly type: "gradient";
  readonly gradient: Gradient;
  readonly animation?: Animation;
}

export interface ImageBackground {
  readonly type: "image";
  readonly assetId: Id;
  readonly fit: FitMode;
  readonly effects: ImageEffects;
  readonly animation?: Animation;
}

export type Background =
  TransparentBackground | SolidBackground | GradientBackground | ImageBackground;

export type BackgroundType = Background["type"];

export interface SolidFill {
  readonly type: "solid";
  readonly color: Color;
}

export interface GradientFill {
  readonly type: "gradient";
  readonly gradient: Gradient;
}

export type Fill = SolidFill | GradientFill;

export type GradientKind = "linear" | "radial" | "conic";

export interface Point2 {
  readonly x: number;
  readonly y: number;
}

export interface Gradient {
  readonly kind: GradientKind;
  /** Degrees; 0 runs left to right, 90 top to bottom. */
  readonly angle: number;
  /** Fractions of the filled box; absent means {0.5, 0.5}. */
  readonly center?: Point2;
  readonly stops: readonly GradientStop[];
}

export interface GradientStop {
  readonly color: Color;
  /** 0 to 1. */
  readonly offset: number;
}

export interface ImageEffects {
  /** Fraction of the shorter side of the drawn box; 0 is sharp. */
  readonly blur: number;
  readonly grayscale: number;
  readonly brightness: number;
  readonly tint: ImageTint | null;
}

export interface ImageTint {
  readonly color: Color;
  readonly opacity: number;
}

export interface Stroke {
  readonly color: Color;
  /** Fraction of the artboard height. */
  readonly width: number;
}

export interface Shadow {
  readonly color: Color;
  readonly blur: number;
  readonly dx: number;
  readonly dy: number;
}

export type FontWeight = 400 | 500 | 700 | 800;
export type TextAlign = "left" | "center" | "right";
export type TextTransform = "none" | "uppercase" | "lowercase";

export interface TextFormat {
  readonly fontFamily: string;
  readonly fontWeight: FontWeight;
  readonly italic: boolean;
  /** Fraction of the artboard height. */
  readonly fontSize: number;
  readonly autoFit: boolean;
  /** Fraction of the font size; may be negative. */
  readonly letterSpacing: number;
  /** Multiple of the font size. */
  readonly lineHeight: number;
  readonly align: TextAlign;
  readonly transform: TextTransform;
  readonly paint: Fill;
  readonly stroke: Stroke | null;
  readonly shadow: Shadow | null;
}

/** Top-left corner and size of the unrotated box, as fractions of the artboard. */
export interface Box {
  readonly x: number;
  readonly y: number;
  readonly width: number;
  readonly height: number;
}

export type HorizontalConstraint = "left" | "center" | "right" | "stretch";
export type VerticalConstraint = "top" | "middle" | "bottom" | "stretch";
export type ScaleMode = "fit" | "height" | "width";

export interface Constraints {
  readonly horizontal: HorizontalConstraint;
  readonly vertical: VerticalConstraint;
  readonly scale: ScaleMode;
}

export type AnimationKind =
  "none" | "pulse" | "float" | "shimmer" | "rotate" | "gradientShift" | "breathe";

export type Easing = "linear" | "easeIn" | "easeOut" | "easeInOut" | "sine";

export interface Animation {
  readonly kind: AnimationKind;
  readonly durationMs: number;
  /** Offset into the cycle as a fraction of it. */
  readonly phase: number;
  readonly easing: Easing;
  /** 0 to 1. */
  readonly intensity: number;
}

export type ElementType = "text" | "image" | "shape" | "sticker" | "platformBadges" | "group";

export type ElementSlot = "free" | "cover" | "title" | "artist" | "availability" | "platforms";

/** The fields every element has. */
export interface ElementBase {
  readonly id: Id;
  readonly name: string;
  readonly type: ElementType;
  readonly box: Box;
  readonly constraints: Constraints;
  /** Degrees, clockwise about the centre of the box. */
  readonly rotation: number;
  readonly opacity: number;
  readonly visible: boolean;
  readonly locked: boolean;
  readonly slot: ElementSlot;
  readonly animation?: Animation;
}

export interface TextElement extends ElementBase {
  readonly type: "text";
  readonly text: string;
  readonly style: TextFormat;
}

export interface ImageElement extends ElementBase {
  readonly type: "image";
  readonly assetId: Id;
  readonly effects: ImageEffects;
  /** Fraction of the shorter side of the box. */
  readonly cornerRadius: number;
}

export type ShapeKind = "rect" | "ellipse" | "line";

export interface ShapeElement extends ElementBase {
  readonly type: "shape";
  readonly shape: ShapeKind;
  readonly fill: Fill | null;
  readonly stroke: Stroke | null;
  readonly cornerRadius: number;
}

export interface StickerElement extends ElementBase {
  readonly type: "sticker";
  readonly stockId: string;
  readonly tint: Color | null;
  readonly outline: Stroke | null;
  readonly shadow: Shadow | null;
}

export type PlatformId =
  | "spotify"
  | "ytmusic"
  | "appleMusic"
  | "youtube"
  | "amazonMusic"
  | "deezer"
  | "tidal"
  | "soundcloud"
  | "bandcamp";

export type BadgeLayout = "row" | "column" | "grid";
export type IconVariant = "brand" | "black" | "white";

export interface PlatformBadgesElement extends ElementBase {
  readonly type: "platformBadges";
  readonly platforms: readonly PlatformId[];
  readonly layout: BadgeLayout;
  readonly showNames: boolean;
  /** Fraction of the width of the element's box. */
  readonly gap: number;
  readonly iconVariant: IconVariant;
  readonly iconTint: Color | null;
  readonly labelStyle: TextFormat | null;
}

export interface GroupElement extends ElementBase {
  readonly type: "group";
  readonly children: readonly Id[];
}

export type Element =
  TextElement | ImageElement | ShapeElement | StickerElement | PlatformBadgesElement | GroupElement;

/** The catalogues a cover or a release link comes from. */
export type MusicCatalogue = "itunes" | "deezer";

export interface UserFileSource {
  readonly kind: "userFile";
  readonly originalName: string;
}

export interface CoverSource {
  readonly kind: "cover";
  readonly provider: MusicCatalogue;
  readonly remoteUrl: string;
}

export type AssetSource = UserFileSource | CoverSource;

export interface Asset {
  readonly id: Id;
  readonly path: string;
  readonly mimeType: string;
  readonly width: number;
  readonly height: number;
  readonly byteSize: number;
  readonly source: AssetSource;
}

export interface LibraryItem {
  readonly id: Id;
  /** The element as it was when kept, with the identifier it had. */
  readonly element: Element;
  readonly addedAt: IsoTime;
}

/** How the import records a release's source; no behaviour depends on it. */
export type ReleaseProvider = "appleMusic" | "manual" | (string & {});

export interface Release {
  readonly provider: ReleaseProvider;
  readonly providerId: string;
  readonly title: string;
  readonly artist: string;
  readonly albumName: string | null;
  readonly releaseDate: string | null;
  readonly coverAssetId: Id;
  readonly links: Readonly<Partial<Record<MusicCatalogue, string>>>;
}

export interface BackgroundMeta {
  readonly derivedFromAssetId: Id;
  readonly auto: true;
}

/** The five project fields that "project.update" carries, always all five. */
export interface ProjectFields {
  readonly name: string | null;
  readonly release: Release | null;
  readonly loopDurationMs: number;
  readonly templateId: string | null;
  readonly backgroundMeta: BackgroundMeta | null;
}

export type AspectPresetId = "1-1" | "4-5" | "3-4" | "9-16" | "2-3" | "16-9" | "191-1";

export interface AspectPreset {
  readonly id: AspectPresetId;
  readonly label: string;
  readonly ratio: AspectRatio;
  readonly square: boolean;
  readonly orientation: Orientation;
  readonly hint?: string;
}
