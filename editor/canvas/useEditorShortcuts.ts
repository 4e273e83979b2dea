import { useEffect, useLayoutEffect, useRef } from "react";
import type { EditingKeyHandler, EditorShortcutsOptions, KeyFocus } from "./shortcuts";
import { LatestDocument } from "./latestDocument";
import { handleKey } from "./windowKeys";

// Form controls keep every key; a button or link does not, so the shortcuts work after a click
// on a panel's button.
const FIELD_SELECTOR = "input, textarea, select";
const DIALOG_SELECTOR = "dialog, [role='dialog'], [role='alertdialog'], [aria-modal='true']";

/** Classifies the target of a key press. */
export function keyFocusOf(target: EventTarget | null): KeyFocus {
  if (!(target instanceof Element)) return "none";
  if (target instanceof HTMLElement && target.isContentEditable) return "field";
  if (target.closest(FIELD_SELECTOR)) return "field";
  if (target.closest(DIALOG_SELECTOR)) return "dialog";
  return "none";
}

/**
 * Installs the editor's keyboard handler on the window for as long as the caller is mounted;
 * the editing rules take part once they are handed in (`handleEditingKey`).
 */
export function useEditorShortcuts(
  options: EditorShortcutsOptions,
  editingKeys: EditingKeyHandler | null,
): void {
  const latest = useRef({ options, editingKeys });
  useLayoutEffect(() => {
    latest.current = { options, editingKeys };
  });
  useEffect(() => {
    const documents = new LatestDocument();
    const onKey = (event: KeyboardEvent) => {
      if (event.defaultPrevented || event.isComposing) return;
      const key = {
        key: event.key,
        shiftKey: event.shiftKey,
        ctrlKey: event.ctrlKey,
        metaKey: event.metaKey,
        focus: keyFocusOf(event.target),
        preventDefault: () => event.preventDefault(),
      };
      handleKey(key, latest.current.options, latest.current.editingKeys, documents);
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);
}
