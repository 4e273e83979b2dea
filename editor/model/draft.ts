// A copy-on-write view of a document while operations are applied to it. Each list or map is
// copied at most once, the first time an operation changes it, so a batch of fifty updates copies
// `elements` once; everything untouched keeps its identity. The base document is never written.
import { hasEntry, setEntry } from "./entries";
import { buildElementIndex, pickProjectFields } from "./project";
import type { Artboard, Asset, Element, Id, LibraryItem, Project, ProjectFields } from "./records";

export class DocumentDraft {
  readonly base: Project;
  private elementList: readonly Element[];
  private ownElements = false;
  private index: Readonly<Record<Id, number>>;
  private indexStale = false;
  private artboardList: readonly Artboard[];
  private ownArtboards = false;
  private assetMap: Readonly<Record<Id, Asset>>;
  private ownAssets = false;
  private libraryList: readonly LibraryItem[];
  private ownLibrary = false;
  private primaryId: Id;
  private newFields: ProjectFields | null = null;
  private changed = false;

  constructor(base: Project) {
    this.base = base;
    this.elementList = base.elements;
    this.index = base.elementIndex;
    this.artboardList = base.artboards;
    this.assetMap = base.assets;
    this.libraryList = base.library;
    this.primaryId = base.primaryArtboardId;
  }

  get elements(): readonly Element[] {
    return this.elementList;
  }

  get artboards(): readonly Artboard[] {
    return this.artboardList;
  }

  get library(): readonly LibraryItem[] {
    return this.libraryList;
  }

  get primaryArtboardId(): Id {
    return this.primaryId;
  }

  /** The position of an element, or undefined. */
  position(id: Id): number | undefined {
    if (this.indexStale) {
      this.index = buildElementIndex(this.elementList);
      this.indexStale = false;
    }
    return hasEntry(this.index, id) ? this.index[id] : undefined;
  }

  /** `elements`, owned by the draft; call only once the change is certain. */
  writableElements(): Element[] {
    this.changed = true;
    if (!this.ownElements) {
      this.elementList = this.elementList.slice();
      this.ownElements = true;
    }
    return this.elementList as Element[];
  }

  /** Marks the positions as changed; the index is rebuilt when next read. */
  positionsChanged(): void {
    this.indexStale = true;
  }

  writableArtboards(): Artboard[] {
    this.changed = true;
    if (!this.ownArtboards) {
      this.artboardList = this.artboardList.slice();
      this.ownArtboards = true;
    }
    return this.artboardList as Artboard[];
  }

  hasAsset(id: Id): boolean {
    return hasEntry(this.assetMap, id);
  }

  putAsset(asset: Asset): void {
    this.changed = true;
    if (!this.ownAssets) {
      this.assetMap = { ...this.assetMap };
      this.ownAssets = true;
    }
    setEntry(this.assetMap as Record<Id, Asset>, asset.id, asset);
  }

  deleteAsset(id: Id): void {
    this.changed = true;
    const rest: Record<Id, Asset> = {};
    for (const key of Object.keys(this.assetMap)) {
      if (key !== id) setEntry(rest, key, this.assetMap[key]!);
    }
    this.assetMap = rest;
    this.ownAssets = true;
  }

  writableLibrary(): LibraryItem[] {
    this.changed = true;
    if (!this.ownLibrary) {
      this.libraryList = this.libraryList.slice();
      this.ownLibrary = true;
    }
    return this.libraryList as LibraryItem[];
  }

  setPrimary(id: Id): void {
    this.changed = true;
    this.primaryId = id;
  }

  setFields(fields: ProjectFields): void {
    this.changed = true;
    this.newFields = fields;
  }

  /** The project fields as they stand. */
  get fields(): ProjectFields {
    return pickProjectFields(this.newFields ?? this.base);
  }

  elementAt(id: Id): Element | undefined {
    const position = this.position(id);
    return position === undefined ? undefined : this.elementList[position];
  }

  artboardAt(id: Id): Artboard | undefined {
    return this.artboardList.find((a) => a.id === id);
  }

  assetAt(id: Id): Asset | undefined {
    return hasEntry(this.assetMap, id) ? this.assetMap[id] : undefined;
  }

  /** The new document, or the base itself when nothing changed. */
  finish(): Project {
    if (!this.changed) return this.base;
    return {
      ...this.base,
      ...(this.newFields && pickProjectFields(this.newFields)),
      elements: this.elementList,
      elementIndex: this.indexStale ? buildElementIndex(this.elementList) : this.index,
      artboards: this.artboardList,
      primaryArtboardId: this.primaryId,
      assets: this.assetMap,
      library: this.libraryList,
    };
  }
}
