// The shortcuts that hold on every screen: saving, undo and redo, Escape and playback. The
// editing rules live beside the operations they build, so the welcome screen's first script
// goes without them.
import type { MergeKey } from "../history";
import type { Artboard, Id, Operation, Project } from "../model";
import type { LatestDocument } from "./latestDocument";

export interface EditorShortcutsOptions {
  readonly project: Project | null;
  readonly artboard: Artboard | null;
  readonly selection: readonly Id[];
  select(id: Id | null): void;
  onSelection(ids: readonly Id[]): void;
  edit(op: Operation, mergeKey?: MergeKey): unknown;
  undo(): unknown;
  redo(): unknown;
  save(): unknown;
  saveAs(): unknown;
  togglePlay(): void;
}

/** Where the key press lands, as far as the shortcuts care. */
export type KeyFocus =
  /** A form control (field, slider, check box, list, editable text): every key is its own. */
  | "field"
  /** Anything inside a modal dialog, over the canvas: keys without Cmd or Ctrl are its own. */
  | "dialog"
  | "none";

export interface EditorKey {
  readonly key: string;
  readonly shiftKey: boolean;
  readonly ctrlKey: boolean;
  readonly metaKey: boolean;
  readonly focus: KeyFocus;
  preventDefault(): void;
}

/** The editing rules: `handleEditingKey`, handed in where its chunk has loaded. */
export type EditingKeyHandler = (
  event: EditorKey,
  options: EditorShortcutsOptions,
  latest?: LatestDocument,
) => boolean;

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

/** One key press: the keys of every screen first, then the editing rules once they are handed in. */
export function handleKey(
  event: EditorKey,
  options: EditorShortcutsOptions,
  editingKeys: EditingKeyHandler | null,
  latest?: LatestDocument,
): boolean {
  return handleWindowKey(event, options, latest) ?? editingKeys?.(event, options, latest) ?? false;
}
