import type { Bridge } from "./bridge";
import { DIALOG } from "./keys";

export interface DialogFilter {
  name: string;
  /** Without the dot. */
  extensions: string[];
}

export interface OpenDialogOptions {
  title?: string;
  filters?: DialogFilter[];
  directory?: boolean;
  multiple?: boolean;
  defaultPath?: string;
}

export interface SaveDialogOptions {
  title?: string;
  filters?: DialogFilter[];
  defaultPath?: string;
}

function onePath(value: unknown): string | null {
  if (typeof value === "string") return value;
  if (Array.isArray(value) && typeof value[0] === "string") return value[0];
  return null;
}

/** The shell's open, save and folder dialogs; each grants the picked path itself. */
export class Dialogs {
  constructor(private readonly bridge: Bridge) {}

  /** One file or folder (never several); null when the user cancels. */
  async pickOne(options: Omit<OpenDialogOptions, "multiple">): Promise<string | null> {
    const chosen = await this.bridge.call(DIALOG.open, {
      options: { directory: false, ...options, multiple: false },
    });
    return onePath(chosen);
  }

  async pickSave(options: SaveDialogOptions): Promise<string | null> {
    return onePath(await this.bridge.call(DIALOG.save, { options }));
  }
}
