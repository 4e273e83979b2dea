// The recent-projects list as the controller keeps it, and the names already in use.
import type { ProjectSession } from "../../history";
import { UNTITLED_NAME } from "../../model";
import {
  dropRecent,
  pushRecent,
  recentLocationOf,
  unlinkDriveRecents,
  type PlatformHost,
  type RecentEntry,
} from "../../project";
import type { DriveListItem } from "./ports";

export interface RecentsContext {
  readonly host: Pick<PlatformHost, "recents">;
  now(): Date;
  changed(): void;
}

export class RecentList {
  /** The list as last loaded or saved. */
  entries: readonly RecentEntry[] = [];
  /** Whether the stored list has been read (or failed to be). */
  loaded = false;

  constructor(private readonly context: RecentsContext) {}

  /** The stored list, kept unless `ended` says the controller has gone; failures are ignored. */
  async load(ended: () => boolean): Promise<void> {
    try {
      const list = await this.context.host.recents.load();
      if (ended()) return;
      this.entries = list;
    } catch {
      // The list stays empty.
      if (ended()) return;
    }
    this.loaded = true;
    this.context.changed();
  }

  async record(session: ProjectSession): Promise<void> {
    const { host, now } = this.context;
    const project = session.project;
    const entry: RecentEntry = {
      projectId: project.id,
      name: project.name ?? UNTITLED_NAME,
      openedAt: now().toISOString(),
      location: recentLocationOf(project.storage),
    };
    await this.keep(pushRecent(await host.recents.load(), entry));
    this.context.changed();
  }

  /** The open project's entry takes its new name at once, not at the next opening. */
  async rename(session: ProjectSession | null): Promise<void> {
    const project = session?.project;
    if (!project) return;
    const name = project.name ?? UNTITLED_NAME;
    const list = await this.context.host.recents.load();
    if (!list.some((r) => r.projectId === project.id && r.name !== name)) return;
    await this.keep(list.map((r) => (r.projectId === project.id ? { ...r, name } : r)));
    this.context.changed();
  }

  async forget(projectId: string): Promise<void> {
    await this.keep(dropRecent(await this.context.host.recents.load(), projectId));
    this.context.changed();
  }

  /** Every recent of the Drive file becomes a workspace recent. */
  async unlinkDrive(fileId: string): Promise<void> {
    await this.keep(unlinkDriveRecents(await this.context.host.recents.load(), fileId));
  }

  /** The names of the recents, and those of the Drive listing when it answers. */
  async takenNames(listDrive: () => Promise<DriveListItem[]>): Promise<string[]> {
    const names = (await this.context.host.recents.load()).map((r) => r.name);
    try {
      names.push(...(await listDrive()).map((f) => f.name));
    } catch {
      // Without the listing, only the local names count.
    }
    return names;
  }

  private async keep(list: RecentEntry[]): Promise<void> {
    await this.context.host.recents.save(list);
    this.entries = list;
  }
}
