/** "#rgb" or "#rrggbb" in any case to lower-case "#rrggbb". */
export function normalizeHexColor(color: string, where: string): string {
  const m = /^#([0-9a-f]{3}|[0-9a-f]{6})$/i.exec(color.trim());
  if (!m) throw new Error(`${where}: colour ${JSON.stringify(color)} is not #rgb or #rrggbb`);
  const hex = m[1]!.toLowerCase();
  return hex.length === 3 ? `#${[...hex].map((c) => c + c).join("")}` : `#${hex}`;
}
