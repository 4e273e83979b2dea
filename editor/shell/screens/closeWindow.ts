import type { SessionApi } from "../session";

/** How long a close waits for a running upload before the window goes anyway. */
export const CLOSE_UPLOAD_WAIT_MS = 20_000;

export interface ClosingSession {
  readonly drive: Pick<SessionApi["drive"], "status" | "flush">;
  /** Writes the history entry held back for merging, when there is one. */
  readonly flushPending: () => Promise<void>;
}

function within(work: Promise<unknown>, ms: number): Promise<void> {
  return new Promise((resolve) => {
    const timer = setTimeout(resolve, ms);
    const done = () => {
      clearTimeout(timer);
      resolve();
    };
    work.then(done, done);
  });
}

/**
 * The window's close request: the newest edit reaches the workspace first; a pending or
 * running upload is waited for, but never forever; then the window goes whatever happened.
 */
export async function closeWindow(
  session: ClosingSession,
  destroy: () => Promise<void>,
  waitMs = CLOSE_UPLOAD_WAIT_MS,
): Promise<void> {
  const kind = session.drive.status?.kind;
  await within(session.flushPending(), waitMs);
  if (kind === "pending" || kind === "uploading") await within(session.drive.flush(), waitMs);
  await destroy().catch(() => {});
}
