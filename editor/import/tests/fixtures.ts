// Small builders for the import tests.
import type { SearchResult } from "../searchTypes";

export function song(fields: Partial<SearchResult> & Pick<SearchResult, "title">): SearchResult {
  return {
    provider: "itunes",
    providerId: fields.title,
    kind: "song",
    artist: "Artista",
    album: null,
    releaseDate: null,
    durationMs: null,
    genre: null,
    artworkTemplate: null,
    externalUrl: null,
    ...fields,
  };
}
