// es-ES formatting of times, dates, sizes, dimensions and paths for every screen.

export const UI_LOCALE = "es-ES";

/** CLDR's abbreviated month names for es-ES, fixed so every engine shows the same. */
const MONTHS = [
  "ene",
  "feb",
  "mar",
  "abr",
  "may",
  "jun",
  "jul",
  "ago",
  "sept",
  "oct",
  "nov",
  "dic",
];

export type DateInput = Date | string | number;

function toDate(value: DateInput): Date | null {
  let date: Date;
  if (value instanceof Date) date = value;
  else if (typeof value === "string" || typeof value === "number") date = new Date(value);
  else return null;
  return Number.isNaN(date.getTime()) ? null : date;
}

const two = (n: number): string => String(n).padStart(2, "0");

export function formatClockTime(value: DateInput): string {
  const d = toDate(value);
  return d ? `${two(d.getHours())}:${two(d.getMinutes())}` : "";
}

export function formatDateTime(value: DateInput, now: DateInput = new Date()): string {
  const d = toDate(value);
  if (!d) return "";
  const today = toDate(now) ?? new Date();
  const day = `${d.getDate()} ${MONTHS[d.getMonth()]}`;
  const year = d.getFullYear() === today.getFullYear() ? "" : ` ${d.getFullYear()}`;
  return `${day}${year}, ${formatClockTime(d)}`;
}

const MINUTE = 60_000;
const HOUR = 3_600_000;
const DAY = 86_400_000;
const WEEK = 7 * DAY;

export function formatRelativeTime(value: DateInput, now: DateInput = new Date()): string {
  const d = toDate(value);
  if (!d) return "";
  const ref = toDate(now) ?? new Date();
  const diff = ref.getTime() - d.getTime();
  if (diff < 0 || diff >= WEEK) return formatDateTime(d, ref);
  if (diff < MINUTE) return "ahora mismo";
  if (diff < HOUR) return `hace ${Math.floor(diff / MINUTE)} min`;
  if (diff < DAY) return `hace ${Math.floor(diff / HOUR)} h`;
  return `hace ${Math.floor(diff / DAY)} d`;
}

const UNITS = ["B", "KB", "MB", "GB"] as const;

/** Integer digits grouped by dots only from five digits on, as es-ES writes them. */
function groupDigits(digits: string): string {
  if (digits.length < 5) return digits;
  return digits.replace(/\B(?=(\d{3})+(?!\d))/g, ".");
}

export function formatByteSize(bytes: number): string {
  if (typeof bytes !== "number" || !Number.isFinite(bytes) || bytes < 0) return "";
  let value = bytes;
  let unit = 0;
  while (value >= 1024 && unit < UNITS.length - 1) {
    value /= 1024;
    unit += 1;
  }
  if (unit === 0) return `${groupDigits(String(Math.round(value)))} B`;
  // Tenths as an integer, rounded half away from zero (values here are never negative).
  const tenths = Math.round(value * 10);
  const whole = Math.floor(tenths / 10);
  return `${groupDigits(String(whole))},${tenths % 10} ${UNITS[unit]}`;
}

export function formatDimensions(width: number, height: number): string {
  return `${Math.round(width)} × ${Math.round(height)}`;
}

export function shortenPath(path: string, keep = 2): string {
  const pieces = path.split(/[/\\]/).filter((p) => p !== "");
  if (pieces.length <= keep) return path;
  return `…/${pieces.slice(pieces.length - keep).join("/")}`;
}
