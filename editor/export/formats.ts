export type ExportFormatId = "png" | "jpeg" | "webp" | "gif";

export interface ExportFormat {
  readonly id: ExportFormatId;
  readonly label: string;
  readonly extension: string;
  readonly mimeType: string;
  readonly supportsAlpha: boolean;
  readonly supportsAnimation: boolean;
  /** Null for formats that take no quality. */
  readonly defaultQuality: number | null;
}

export const EXPORT_FORMATS: Readonly<Record<ExportFormatId, ExportFormat>> = Object.freeze({
  png: {
    id: "png",
    label: "PNG",
    extension: "png",
    mimeType: "image/png",
    supportsAlpha: true,
    supportsAnimation: false,
    defaultQuality: null,
  },
  jpeg: {
    id: "jpeg",
    label: "JPEG",
    extension: "jpg",
    mimeType: "image/jpeg",
    supportsAlpha: false,
    supportsAnimation: false,
    defaultQuality: 0.92,
  },
  webp: {
    id: "webp",
    label: "WebP",
    extension: "webp",
    mimeType: "image/webp",
    supportsAlpha: true,
    supportsAnimation: false,
    defaultQuality: 0.9,
  },
  gif: {
    id: "gif",
    label: "GIF",
    extension: "gif",
    mimeType: "image/gif",
    supportsAlpha: false,
    supportsAnimation: true,
    defaultQuality: null,
  },
});

export const EXPORT_FORMAT_IDS: readonly ExportFormatId[] = ["png", "jpeg", "webp", "gif"];

export function exportFormat(id: string): ExportFormat | undefined {
  return Object.hasOwn(EXPORT_FORMATS, id) ? EXPORT_FORMATS[id as ExportFormatId] : undefined;
}
