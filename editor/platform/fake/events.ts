// Application events: the page's listeners and what the host sends them.
import { EVENT } from "../keys";
import { numberArg, stringArg, type FakeHost, type Handlers } from "./support";

export class FakeEvents {
  private readonly listeners = new Map<number, { event: string; handler: number }>();

  handlers(host: FakeHost): Handlers {
    return {
      [EVENT.listen]: (args) => {
        const id = host.newId();
        this.listeners.set(id, {
          event: stringArg(args, "event", "listen"),
          handler: numberArg(args, "handler", "listen"),
        });
        return id;
      },
      [EVENT.unlisten]: (args) => {
        this.listeners.delete(numberArg(args, "eventId", "unlisten"));
        return null;
      },
      [EVENT.emit]: (args) => {
        this.emit(host, stringArg(args, "event", "emit"), args.payload ?? null);
        return null;
      },
    };
  }

  /** Sends an event to every listener of the page. */
  emit(host: FakeHost, event: string, payload: unknown): void {
    for (const [id, l] of [...this.listeners]) {
      if (l.event === event) host.__dispatch(l.handler, { event, id, payload });
    }
  }

  count(event: string): number {
    return [...this.listeners.values()].filter((l) => l.event === event).length;
  }
}
