// The newest document as the keyboard's own edits leave it. The session applies edits one after
// another and the interface sees each result a little later, so key repeats that arrive in
// between would be built from a document that lacks the previous step and repeat it.
import type { Operation, Project } from "../model";
import { applyOperation } from "../model";

/** How long after its edit settles a locally applied document still stands in for the props. */
const SETTLE_GRACE_MS = 250;

export class LatestDocument {
  private doc: Project | null = null;
  private basis: Project | null = null;
  private pending = 0;
  private settledAt = 0;

  constructor(private readonly now: () => number = () => performance.now()) {}

  /** The document to build the next edit from, given the newest one the interface holds. */
  base(project: Project): Project {
    if (this.doc !== null) {
      // Until the interface shows a newer document, its own copy holds what was submitted;
      // after a short grace a still-unchanged document means the edit did not land.
      const waiting = this.pending > 0;
      const unseen = project === this.basis && this.now() - this.settledAt < SETTLE_GRACE_MS;
      if (waiting || unseen) return this.doc;
      this.doc = null;
    }
    return project;
  }

  /** Drops the keyboard's copy: an undo or redo makes it wrong, whatever the interface shows. */
  forget(): void {
    this.doc = null;
    this.basis = null;
  }

  /**
   * Records an edit built from `base` (what `base(shown)` answered) and handed over, with what
   * `edit` returned.
   */
  submitted(shown: Project, base: Project, op: Operation, result: unknown): void {
    let next: Project;
    try {
      next = applyOperation(base, op);
    } catch {
      this.doc = null;
      return;
    }
    this.doc = next;
    this.basis = shown;
    this.settledAt = this.now();
    if (result instanceof Promise) {
      this.pending++;
      const settle = () => {
        this.pending--;
        this.settledAt = this.now();
      };
      result.then(settle, settle);
    }
  }
}
