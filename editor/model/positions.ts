/** Whether `index` is a whole number from 0 to `max`, both included. */
export function isPosition(index: number, max: number): boolean {
  return Number.isInteger(index) && index >= 0 && index <= max;
}
