/** Called after a batch of images has been put into a store. */
export type ImagesChangedListener = () => void;

/**
 * Decoded images by key: asset identifiers, and "@icon/<file>" for the raster platform icons.
 * Entries are never removed; putting a key again replaces its image.
 */
export interface ImageStore<TImage = unknown> {
  get(key: string): TImage | undefined;
  has(key: string): boolean;
  set(key: string, image: TImage): void;
  /** Registers a listener; the returned function removes it again. */
  subscribe(listener: ImagesChangedListener): () => void;
  /** Calls every registered listener, in the order they were registered. */
  notifyChanged(): void;
}

export function createImageStore<TImage = unknown>(): ImageStore<TImage> {
  const images = new Map<string, TImage>();
  let listeners: ImagesChangedListener[] = [];
  return {
    get: (key) => images.get(key),
    has: (key) => images.has(key),
    set: (key, image) => {
      images.set(key, image);
    },
    subscribe(listener) {
      // A wrapper per registration so the same function registered twice is removed once.
      const entry: ImagesChangedListener = () => listener();
      listeners = [...listeners, entry];
      return () => {
        listeners = listeners.filter((l) => l !== entry);
      };
    },
    notifyChanged() {
      // The array is replaced on change, so listeners that (un)register meanwhile do not disturb
      // this round. A throwing listener does not keep the later ones from hearing the news.
      const round = listeners;
      const errors: unknown[] = [];
      for (const listener of round) {
        try {
          listener();
        } catch (error) {
          errors.push(error);
        }
      }
      if (errors.length === 1) throw errors[0];
      if (errors.length > 1) {
        throw new AggregateError(errors, `${errors.length} image listeners failed`);
      }
    },
  };
}

/** The one store every render reads; never emptied during a run. */
export const sharedImageStore: ImageStore = createImageStore();

/** Tells every listener of the shared store that images were put into it. */
export function notifyImagesChanged(): void {
  sharedImageStore.notifyChanged();
}
