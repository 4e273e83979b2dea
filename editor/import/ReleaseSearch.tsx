// The release search: type an artist and a title, pick a result and a template.
import { useEffect, useLayoutEffect, useRef, useState, type ReactNode } from "react";
import { ModalDialog } from "../shell/kit";
import { artworkUrl } from "./artwork";
import type { SearchResult } from "./searchTypes";
import { TEMPLATES } from "./templates";
import { useReleaseSearch, type ReleaseSearchState } from "./useReleaseSearch";

export const SEARCH_THUMB_SIDE = 120;
export const SEARCH_DIALOG_WIDTH = "34rem";
const SEARCH_CAPTION = "Buscar canción o álbum";

export interface ReleaseSearchProps {
  onImport: (result: SearchResult, templateId: string) => void;
  /** While the session is busy no result can be picked. */
  busy: boolean;
  /** The panel already sits in a dialog. */
  enModal?: boolean;
}

function SearchField({ state, takesFocus }: { state: ReleaseSearchState; takesFocus: boolean }) {
  const input = useRef<HTMLInputElement>(null);
  useLayoutEffect(() => {
    const field = input.current;
    if (!takesFocus || !field) return;
    // The dialog around the field opens after this runs and focuses its autofocus control at
    // once; otherwise its close button takes the focus first, and keys typed before the field
    // has it are lost (a blank even presses the button).
    field.setAttribute("autofocus", "");
    // That first focus places the caret itself once the focus handlers have run (WebKit puts it
    // before the text); it goes after the text already typed before the next key arrives.
    const caretToEnd = () =>
      queueMicrotask(() => field.setSelectionRange(field.value.length, field.value.length));
    field.addEventListener("focus", caretToEnd, { once: true });
    return () => field.removeEventListener("focus", caretToEnd);
  }, [takesFocus]);
  useEffect(() => {
    const field = input.current;
    if (!takesFocus || !field) return;
    // A dialog already open when the field appears has placed its focus before: take it once.
    const frame = requestAnimationFrame(() => {
      if (document.activeElement === field) return;
      field.focus();
      field.setSelectionRange(field.value.length, field.value.length);
    });
    return () => cancelAnimationFrame(frame);
  }, [takesFocus]);
  return (
    <label className="field">
      {!takesFocus && <span>{SEARCH_CAPTION}</span>}
      <input
        ref={input}
        type="text"
        value={state.text}
        placeholder="Artista y título"
        spellCheck={false}
        aria-label={takesFocus ? SEARCH_CAPTION : undefined}
        autoFocus={takesFocus}
        onChange={(event) => state.setText(event.target.value)}
      />
    </label>
  );
}

function TemplateField({ state }: { state: ReleaseSearchState }) {
  return (
    <label className="field">
      <span>Plantilla</span>
      <select
        value={state.templateId}
        onChange={(event) => state.setTemplateId(event.target.value)}
      >
        {TEMPLATES.map((t) => (
          <option key={t.id} value={t.id}>
            {t.name}
          </option>
        ))}
      </select>
    </label>
  );
}

// Made on first use: building a segmenter loads the engine's break rules, a long pause at start-up.
let graphemes: Intl.Segmenter | null = null;

/** The first character of a title as the eye sees it, for a tile without its cover. */
function initialOf(title: string): string {
  graphemes ??= new Intl.Segmenter("es", { granularity: "grapheme" });
  const first = graphemes.segment(title.trim())[Symbol.iterator]().next();
  return first.done ? "" : first.value.segment.toLocaleUpperCase("es-ES");
}

function ResultItem({
  result,
  busy,
  onPick,
}: {
  result: SearchResult;
  busy: boolean;
  onPick: () => void;
}) {
  const thumb = artworkUrl(result, SEARCH_THUMB_SIDE);
  // A cover the catalogue's host will not give shows the release's initial, not a broken image.
  const [failed, setFailed] = useState(false);
  return (
    <li>
      <button
        type="button"
        className="md-list-item md-state"
        disabled={busy}
        title={`Importar desde ${result.provider}`}
        onClick={onPick}
      >
        {thumb === null ? (
          <span className="noart" />
        ) : failed ? (
          <span className="noart inicial" aria-hidden="true">
            {initialOf(result.title)}
          </span>
        ) : (
          <img src={thumb} alt="" width={44} height={44} onError={() => setFailed(true)} />
        )}
        <span className="meta">
          <strong>{result.title}</strong>
          <em>{result.artist}</em>
        </span>
      </button>
    </li>
  );
}

function ResultBlock({
  state,
  busy,
  onImport,
}: {
  state: ReleaseSearchState;
  busy: boolean;
  onImport: ReleaseSearchProps["onImport"];
}) {
  const empty = !state.searching && state.text.trim() !== "" && state.results.length === 0;
  return (
    <>
      {state.searching && <p className="muted">Buscando…</p>}
      {state.message !== null && <p className="md-banner warn">{state.message}</p>}
      <ul className="results">
        {state.results.map((result) => (
          <ResultItem
            key={`${result.provider}-${result.providerId}`}
            result={result}
            busy={busy}
            onPick={() => onImport(result, state.templateId)}
          />
        ))}
      </ul>
      {empty && <p className="muted">Sin resultados.</p>}
    </>
  );
}

export function ReleaseSearch({ onImport, busy, enModal = false }: ReleaseSearchProps): ReactNode {
  const state = useReleaseSearch();
  if (enModal) {
    return (
      <div className="search">
        <SearchField state={state} takesFocus />
        <TemplateField state={state} />
        <ResultBlock state={state} busy={busy} onImport={onImport} />
      </div>
    );
  }
  return (
    <>
      <div className="search">
        <SearchField state={state} takesFocus={false} />
        <TemplateField state={state} />
      </div>
      {state.text.trim() !== "" && (
        <ModalDialog
          titulo={SEARCH_CAPTION}
          ancho={SEARCH_DIALOG_WIDTH}
          onClose={() => state.setText("")}
        >
          <div className="search buscador">
            <SearchField state={state} takesFocus />
            <TemplateField state={state} />
            <ResultBlock state={state} busy={busy} onImport={onImport} />
          </div>
        </ModalDialog>
      )}
    </>
  );
}
