// The state of one release search panel: the text, the debounced search and its outcome.
import { useCallback, useEffect, useRef, useState } from "react";
import { TEMPLATES } from "./templates";
import { SEARCH_PROVIDERS } from "./providers";
import { searchAll } from "./searchAll";
import type { SearchProvider, SearchResult } from "./searchTypes";

export const SEARCH_DEBOUNCE_MS = 350;
export const SEARCH_RESULT_LIMIT = 12;
export const SEARCH_COUNTRY = "ES";

export interface ReleaseSearchState {
  text: string;
  results: readonly SearchResult[];
  message: string | null;
  searching: boolean;
  templateId: string;
  setText(text: string): void;
  setTemplateId(id: string): void;
}

export function useReleaseSearch(
  providers: readonly SearchProvider[] = SEARCH_PROVIDERS,
): ReleaseSearchState {
  const [text, setTextState] = useState("");
  const [results, setResults] = useState<readonly SearchResult[]>([]);
  const [message, setMessage] = useState<string | null>(null);
  const [searching, setSearching] = useState(false);
  const [templateId, setTemplateId] = useState(TEMPLATES[0]!.id);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const underWay = useRef<AbortController | null>(null);

  const clearTimer = (): void => {
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = null;
  };

  const run = useCallback(
    (query: string): void => {
      underWay.current?.abort();
      const controller = new AbortController();
      underWay.current = controller;
      const { signal } = controller;
      setSearching(true);
      searchAll(providers, query, {
        limit: SEARCH_RESULT_LIMIT,
        country: SEARCH_COUNTRY,
        signal,
      }).then(
        (outcome) => {
          if (signal.aborted) return;
          setResults(outcome.results);
          setMessage(
            outcome.failed.length > 0
              ? `Sin respuesta de ${outcome.failed.map((f) => f.provider).join(", ")}`
              : null,
          );
          setSearching(false);
        },
        (error: unknown) => {
          if (signal.aborted) return;
          setMessage(error instanceof Error ? error.message : String(error));
          setSearching(false);
        },
      );
    },
    [providers],
  );

  const setText = useCallback(
    (next: string): void => {
      clearTimer();
      setTextState(next);
      if (next.trim() === "") {
        // An answer for text that is no longer there must not fill the emptied list.
        underWay.current?.abort();
        underWay.current = null;
        setSearching(false);
        setResults([]);
        return;
      }
      timer.current = setTimeout(() => {
        timer.current = null;
        run(next);
      }, SEARCH_DEBOUNCE_MS);
    },
    [run],
  );

  // A pending timer dies with the panel; a search under way may still finish.
  useEffect(() => clearTimer, []);

  return { text, results, message, searching, templateId, setText, setTemplateId };
}
