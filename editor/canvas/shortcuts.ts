// The editor's keyboard shortcuts as a plain function of one key press, so that it can be
// tested without a window. `useEditorShortcuts` installs it.
import type { MergeKey } from "../history";
import type { Operation } from "../model";
import { findElement } from "../model";
import { nudgeElementsOp } from "./arrange";
import { duplicateElementOp, nudgeElementOp, reorderElementOp } from "./elementOps";
import { deleteElementOp, deleteElementsOp } from "./gallery";
import { deleteGroupOp, groupOp, selectionGroup, ungroupOp } from "./groups";
import type { LatestDocument } from "./latestDocument";
import { handleKey, keyName } from "./windowKeys";
import type { EditorKey, EditorShortcutsOptions } from "./windowKeys";
import { makeMergeKey } from "./mergeKey";
import { ARROW_DIRECTIONS, NUDGE_STEP } from "./steps";

export type { EditingKeyHandler, EditorKey, EditorShortcutsOptions, KeyFocus } from "./windowKeys";

/** Handles one key press; answers whether a rule took it. */
export function handleEditorKey(
  event: EditorKey,
  options: EditorShortcutsOptions,
  latest?: LatestDocument,
): boolean {
  return handleKey(event, options, handleEditingKey, latest);
}

/** The rules that edit the open project's elements, for a key `handleWindowKey` left. */
export function handleEditingKey(
  event: EditorKey,
  options: EditorShortcutsOptions,
  latest?: LatestDocument,
): boolean {
  const cmd = event.ctrlKey || event.metaKey;
  const key = keyName(event);
  const { selection } = options;
  if (options.project === null || options.artboard === null) return false;
  // Edits are built from the newest document, the keyboard's own edits still on their way
  // included, so that key repeats never build the same step twice.
  const shown = options.project;
  const project = latest?.base(shown) ?? shown;
  const artboard = project.artboards.find((a) => a.id === options.artboard!.id);
  if (artboard === undefined) return false;
  const submit = (op: Operation, mergeKey?: MergeKey): unknown => {
    const result = options.edit(op, mergeKey);
    latest?.submitted(shown, project, op, result);
    return result;
  };

  if (cmd && key === "a") {
    event.preventDefault();
    options.onSelection(
      project.elements.filter((e) => e.type !== "group" && !e.locked).map((e) => e.id),
    );
    return true;
  }
  if (cmd && event.shiftKey && key === "g") {
    event.preventDefault();
    const group = selectionGroup(project, selection);
    const op = group && ungroupOp(project, group.id);
    if (op) void submit(op);
    return true;
  }
  if (cmd && key === "g") {
    event.preventDefault();
    if (selectionGroup(project, selection) !== null) return true;
    const made = groupOp(project, selection);
    if (made) void submit(made.op);
    return true;
  }
  const isDelete = key === "Delete" || key === "Backspace";
  const arrow = Object.hasOwn(ARROW_DIRECTIONS, key) ? ARROW_DIRECTIONS[key]! : null;
  const step = NUDGE_STEP * (event.shiftKey ? 10 : 1);

  if (selection.length >= 2) {
    if (isDelete) {
      event.preventDefault();
      const group = selectionGroup(project, selection);
      const op = group ? deleteGroupOp(project, group.id) : deleteElementsOp(project, selection);
      if (op) {
        options.onSelection([]);
        void submit(op);
      }
      return true;
    }
    if (arrow) {
      event.preventDefault();
      const op = nudgeElementsOp(project, artboard, selection, arrow.x * step, arrow.y * step);
      if (op) submit(op, makeMergeKey("nudge", selection));
      return true;
    }
    return false;
  }
  if (selection.length !== 1) return false;
  const id = selection[0]!;
  const element = findElement(project, id);
  if (element === undefined) return false;

  if (isDelete) {
    event.preventDefault();
    const op = deleteElementOp(project, id);
    if (op) {
      options.onSelection([]);
      void submit(op);
    }
    return true;
  }
  if (cmd && key === "d") {
    event.preventDefault();
    const made = duplicateElementOp(project, id);
    if (made) {
      void Promise.resolve(submit(made.op)).then(() => options.select(made.id));
    }
    return true;
  }
  if (key === "]" || key === "[") {
    event.preventDefault();
    const place = key === "]" ? (cmd ? "front" : "forward") : cmd ? "back" : "backward";
    const op = reorderElementOp(project, id, place);
    if (op) void submit(op);
    return true;
  }
  if (arrow) {
    event.preventDefault();
    const op = nudgeElementOp(project, artboard, element, arrow.x * step, arrow.y * step);
    submit(op, makeMergeKey("nudge", id));
    return true;
  }
  return false;
}
