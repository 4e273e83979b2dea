import { useCallback, useEffect, useRef, useState } from "react";
import { useConfirm, type DriveSessionApi } from "../../shell";
import type { DriveListItem } from "../driveSync";

export interface DriveListState {
  /** Null until the first answer. */
  items: readonly DriveListItem[] | null;
  /** The last listing failure; it stays until the list is built anew. */
  failure: string | null;
  /** Asks to move one entry to the Drive trash, and drops it from the list once confirmed. */
  askToTrash: (item: DriveListItem) => void;
}

const failureText = (failure: unknown): string =>
  failure instanceof Error ? failure.message : String(failure);

/**
 * The Drive projects of the signed-in account, asked for again when the sign-in changes and
 * after each action of the session ends (`busy` falling back to false).
 */
export function useDriveList(drive: DriveSessionApi, busy: boolean): DriveListState {
  const [items, setItems] = useState<readonly DriveListItem[] | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const latest = useRef(0);
  const { signedIn, listProjects, deleteFile } = drive;
  const confirm = useConfirm();

  const load = useCallback(() => {
    const request = ++latest.current;
    listProjects().then(
      (list) => {
        if (latest.current === request) setItems(list);
      },
      (error: unknown) => {
        if (latest.current === request) setFailure(failureText(error));
      },
    );
    return request;
  }, [listProjects]);

  useEffect(() => {
    setItems(null);
    if (!signedIn) {
      latest.current++;
      return;
    }
    const request = load();
    return () => {
      // An answer for a list that is gone, or overtaken by a newer request, is dropped.
      if (latest.current === request) latest.current++;
    };
  }, [signedIn, load]);

  // Another action may have changed what Drive holds: the list shown stays until the answer.
  const wasBusy = useRef(busy);
  useEffect(() => {
    if (wasBusy.current && !busy && signedIn) load();
    wasBusy.current = busy;
  }, [busy, signedIn, load]);

  const askToTrash = useCallback(
    (item: DriveListItem) => {
      void confirm({
        titulo: `¿Eliminar «${item.name}» de Drive?`,
        detalle:
          "Se manda a la papelera de Google Drive, donde puedes recuperarlo durante 30 días. La copia de este equipo no se borra, así que si vuelves a abrirlo con la sesión iniciada se subirá de nuevo.",
        confirmar: "Eliminar de Drive",
        peligro: true,
      }).then(async (yes) => {
        if (!yes) return;
        await deleteFile(item.fileId);
        setItems((list) => list?.filter((i) => i.fileId !== item.fileId) ?? list);
      });
    },
    [confirm, deleteFile],
  );

  return { items, failure, askToTrash };
}
