export type IconVariant = "brand" | "black" | "white";

const HEX = /^[0-9a-fA-F]{1,2}/;

function channel(text: string, at: number): number | null {
  const m = HEX.exec(text.slice(at, at + 2));
  return m ? parseInt(m[0], 16) / 255 : null;
}

/** The icon variant that replaces a badge element's old icon colour. */
export function iconVariantFromColor(value: unknown): IconVariant {
  if (typeof value !== "string") return "brand";
  const hex = value.replace("#", "");
  if (hex.length < 6) return "brand";
  const r = channel(hex, 0);
  const g = channel(hex, 2);
  const b = channel(hex, 4);
  if (r === null || g === null || b === null) return "brand";
  return 0.2126 * r + 0.7152 * g + 0.0722 * b < 0.5 ? "black" : "white";
}
