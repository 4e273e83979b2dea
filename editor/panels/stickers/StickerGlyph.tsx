import type { StickerDef } from "../../catalog";

export interface StickerGlyphProps {
  sticker: StickerDef;
  tint?: string | null;
  size?: number;
}

/** The sticker's own vector shapes, each in the tint when one is given. */
export function StickerGlyph({ sticker, tint, size = 40 }: StickerGlyphProps) {
  const { width, height } = sticker.viewBox;
  return (
    <svg
      width={size}
      height={size}
      viewBox={`0 0 ${width} ${height}`}
      aria-hidden="true"
      focusable="false"
    >
      {sticker.shapes.map((shape, i) => (
        <path
          key={i}
          d={shape.d}
          fill={tint ?? shape.color}
          fillRule={shape.evenOdd ? "evenodd" : "nonzero"}
        />
      ))}
    </svg>
  );
}
