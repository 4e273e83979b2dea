// The catalogues the search panel asks, in the order their results are joined.
import { catalogueFetchJson } from "./catalogueFetch";
import { deezerProvider } from "./deezerProvider";
import { itunesProvider } from "./itunesProvider";
import type { SearchProvider } from "./searchTypes";

export const SEARCH_PROVIDERS: readonly SearchProvider[] = Object.freeze([
  itunesProvider(catalogueFetchJson),
  deezerProvider(catalogueFetchJson),
]);
