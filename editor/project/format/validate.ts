import { CorruptFileError } from "./errors";
import { isJsonObject, type JsonObject } from "./json";
import { isProjectId } from "./projectId";

type Check = (value: unknown) => boolean;

const CHECKS: ReadonlyArray<readonly [string, Check]> = [
  ["id", isProjectId],
  ["elements", Array.isArray],
  ["artboards", (v) => Array.isArray(v) && v.length > 0],
  ["primaryArtboardId", (v) => typeof v === "string"],
  ["assets", (v) => typeof v === "object" && v !== null],
  ["library", Array.isArray],
  ["loopDurationMs", (v) => typeof v === "number"],
];

/**
 * Checks the top-level fields of a document read from a file and rebuilds `elementIndex`
 * (a stored index is never trusted). Fields below the top level are taken as they are.
 */
export function validateDocument<T extends JsonObject>(
  document: T,
): T & {
  elementIndex: Record<string, number>;
} {
  for (const [key, check] of CHECKS) {
    if (!check(document[key])) throw new CorruptFileError(`el campo "${key}" falta o no es válido`);
  }
  const artboards = document.artboards as unknown[];
  const primary = document.primaryArtboardId;
  if (!artboards.some((a) => isJsonObject(a) && a.id === primary)) {
    throw new CorruptFileError("el artboard principal no existe en la lista");
  }
  const elementIndex: Record<string, number> = {};
  (document.elements as unknown[]).forEach((element, position) => {
    if (!isJsonObject(element) || typeof element.id !== "string") return;
    // Defined, not assigned: assigning "__proto__" would change the prototype instead.
    Object.defineProperty(elementIndex, element.id, {
      value: position,
      writable: true,
      enumerable: true,
      configurable: true,
    });
  });
  return { ...document, elementIndex };
}
