import { OpConflictError } from "../../model";
import { CorruptFileError, NewerSchemaError } from "../../project";
import {
  COPY_KIND_LABELS,
  GENERIC_ERROR_MESSAGE,
  errorToMessage,
  isUserFacingError,
} from "./errors";
import {
  formatByteSize,
  formatClockTime,
  formatDateTime,
  formatDimensions,
  formatRelativeTime,
  shortenPath,
} from "./format";

process.env.TZ = "Europe/Madrid";

const GENERIC = GENERIC_ERROR_MESSAGE.detail;

describe("errorToMessage", () => {
  it("passes a user-facing error's own texts through unchanged", () => {
    const op = { type: "asset.remove", asset: {} } as never;
    expect(errorToMessage(new OpConflictError(op, "x"))).toEqual({
      headline: "Ese cambio no se ha podido aplicar",
      detail:
        "El proyecto había cambiado por debajo. Vuelve a intentarlo; lo que ya estaba guardado sigue intacto.",
      action: "retry",
    });
    expect(errorToMessage(new CorruptFileError("x")).action).toBe("none");
    expect(errorToMessage(new NewerSchemaError(9)).headline).toBe(
      "Este proyecto es de una versión más nueva",
    );
  });

  const forty = "No se pudo leer /home/ana/x.vantile ahor"; // 40 code units
  it.each<[string, unknown, string]>([
    ["a one-line native text", forty, `${GENERIC} (${forty})`],
    ["an error's message, trimmed", new Error("  disco lleno \n"), `${GENERIC} (disco lleno)`],
    ["120 code units", "a".repeat(120), `${GENERIC} (${"a".repeat(120)})`],
    ["121 code units", "a".repeat(121), GENERIC],
    ["an empty text", "", GENERIC],
    ["blanks only", "   ", GENERIC],
    ["two lines", "uno\ndos", GENERIC],
    ["a number", 42, GENERIC],
    ["null", null, GENERIC],
    ["an astral character counted as two units", "😀".repeat(61), GENERIC],
  ])("%s", (_name, failure, detail) => {
    expect(errorToMessage(failure)).toEqual({
      headline: "Algo ha fallado",
      detail,
      action: "retry",
    });
  });

  it("needs all three user texts to count as user-facing", () => {
    const partial = { userTitle: "T", userDetail: "D", userAction: 3, message: "m" };
    expect(isUserFacingError(partial)).toBe(false);
    expect(errorToMessage(partial).detail).toBe(`${GENERIC} (m)`);
    expect(isUserFacingError({ userTitle: "T", userDetail: "D", userAction: "none" })).toBe(true);
    expect(isUserFacingError(null)).toBe(false);
  });

  it("labels each kind of copy", () => {
    expect(COPY_KIND_LABELS).toEqual({ workspace: "En la app", local: "Archivo", drive: "Drive" });
  });
});

describe("dates and times in Europe/Madrid", () => {
  const now = new Date("2026-03-05T12:00:00.000Z");

  it.each<[string, string | number | Date, string]>([
    ["morning", "2026-03-05T08:05:00.000Z", "09:05"],
    ["midnight", "2026-03-04T23:00:00.000Z", "00:00"],
    ["summer time", "2026-07-01T21:59:00.000Z", "23:59"],
    ["a number of ms", Date.UTC(2026, 2, 5, 8, 5), "09:05"],
  ])("clock time: %s", (_name, value, text) => {
    expect(formatClockTime(value)).toBe(text);
  });

  it.each<[string, string, string]>([
    ["same year", "2026-03-05T08:05:00.000Z", "5 mar, 09:05"],
    ["other year", "2025-04-30T22:07:00.000Z", "1 may 2025, 00:07"],
    ["September", "2026-09-10T10:00:00.000Z", "10 sept, 12:00"],
  ])("date and time: %s", (_name, value, text) => {
    expect(formatDateTime(value, now)).toBe(text);
  });

  it("shows the year for the last minute of last year read on 1 January", () => {
    const newYear = new Date("2026-01-01T00:30:00+01:00");
    expect(formatDateTime("2025-12-31T22:59:00.000Z", newYear)).toBe("31 dic 2025, 23:59");
  });

  const MIN = 60_000;
  const HOUR = 60 * MIN;
  const DAY = 24 * HOUR;
  it.each<[string, number, string]>([
    ["just now", 59_999, "ahora mismo"],
    ["exactly a minute", MIN, "hace 1 min"],
    ["59 min 59 s", HOUR - 1000, "hace 59 min"],
    ["an hour", HOUR, "hace 1 h"],
    ["6 d 23 h", 7 * DAY - HOUR, "hace 6 d"],
    ["exactly 7 days", 7 * DAY, formatDateTime(now.getTime() - 7 * DAY, now)],
    ["in the future", -MIN, formatDateTime(now.getTime() + MIN, now)],
  ])("relative time: %s", (_name, ago, text) => {
    expect(formatRelativeTime(now.getTime() - ago, now)).toBe(text);
  });

  it("gives the empty text for an unreadable date", () => {
    for (const bad of ["ayer", "", Number.NaN, new Date(Number.NaN)]) {
      expect(formatClockTime(bad)).toBe("");
      expect(formatDateTime(bad, now)).toBe("");
      expect(formatRelativeTime(bad, now)).toBe("");
    }
  });
});

describe("sizes, dimensions and paths", () => {
  it.each<[number, string]>([
    [0, "0 B"],
    [1023, "1023 B"],
    [1024, "1,0 KB"],
    [1536, "1,5 KB"],
    [1048575, "1024,0 KB"],
    [5_000_000, "4,8 MB"],
    [1024 ** 3 * 1234.5, "1234,5 GB"],
    [1024 ** 3 * 12345.6, "12.345,6 GB"],
    [-1, ""],
    [Number.POSITIVE_INFINITY, ""],
    [Number.NaN, ""],
  ])("byte size %d", (bytes, text) => {
    expect(formatByteSize(bytes)).toBe(text);
  });

  it("rounds dimensions with halves upward, without grouping", () => {
    expect(formatDimensions(1079.5, 1350.4)).toBe("1080 × 1350");
    expect(formatDimensions(10800, 2)).toBe("10800 × 2");
  });

  it.each<[string, string]>([
    ["C:\\Users\\ana\\Proyectos\\disco.vantile", "…/Proyectos/disco.vantile"],
    ["/home/ana/disco.vantile", "…/ana/disco.vantile"],
    ["disco.vantile", "disco.vantile"],
    ["ana\\disco.vantile", "ana\\disco.vantile"],
    ["///", "///"],
  ])("shortens %s", (path, text) => {
    expect(shortenPath(path)).toBe(text);
  });
});
