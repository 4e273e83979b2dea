import { SCHEMA_VERSION } from "./constants";
import { CorruptFileError, NewerSchemaError } from "./errors";
import { iconVariantFromColor } from "./iconVariant";
import { isJsonObject, type JsonObject } from "./json";
import { validateDocument } from "./validate";

/** One step from format version n to n + 1. */
export interface Migration {
  document?: (document: JsonObject) => JsonObject;
  element?: (element: JsonObject) => JsonObject;
}

export const MIGRATIONS: Readonly<Record<number, Migration>> = Object.freeze({
  1: {},
  2: {
    element: (e) => {
      if (e.type !== "platformBadges") return e;
      const { iconColor, ...rest } = e;
      return { ...rest, iconVariant: iconVariantFromColor(iconColor) };
    },
  },
  3: { element: (e) => (e.type === "platformBadges" ? { ...e, iconTint: null } : e) },
  4: { element: (e) => (e.type === "sticker" ? { ...e, outline: null, shadow: null } : e) },
  5: { document: (d) => ({ ...d, library: [] }) },
});

function migrationFrom(version: number): Migration | undefined {
  return Object.hasOwn(MIGRATIONS, version) ? MIGRATIONS[version] : undefined;
}

function applyElementStep(value: unknown, step: (e: JsonObject) => JsonObject): unknown {
  return isJsonObject(value) ? step(value) : value;
}

/** Brings a document of format `version` up to the current format, then validates it. */
export function migrateDocument(
  document: unknown,
  version: number,
): ReturnType<typeof validateDocument<JsonObject>> {
  if (!isJsonObject(document)) throw new CorruptFileError("el documento no es un objeto");
  if (version > SCHEMA_VERSION) throw new NewerSchemaError(version, SCHEMA_VERSION);
  if (!(version >= 1)) throw new CorruptFileError(`schemaVersion inválida: ${version}`);
  let doc: JsonObject = document;
  for (let v = version; v < SCHEMA_VERSION; v++) {
    const step = migrationFrom(v);
    if (!step) throw new CorruptFileError(`falta la migración de la versión ${v} a la ${v + 1}`);
    if (step.document) doc = step.document(doc);
    const elementStep = step.element;
    if (elementStep) {
      const elements = Array.isArray(doc.elements) ? doc.elements : [];
      doc = { ...doc, elements: elements.map((e) => applyElementStep(e, elementStep)) };
    }
  }
  return validateDocument(doc);
}

function migrateOp(op: unknown, change: (e: JsonObject) => JsonObject): unknown {
  if (!isJsonObject(op)) return op;
  switch (op.type) {
    case "element.add":
    case "element.remove":
      return { ...op, element: applyElementStep(op.element, change) };
    case "element.update":
      return {
        ...op,
        before: applyElementStep(op.before, change),
        after: applyElementStep(op.after, change),
      };
    case "batch":
      return Array.isArray(op.ops) ? { ...op, ops: op.ops.map((o) => migrateOp(o, change)) } : op;
    default:
      return op;
  }
}

function elementSteps(version: number): Array<(e: JsonObject) => JsonObject> {
  const steps: Array<(e: JsonObject) => JsonObject> = [];
  for (let v = version; v < SCHEMA_VERSION; v++) {
    const step = migrationFrom(v);
    if (step?.element) steps.push(step.element);
  }
  return steps;
}

/** How many element steps the history of a file of format `version` goes through. */
export function historyChanges(version: number): number {
  return elementSteps(version).length;
}

/** Passes the elements carried by stored operations through the element steps since `version`. */
export function migrateHistoryEntries<T>(entries: readonly T[], version: number): T[] {
  const steps = elementSteps(version);
  if (steps.length === 0) return [...entries];
  const change = (e: JsonObject): JsonObject => steps.reduce((acc, s) => s(acc), e);
  return entries.map((entry) =>
    isJsonObject(entry) ? ({ ...entry, op: migrateOp(entry.op, change) } as T) : entry,
  );
}
