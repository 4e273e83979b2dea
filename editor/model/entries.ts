// Helpers for the identifier-keyed maps of a document (elementIndex, assets, overrides).

const hasOwn = Object.prototype.hasOwnProperty;

export function hasEntry(map: object, key: string): boolean {
  return hasOwn.call(map, key);
}

/** Sets an own entry; "__proto__" would otherwise change the map's prototype instead. */
export function setEntry<T>(map: Record<string, T>, key: string, value: T): void {
  if (key === "__proto__") {
    Object.defineProperty(map, key, {
      value,
      writable: true,
      enumerable: true,
      configurable: true,
    });
  } else {
    map[key] = value;
  }
}
