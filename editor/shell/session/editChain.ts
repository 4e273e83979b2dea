// The edit chain: each edit runs after the one before, so it is built on the document that
// the last one left.
import type { ProjectSession } from "../../history";
import type { Operation, Project } from "../../model";

export class EditChain {
  /** The end of the chain; it never rejects. */
  private end: Promise<void> = Promise.resolve();

  /** Settles once every step queued so far has run. */
  get idle(): Promise<void> {
    return this.end;
  }

  /** Runs `work` after every earlier step of the chain; the chain itself never fails. */
  run<T>(work: () => Promise<T>): Promise<T> {
    const step = this.end.then(work);
    this.end = step.then(
      () => undefined,
      () => undefined,
    );
    return step;
  }

  /**
   * Builds the operation from the session's document at its turn, then applies it; `taken`
   * runs once the document holds it, before it is written.
   */
  apply(
    session: ProjectSession,
    build: (project: Project) => Operation | null,
    mergeKey?: string | null,
    taken?: () => void,
  ): Promise<boolean> {
    return this.run(async () => {
      const op = build(session.project);
      if (!op) return false;
      await session.edit(op, mergeKey ? { mergeKey } : {}, taken);
      return true;
    });
  }
}
