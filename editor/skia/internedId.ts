// Short stand-ins for long path data and for image and font-manager objects in cache keys. Path
// data comes from the fixed catalogues and images are never removed from the store, so neither
// table grows beyond what the run holds anyway.
const textIds = new Map<string, number>();
const objectIds = new WeakMap<object, number>();
let nextId = 0;

export function internedId(value: string | object): string {
  if (typeof value === "string") {
    let id = textIds.get(value);
    if (id === undefined) textIds.set(value, (id = nextId++));
    return `#${id}`;
  }
  let id = objectIds.get(value);
  if (id === undefined) objectIds.set(value, (id = nextId++));
  return `@${id}`;
}
