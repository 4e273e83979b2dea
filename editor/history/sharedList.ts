/**
 * An immutable list that grows without copying: a list made by `push` shares its storage with
 * the list it came from, as long as nothing else was appended there first. Every list keeps
 * reading exactly its own items; only a branch (a second push onto the same list) copies.
 */
export class SharedList<T> {
  private readonly storage: T[];
  readonly length: number;
  /** Replaces the last item, so a merge into it costs nothing either. */
  private readonly lastItem: T | undefined;
  private view: readonly T[] | null = null;

  private constructor(storage: T[], length: number, lastItem?: T) {
    this.storage = storage;
    this.length = length;
    this.lastItem = lastItem;
  }

  static of<T>(items: readonly T[]): SharedList<T> {
    return new SharedList(items.slice(), items.length);
  }

  static empty<T>(): SharedList<T> {
    return new SharedList<T>([], 0);
  }

  get last(): T | undefined {
    if (this.length === 0) return undefined;
    return this.lastItem !== undefined ? this.lastItem : this.storage[this.length - 1];
  }

  at(index: number): T | undefined {
    if (index < 0 || index >= this.length) return undefined;
    return index === this.length - 1 ? this.last : this.storage[index];
  }

  push(item: T): SharedList<T> {
    if (this.lastItem === undefined && this.storage.length === this.length) {
      this.storage.push(item);
      return new SharedList(this.storage, this.length + 1);
    }
    const copy = this.toArray();
    copy.push(item);
    return new SharedList(copy, copy.length);
  }

  /** The list with its last item replaced. */
  withLast(item: T): SharedList<T> {
    if (this.length === 0) throw new Error("Lista vacía: no hay último elemento que cambiar");
    return new SharedList(this.storage, this.length, item);
  }

  /** The list without its last item. */
  pop(): SharedList<T> {
    return this.length === 0 ? this : new SharedList(this.storage, this.length - 1);
  }

  /** A new array of the items from `start` up to `end` (exclusive). */
  slice(start: number, end: number = this.length): T[] {
    const stop = Math.min(end, this.length);
    const items: T[] = [];
    for (let i = Math.max(0, start); i < stop; i++) items.push(this.at(i)!);
    return items;
  }

  toArray(): T[] {
    const items = this.storage.slice(0, this.length);
    if (this.lastItem !== undefined) items[this.length - 1] = this.lastItem;
    return items;
  }

  /** The items as one array, made once per list. */
  get items(): readonly T[] {
    if (this.view === null) this.view = this.toArray();
    return this.view;
  }

  find(test: (item: T) => boolean): T | undefined {
    for (let i = 0; i < this.length; i++) {
      const item = this.at(i)!;
      if (test(item)) return item;
    }
    return undefined;
  }
}
