import type { Bridge } from "./bridge";
import { EVENT } from "./keys";

/** Events the host sends to the page. */
export const HOST_EVENTS = {
  projectOpenRequested: "project-open-requested",
  closeRequested: "vantile://close-requested",
  dragEnter: "vantile://drag-enter",
  dragOver: "vantile://drag-over",
  dragDrop: "vantile://drag-drop",
  dragLeave: "vantile://drag-leave",
} as const;

export interface DragDropPayload {
  type: "enter" | "over" | "drop" | "leave";
  /** On enter and drop only. */
  paths?: string[];
  /** Physical pixels of the window's inner area. */
  position?: { x: number; y: number };
}

interface EventMessage {
  event: string;
  id: number;
  payload: unknown;
}

export type Unlisten = () => Promise<void>;

/** Listening to host events and emitting to the page's own listeners. */
export class HostEvents {
  constructor(private readonly bridge: Bridge) {}

  async listen<T = unknown>(event: string, handler: (payload: T) => void): Promise<Unlisten> {
    const ipc = this.bridge.ipc;
    const handlerId = ipc.callback((message) => handler((message as EventMessage).payload as T));
    let eventId: number;
    try {
      eventId = await this.bridge.call<number>(EVENT.listen, {
        event,
        target: { kind: "Any" },
        handler: handlerId,
      });
    } catch (err) {
      ipc.unregisterCallback(handlerId);
      throw err;
    }
    let done = false;
    return async () => {
      if (done) return;
      done = true;
      ipc.unregisterCallback(handlerId);
      await this.bridge.call(EVENT.unlisten, { event, eventId });
    };
  }

  async emit(event: string, payload: unknown = null): Promise<void> {
    await this.bridge.call(EVENT.emit, { event, payload });
  }
}
