// What a catalogue search gives back, whichever catalogue answered.
import type { MusicCatalogue } from "../model";

export type SearchKind = "song" | "album";

/** One song or album found in a catalogue; every field is always present. */
export interface SearchResult {
  readonly provider: MusicCatalogue;
  /** The catalogue's own identifier of the track (or album), as text. */
  readonly providerId: string;
  readonly kind: SearchKind;
  /** Never empty. */
  readonly title: string;
  /** Never empty. */
  readonly artist: string;
  /** The album a song belongs to; null for an album or when the catalogue gives none. */
  readonly album: string | null;
  /** As the catalogue writes it (iTunes only). */
  readonly releaseDate: string | null;
  readonly durationMs: number | null;
  /** iTunes only. */
  readonly genre: string | null;
  /** Cover URL in which every "{size}" stands for the side in pixels. */
  readonly artworkTemplate: string | null;
  readonly externalUrl: string | null;
}

export interface SearchOptions {
  /** How many to ask each catalogue for and to keep in the end; 20 when absent. */
  readonly limit?: number;
  /** Two-letter store country (iTunes only). */
  readonly country?: string;
  /** "album" asks iTunes for albums; anything else asks for songs. */
  readonly kind?: SearchKind;
  readonly signal?: AbortSignal;
}

export interface SearchProvider {
  readonly id: MusicCatalogue;
  /** The name shown to the user. */
  readonly label: string;
  /** The catalogue's results in its own order. */
  search(query: string, options?: SearchOptions): Promise<SearchResult[]>;
}

export interface SearchFailure {
  /** The provider's label. */
  readonly provider: string;
  readonly reason: string;
}

export interface SearchOutcome {
  readonly results: SearchResult[];
  /** One per failed provider, in provider order. */
  readonly failed: SearchFailure[];
}

export const DEFAULT_SEARCH_LIMIT = 20;
