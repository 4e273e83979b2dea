import type { ReactNode } from "react";
import { formatByteSize, formatDateTime, Icon } from "../../shell";
import type { DriveListItem } from "../driveSync";

/** "<time> · <size>", the size only when Drive gave one. */
export function fileLine(item: DriveListItem): string {
  const time = formatDateTime(item.modifiedAt);
  return item.sizeBytes === null ? time : `${time} · ${formatByteSize(item.sizeBytes)}`;
}

export interface DriveFileListProps {
  items: readonly DriveListItem[];
  busy: boolean;
  onOpen: (item: DriveListItem) => void;
  onTrash: (item: DriveListItem) => void;
  className?: string;
  trashClassName?: string;
}

/** Drive's project files, each opened by a click and trashed by its bin button. */
export function DriveFileList({
  items,
  busy,
  onOpen,
  onTrash,
  className,
  trashClassName,
}: DriveFileListProps): ReactNode {
  return (
    <ul className={className}>
      {items.map((item) => (
        <li key={item.fileId}>
          <button
            type="button"
            className="md-list-item md-state"
            disabled={busy}
            onClick={() => onOpen(item)}
          >
            <span className="meta">
              <strong>{item.name}</strong>
              <em>{fileLine(item)}</em>
            </span>
          </button>
          <button
            type="button"
            className={
              trashClassName
                ? `md-icon-button small md-state ${trashClassName}`
                : "md-icon-button small md-state"
            }
            title="Eliminar de Drive"
            aria-label={`Eliminar «${item.name}» de Drive`}
            disabled={busy}
            onClick={() => onTrash(item)}
          >
            <Icon nombre="papelera" tamano={16} />
          </button>
        </li>
      ))}
    </ul>
  );
}
