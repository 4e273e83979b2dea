// Dialogs answered from a queue; what the user "picked" is granted, as the host does.
import { DIALOG } from "../keys";
import { optionsOf, type Args, type FakeHost, type Handlers } from "./support";

export class FakeDialogs {
  /** Answers of the next dialogs, in order; an empty queue answers as a cancel. */
  readonly answers: Array<string | null> = [];
  readonly requests: Array<{ kind: "open" | "save"; options: Args }> = [];

  handlers(host: FakeHost): Handlers {
    const answer = (kind: "open" | "save", options: Args): string | null => {
      this.requests.push({ kind, options });
      const picked = this.answers.length > 0 ? this.answers.shift()! : null;
      if (picked !== null) host.grant(picked);
      return picked;
    };
    return {
      [DIALOG.open]: (args) => answer("open", optionsOf(args)),
      [DIALOG.save]: (args) => answer("save", optionsOf(args)),
      [DIALOG.message]: () => "Ok",
    };
  }
}
