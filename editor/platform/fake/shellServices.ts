// The window, process, opener and updater services.
import { OPENER, PROCESS, UPDATER, WINDOW } from "../keys";
import { openerUrlAllowed, refusal } from "../permissions";
import { numberArg, stringArg, type FakeHost, type Handlers } from "./support";

export interface FakeUpdate {
  version: string;
  body?: string | null;
  date?: string | null;
  /** Sizes of the chunks reported while downloading. */
  chunks?: number[];
  contentLength?: number | null;
}

export class FakeShellServices {
  readonly destroyedWindows: string[] = [];
  readonly openedUrls: string[] = [];
  update: FakeUpdate | null = null;
  restarts = 0;

  handlers(host: FakeHost): Handlers {
    return {
      [WINDOW.destroy]: (args) => {
        this.destroyedWindows.push(typeof args.label === "string" ? args.label : "main");
        return null;
      },
      [PROCESS.restart]: () => {
        this.restarts++;
        return null;
      },
      [OPENER.openUrl]: (args) => {
        const url = stringArg(args, "url", "open_url");
        if (!openerUrlAllowed(url)) throw refusal("openerNotAllowed", url);
        this.openedUrls.push(url);
        return null;
      },
      [UPDATER.check]: () =>
        this.update
          ? {
              rid: 1,
              version: this.update.version,
              currentVersion: "0.1.3",
              body: this.update.body ?? null,
              date: this.update.date ?? null,
            }
          : null,
      [UPDATER.downloadAndInstall]: (args) => {
        const channel = numberArg(args, "onEvent", "download_and_install");
        const update = this.update;
        if (!update) throw "no hay ninguna actualización pendiente";
        host.__dispatch(channel, {
          event: "Started",
          data: { contentLength: update.contentLength ?? null },
        });
        for (const chunkLength of update.chunks ?? []) {
          host.__dispatch(channel, { event: "Progress", data: { chunkLength } });
        }
        host.__dispatch(channel, { event: "Finished" });
        return null;
      },
    };
  }
}
