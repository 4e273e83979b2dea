// How well a result matches what the user typed, and when two results are the same song.
import type { SearchResult } from "./searchTypes";
import { foldForKey, foldText, searchTokens } from "./textFold";

/** Words that mark a version other than the original, unless the user asked for them. */
export const EXCLUSION_WORDS: readonly string[] = [
  "mixed",
  "dj mix",
  "remix",
  "live",
  "en vivo",
  "en directo",
  "karaoke",
  "cover",
  "tribute",
  "instrumental",
  "sped up",
  "slowed",
  "acoustic",
  "acústica",
  "made famous",
  "originally performed",
  "8-bit",
  "8 bit",
  "emulation",
  "as made popular",
  "in the style of",
];

const FOLDED_EXCLUSIONS = EXCLUSION_WORDS.map(foldText);

const WEIGHT_FOUND = 20;
const WEIGHT_ARTIST = 8;
const WEIGHT_EQUAL = 4;
const WEIGHT_CONTAINS = 5;
const WEIGHT_EXTRA_WORDS = 4;
const WEIGHT_EXCLUDED = 5;
const WEIGHT_ARTWORK = 1;

/** Higher is better. The query is taken as typed, blanks included. */
export function scoreResult(result: SearchResult, query: string): number {
  const wanted = searchTokens(query);
  if (wanted.length === 0) return 0;
  const titleWords = searchTokens(result.title);
  const inTitle = new Set(titleWords);
  const inArtist = new Set(searchTokens(result.artist));

  let found = 0;
  let byArtist = 0;
  for (const word of wanted) {
    if (inTitle.has(word) || inArtist.has(word)) found++;
    if (inArtist.has(word)) byArtist++;
  }
  let score = (WEIGHT_FOUND * found) / wanted.length + (WEIGHT_ARTIST * byArtist) / wanted.length;

  const title = foldText(result.title);
  const asked = foldText(query);
  if (title === asked) score += WEIGHT_EQUAL;
  if (title.includes(asked)) score += WEIGHT_CONTAINS;

  if (titleWords.length > 0) {
    const askedWords = new Set(wanted);
    const extra = titleWords.filter((word) => !askedWords.has(word)).length;
    score -= (WEIGHT_EXTRA_WORDS * extra) / titleWords.length;
  }

  // Substrings, not words: "live" also counts inside "alive".
  const described = foldText(`${result.title} ${result.album ?? ""}`);
  for (const word of FOLDED_EXCLUSIONS) {
    if (described.includes(word) && !asked.includes(word)) score -= WEIGHT_EXCLUDED;
  }

  if (result.artworkTemplate !== null) score += WEIGHT_ARTWORK;
  return score;
}

/** Best first; equal scores keep their order. */
export function rankResults(results: readonly SearchResult[], query: string): SearchResult[] {
  return results
    .map((result, order) => ({ result, order, score: scoreResult(result, query) }))
    .sort((a, b) => b.score - a.score || a.order - b.order)
    .map((entry) => entry.result);
}

// Letters, marks and digits of every script survive, so titles in other scripts keep apart.
const NOT_KEY_CHARACTER = /[^\p{L}\p{M}\p{N}]/gu;

function keyPart(text: string): string {
  const folded = foldForKey(text);
  const cut = folded.search(/[([-]/);
  return (cut < 0 ? folded : folded.slice(0, cut)).replace(NOT_KEY_CHARACTER, "");
}

/** Same artist and same bare title (bracketed or dashed remarks cut away) give the same key. */
export function dedupeKey(result: SearchResult): string {
  return `${keyPart(result.artist)}|${keyPart(result.title)}`;
}
