/** Shortest text of a coordinate, rounded to 1/1000 of a unit so output stays stable. */
export function formatNumber(value: number): string {
  const rounded = Math.round(value * 1000) / 1000;
  return (Object.is(rounded, -0) ? 0 : rounded).toString();
}
