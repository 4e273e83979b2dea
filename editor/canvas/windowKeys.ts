// The shortcuts that hold on every screen: saving, undo and redo, Escape and playback. The
// editing rules live beside the operations they build, so the welcome screen's first script
// goes without them.
import type { LatestDocument } from "./latestDocument";
import type { EditorKey, EditorShortcutsOptions } from "./shortcuts";

/** The key as the rules compare it: letters in lower case. */
export const keyName = (event: EditorKey): string =>
  event.key.length === 1 ? event.key.toLowerCase() : event.key;

/**
 * Handles one key press with the rules of every screen: whether a rule took it, or null when
 * only an editing rule can.
 */
export function handleWindowKey(
  event: EditorKey,
  options: EditorShortcutsOptions,
  latest?: LatestDocument,
): boolean | null {
  if (event.focus === "field") return false;
  const cmd = event.ctrlKey || event.metaKey;
  // A dialog closes on Escape and its buttons take the other keys without Cmd or Ctrl.
  if (!cmd && event.focus === "dialog") return false;
  const key = keyName(event);

  if (cmd && key === "s") {
    event.preventDefault();
    void (event.shiftKey ? options.saveAs() : options.save());
    return true;
  }
  if (cmd && key === "z") {
    event.preventDefault();
    latest?.forget();
    void (event.shiftKey ? options.redo() : options.undo());
    return true;
  }
  if (key === "Escape") {
    options.select(null);
    return true;
  }
  if (key === " " && !cmd) {
    event.preventDefault();
    options.togglePlay();
    return true;
  }
  return null;
}
