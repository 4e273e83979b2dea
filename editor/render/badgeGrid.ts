import type { BadgeLayout, Box, PlatformId } from "../model";

/** Share of the cell height left to the icon when names are shown under it. */
export const NAMED_ICON_SHARE = 0.68;

export interface BadgeCell {
  platform: PlatformId;
  /** The square the icon is drawn in. */
  icon: Box;
  /** The whole cell. */
  cell: Box;
  /** The strip under the icon for the name, or null without names. */
  label: Box | null;
}

export interface BadgeGridSize {
  columns: number;
  rows: number;
}

export function badgeGridSize(count: number, layout: BadgeLayout): BadgeGridSize {
  if (layout === "column") return { columns: 1, rows: count };
  if (layout === "grid") {
    const columns = Math.ceil(Math.sqrt(count));
    return { columns, rows: Math.ceil(count / columns) };
  }
  return { columns: count, rows: 1 };
}

/** Cells filled row by row, left to right; `gap` is a fraction of the box width. */
export function badgeGrid(
  box: Box,
  platforms: readonly PlatformId[],
  layout: BadgeLayout,
  gap: number,
  showNames: boolean,
): BadgeCell[] {
  const n = platforms.length;
  if (n === 0) return [];
  const { columns, rows } = badgeGridSize(n, layout);
  const g = gap * box.width;
  const cw = (box.width - g * (columns - 1)) / columns;
  const ch = (box.height - g * (rows - 1)) / rows;
  const side = Math.max(0, Math.min(cw, showNames ? NAMED_ICON_SHARE * ch : ch));
  const cells: BadgeCell[] = [];
  for (let i = 0; i < n; i++) {
    const cell = {
      x: box.x + (i % columns) * (cw + g),
      y: box.y + Math.floor(i / columns) * (ch + g),
      width: cw,
      height: ch,
    };
    const iconX = cell.x + (cw - side) / 2;
    cells.push(
      showNames
        ? {
            platform: platforms[i],
            icon: { x: iconX, y: cell.y, width: side, height: side },
            cell,
            label: { x: cell.x, y: cell.y + side, width: cw, height: Math.max(0, ch - side) },
          }
        : {
            platform: platforms[i],
            icon: { x: iconX, y: cell.y + (ch - side) / 2, width: side, height: side },
            cell,
            label: null,
          },
    );
  }
  return cells;
}
