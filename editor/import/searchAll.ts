// Both catalogues at once: one failing never hides the other's results.
import { dedupeKey, rankResults } from "./ranking";
import {
  DEFAULT_SEARCH_LIMIT,
  type SearchFailure,
  type SearchOptions,
  type SearchOutcome,
  type SearchProvider,
  type SearchResult,
} from "./searchTypes";

function reasonOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

export async function searchAll(
  providers: readonly SearchProvider[],
  query: string,
  options: SearchOptions = {},
): Promise<SearchOutcome> {
  const settled = await Promise.allSettled(
    providers.map(async (provider) => provider.search(query, options)),
  );
  const joined: SearchResult[] = [];
  const failed: SearchFailure[] = [];
  settled.forEach((outcome, i) => {
    if (outcome.status === "fulfilled") joined.push(...outcome.value);
    else failed.push({ provider: providers[i]!.label, reason: reasonOf(outcome.reason) });
  });

  const limit = options.limit ?? DEFAULT_SEARCH_LIMIT;
  const kept = new Set<string>();
  const results: SearchResult[] = [];
  for (const result of rankResults(joined, query)) {
    if (results.length >= limit) break;
    const key = dedupeKey(result);
    if (kept.has(key)) continue;
    kept.add(key);
    results.push(result);
  }
  return { results, failed };
}
