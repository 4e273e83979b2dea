// The Deezer search service: songs only, with their album covers.
import type { FetchJson } from "../project";
import { deezerArtworkTemplate } from "./artwork";
import type { ProviderOptions } from "./itunesProvider";
import { asObject, entriesOf, idField, numberField, textField } from "./jsonFields";
import {
  DEFAULT_SEARCH_LIMIT,
  type SearchOptions,
  type SearchProvider,
  type SearchResult,
} from "./searchTypes";

export const DEEZER_SEARCH_URL = "https://api.deezer.com/search";

export function deezerQuery(query: string, options: SearchOptions = {}): string {
  const params = new URLSearchParams();
  params.append("q", query);
  params.append("limit", String(options.limit ?? DEFAULT_SEARCH_LIMIT));
  return params.toString();
}

export function mapDeezerEntry(raw: unknown): SearchResult | null {
  const entry = asObject(raw);
  if (!entry) return null;
  const title = textField(entry.title);
  const artist = textField(asObject(entry.artist)?.name);
  const id = idField(entry.id);
  if (title === null || artist === null || id === null) return null;
  const album = asObject(entry.album);
  const cover = textField(album?.cover_xl);
  const seconds = numberField(entry.duration);
  return {
    provider: "deezer",
    providerId: id,
    kind: "song",
    title,
    artist,
    album: textField(album?.title),
    releaseDate: null,
    durationMs: seconds ? seconds * 1000 : null,
    genre: null,
    artworkTemplate: cover === null ? null : deezerArtworkTemplate(cover),
    externalUrl: textField(entry.link),
  };
}

/**
 * Deezer reports some failures (quota, bad query) with status 200 and an error object in place
 * of the data; that is a failure of the catalogue, not an empty answer.
 */
function failureIn(answer: unknown, searchUrl: string): Error | null {
  const object = asObject(answer);
  if (!object || object.error == null || Array.isArray(object.data)) return null;
  const detail = textField(asObject(object.error)?.message);
  const host = new URL(searchUrl).host;
  return new Error(
    detail ? `${host} respondió con un error: ${detail}` : `${host} respondió con un error`,
  );
}

export function deezerProvider(fetchJson: FetchJson, config: ProviderOptions = {}): SearchProvider {
  const searchUrl = config.searchUrl ?? DEEZER_SEARCH_URL;
  return {
    id: "deezer",
    label: "Deezer",
    async search(query, options = {}) {
      const q = query.trim();
      if (q === "") return [];
      const answer = await fetchJson(`${searchUrl}?${deezerQuery(q, options)}`, options.signal);
      const failure = failureIn(answer, searchUrl);
      if (failure) throw failure;
      return entriesOf(answer, "data")
        .map(mapDeezerEntry)
        .filter((r): r is SearchResult => r !== null);
    },
  };
}
