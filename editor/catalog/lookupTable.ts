/**
 * A frozen table without a prototype. Documents are read without checking their platform ids,
 * so a key such as "constructor" must find nothing rather than an inherited member.
 */
export function lookupTable<T extends object>(entries: T): Readonly<T> {
  return Object.freeze(Object.assign(Object.create(null) as T, entries));
}
