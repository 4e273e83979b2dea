// The iTunes Search service: songs (or albums) with their store pages and covers.
import type { FetchJson } from "../project";
import { itunesArtworkTemplate } from "./artwork";
import { asObject, entriesOf, idField, numberField, textField } from "./jsonFields";
import {
  DEFAULT_SEARCH_LIMIT,
  type SearchOptions,
  type SearchProvider,
  type SearchResult,
} from "./searchTypes";

export const ITUNES_SEARCH_URL = "https://itunes.apple.com/search";

export interface ProviderOptions {
  /** The search address; tests point it elsewhere. */
  readonly searchUrl?: string;
}

export function itunesQuery(query: string, options: SearchOptions = {}): string {
  const params = new URLSearchParams();
  params.append("term", query);
  params.append("media", "music");
  params.append("entity", options.kind === "album" ? "album" : "song");
  params.append("limit", String(options.limit ?? DEFAULT_SEARCH_LIMIT));
  if (options.country) params.append("country", options.country);
  return params.toString();
}

export function mapItunesEntry(raw: unknown): SearchResult | null {
  const entry = asObject(raw);
  if (!entry) return null;
  const trackName = textField(entry.trackName);
  const isAlbum = entry.wrapperType === "collection" || trackName === null;
  const title = isAlbum ? textField(entry.collectionName) : trackName;
  const artist = textField(entry.artistName);
  const id = idField(isAlbum ? entry.collectionId : entry.trackId);
  if (title === null || artist === null || id === null) return null;
  const artwork = textField(entry.artworkUrl100);
  return {
    provider: "itunes",
    providerId: id,
    kind: isAlbum ? "album" : "song",
    title,
    artist,
    album: isAlbum ? null : textField(entry.collectionName),
    releaseDate: textField(entry.releaseDate),
    durationMs: numberField(entry.trackTimeMillis),
    genre: textField(entry.primaryGenreName),
    artworkTemplate: artwork === null ? null : itunesArtworkTemplate(artwork),
    externalUrl: textField(entry.trackViewUrl) ?? textField(entry.collectionViewUrl),
  };
}

export function itunesProvider(fetchJson: FetchJson, config: ProviderOptions = {}): SearchProvider {
  const searchUrl = config.searchUrl ?? ITUNES_SEARCH_URL;
  return {
    id: "itunes",
    label: "Apple Music",
    async search(query, options = {}) {
      const term = query.trim();
      if (term === "") return [];
      const answer = await fetchJson(`${searchUrl}?${itunesQuery(term, options)}`, options.signal);
      return entriesOf(answer, "results")
        .map(mapItunesEntry)
        .filter((r): r is SearchResult => r !== null);
    },
  };
}
