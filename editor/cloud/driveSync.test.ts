import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { unzipSync } from "fflate";
import {
  MemoryWorkspaceStore,
  ProjectSession,
  stageInflatedHistory,
  type StagedHistory,
} from "../history";
import { InflatingStore } from "../history/testing";
import { createProject, pickProjectFields } from "../model";
import { packProject, unpackProject } from "../project";
import { createProjectFile } from "./driveClient";
import { DriveConflictError } from "./errors";
import {
  DriveSync,
  conflictCopyName,
  conflictInfo,
  listDriveProjects,
  openDriveProject,
} from "./driveSync";
import { badgeForStatus, noticeForStatus } from "./notices";
import { signedIn, type FakeDriveFile } from "./testing/fakeGoogle";
import type { SyncStatus } from "./uploadQueue";

const T0 = Date.parse("2026-12-16T10:00:00.000Z");
const PROJECT_ID = "proyecto00000001";
const dec = (b: Uint8Array) => new TextDecoder().decode(b);

async function newSession(name: string | null = "Portada") {
  const project = { ...createProject({ name: name ?? undefined }), id: PROJECT_ID };
  return ProjectSession.start(project, {
    store: new MemoryWorkspaceStore(),
    appVersion: "0.1.3",
    packProject: (b) => packProject(b),
  });
}

async function rename(session: ProjectSession, name: string) {
  const before = pickProjectFields(session.project);
  await session.edit({ type: "project.update", before, after: { ...before, name } });
}

async function setup(name: string | null = "Portada") {
  const s = await signedIn();
  const session = await newSession(name);
  const statuses: SyncStatus[] = [];
  const attach = (onto = session) =>
    DriveSync.attach(onto, s.account, s.host.memoria, { onStatus: (st) => statuses.push(st) });
  return { ...s, session, statuses, attach };
}

const projectFiles = (files: Map<string, FakeDriveFile>) =>
  [...files.values()].filter((f) => f.appProperties.vantileProjectId === PROJECT_ID);

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "Date"] });
  vi.setSystemTime(T0);
});
afterEach(() => {
  vi.useRealTimers();
});

describe("DriveSync", () => {
  it("makes a project a Drive project with its first upload, then checks the revision before each overwrite", async () => {
    const s = await setup();
    const sync = s.attach();
    expect(sync.status.kind).toBe("pending");
    await vi.advanceTimersByTimeAsync(2000);
    expect(sync.status).toEqual({ kind: "synced", at: T0 + 2000 });
    const [file] = projectFiles(s.google.files);
    expect(file!.name).toBe("Portada.vantile");
    const folder = s.google.files.get(file!.parents[0]!)!;
    expect([folder.name, folder.mimeType]).toEqual([
      "Vantile",
      "application/vnd.google-apps.folder",
    ]);
    expect(unpackProject(file!.content).manifest.projectId).toBe(PROJECT_ID);
    expect(s.session.project.storage).toEqual({
      kind: "drive",
      fileId: file!.id,
      headRevisionId: file!.headRevisionId,
      lastSyncedAt: file!.modifiedTime,
    });
    expect(await s.host.memoria.recall(PROJECT_ID)).toEqual({
      fileId: file!.id,
      headRevisionId: file!.headRevisionId,
    });

    s.newRequests();
    await rename(s.session, "Portada final");
    sync.markDirty();
    await vi.advanceTimersByTimeAsync(2000);
    const requests = s.newRequests().map((r) => `${r.method} ${new URL(r.url).pathname}`);
    expect(requests).toEqual([
      `GET /drive/v3/files/${file!.id}`,
      `PATCH /upload/drive/v3/files/${file!.id}`,
    ]);
    expect(s.google.files.get(file!.id)!.name).toBe("Portada final.vantile");
  });

  it("stops at a file changed by another client and settles it by keeping this device's version", async () => {
    const s = await setup();
    const sync = s.attach();
    await vi.advanceTimersByTimeAsync(2000);
    const [file] = projectFiles(s.google.files);
    s.google.changeElsewhere(file!.id);

    sync.markDirty();
    await vi.advanceTimersByTimeAsync(2000);
    expect(sync.status.kind).toBe("conflict");
    const error = (sync.status as { error: DriveConflictError }).error;
    expect(conflictInfo(error)).toEqual({
      fileId: file!.id,
      remoteModifiedAt: file!.modifiedTime,
      expectedRevision: (s.session.project.storage as { headRevisionId: string }).headRevisionId,
      remoteRevision: file!.headRevisionId,
      remoteSize: "otro equipo".length,
    });
    expect(dec(s.google.files.get(file!.id)!.content)).toBe("otro equipo");
    expect(noticeForStatus(sync.status, Date.now()).action).toBe("resolveConflict");

    await sync.resolve({ kind: "keepLocal" });
    expect(unpackProject(s.google.files.get(file!.id)!.content).manifest.projectId).toBe(
      PROJECT_ID,
    );
    expect(sync.status.kind).toBe("conflict"); // until the next run starts
    await vi.advanceTimersByTimeAsync(2000);
    expect(sync.status.kind).toBe("synced");
  });

  it("keeps both: the Drive version untouched, this device's in a new file that takes the name back", async () => {
    const s = await setup();
    const sync = s.attach();
    await vi.advanceTimersByTimeAsync(2000);
    const [original] = projectFiles(s.google.files);
    s.google.changeElsewhere(original!.id);
    sync.markDirty();
    await vi.advanceTimersByTimeAsync(2000);
    const remoteRevision = s.google.files.get(original!.id)!.headRevisionId;

    const copyName = conflictCopyName("Portada", new Date(2026, 2, 3, 9, 5));
    expect(copyName).toBe("Portada (copia de este dispositivo 03-03 09:05)");
    await sync.resolve({ kind: "keepBoth", name: copyName });
    const both = projectFiles(s.google.files);
    expect(both).toHaveLength(2);
    const copy = both.find((f) => f.id !== original!.id)!;
    expect(copy.name).toBe("Portada (copia de este dispositivo 03-03 09-05).vantile");
    expect(s.google.files.get(original!.id)!.headRevisionId).toBe(remoteRevision);
    expect((s.session.project.storage as { fileId: string }).fileId).toBe(copy.id);

    await vi.advanceTimersByTimeAsync(2000);
    expect(sync.status.kind).toBe("synced");
    expect(s.google.files.get(copy.id)!.name).toBe("Portada.vantile");
    expect(dec(s.google.files.get(original!.id)!.content)).toBe("otro equipo");
  });

  it("shows a Drive project as synced before any request, and a vanished file falls back to local", async () => {
    const s = await setup();
    s.session.setLocation({
      kind: "drive",
      fileId: "no-existe",
      headRevisionId: "r1",
      lastSyncedAt: "2026-01-01T00:00:00.000Z",
    });
    const sync = s.attach();
    await vi.advanceTimersByTimeAsync(10_000);
    expect(sync.status).toEqual({ kind: "synced", at: 0 });
    expect(s.newRequests()).toHaveLength(0);
    sync.markDirty();
    await vi.advanceTimersByTimeAsync(2000);
    expect(sync.status).toEqual({ kind: "local", reason: "File not found: no-existe." });
    expect(s.newRequests().at(-1)!.url).toContain("/files/no-existe?");
    await vi.advanceTimersByTimeAsync(120_000);
    expect(s.newRequests()).toHaveLength(0); // not retried
  });

  it("retries while offline and uploads once Google answers again", async () => {
    const s = await setup();
    s.google.offline = true;
    const sync = s.attach();
    await vi.advanceTimersByTimeAsync(2000);
    await vi.advanceTimersByTimeAsync(1000);
    expect(sync.status).toEqual({ kind: "offline", since: T0 + 2000, attempts: 2 });
    expect(noticeForStatus(sync.status, Date.now()).headline).toBe("Reconectando con Drive…");
    await vi.advanceTimersByTimeAsync(2000 + 4000 + 8000 + 16_000 + 32_000);
    expect(noticeForStatus(sync.status, Date.now())).toMatchObject({
      headline: "Sin copia en Drive",
      level: "warning",
    });
    s.google.offline = false;
    await vi.advanceTimersByTimeAsync(60_000);
    expect(sync.status.kind).toBe("synced");
    expect(projectFiles(s.google.files)).toHaveLength(1);
  });

  it("refreshes once and retries when Drive turns down an access token before it expires", async () => {
    const s = await setup();
    const sync = s.attach();
    await vi.advanceTimersByTimeAsync(2000);
    s.newRequests();
    s.google.expireAccessTokens();
    sync.markDirty();
    await vi.advanceTimersByTimeAsync(2000);
    expect(sync.status.kind).toBe("synced");
    const calls = s.newRequests().map((r) => `${r.method} ${new URL(r.url).host}`);
    expect(calls.filter((c) => c === "POST oauth2.googleapis.com")).toHaveLength(1);
  });

  it("turns Drive's 401 into the auth state, and a refresh without an answer into local", async () => {
    const s = await setup();
    const sync = s.attach();
    s.google.revokeAccess();
    await vi.advanceTimersByTimeAsync(2000);
    expect(sync.status.kind).toBe("auth");
    expect(badgeForStatus(sync.status).label).toBe("Sesión de Google caducada");

    s.google.clock += 3_600_000; // the token is now due for a refresh
    s.google.offline = true;
    sync.markDirty();
    await vi.advanceTimersByTimeAsync(2000);
    expect(sync.status).toEqual({ kind: "local", reason: "sin conexión con googleapis.com" });
  });
});

describe("project operations", () => {
  it("opens a Drive project bound to the revision read before the bytes", async () => {
    const s = await setup();
    const auth = await s.account.session();
    const folderId = await s.account.folder();
    const bytes = await s.session.pack();
    const file = await createProjectFile(auth, "Portada.vantile", PROJECT_ID, folderId, bytes);
    const readRevision = file.headRevisionId;

    // Another client writes while the bytes are on their way.
    const plain = s.bridge.http!;
    s.bridge.http = async (req) => {
      const answer = await plain(req);
      if (req.url.endsWith("?alt=media")) s.google.changeElsewhere(file.id, bytes);
      return answer;
    };
    s.newRequests();
    const opened = await openDriveProject(s.account, file.id, {
      memoria: s.host.memoria,
      store: async () => new MemoryWorkspaceStore(),
      appVersion: "0.1.3",
    });
    const order = s.newRequests().map((r) => new URL(r.url).search);
    expect(order).toEqual([
      "?fields=id,name,headRevisionId,modifiedTime,trashed,size",
      "?alt=media",
    ]);
    expect(opened.project.storage).toMatchObject({
      kind: "drive",
      fileId: file.id,
      headRevisionId: readRevision,
    });
    expect(await s.host.memoria.recall(PROJECT_ID)).toEqual({
      fileId: file.id,
      headRevisionId: readRevision,
    });
    s.bridge.http = plain;

    const sync = s.attach(opened);
    await rename(opened, "Cambio aquí");
    sync.markDirty();
    await vi.advanceTimersByTimeAsync(2000);
    expect(sync.status.kind).toBe("conflict");
  });

  it("stages a Drive file's history while the file is read, and nothing of a refused one", async () => {
    const s = await setup();
    await rename(s.session, "Con historia");
    const bytes = await s.session.pack();
    const auth = await s.account.session();
    const folderId = await s.account.folder();
    const file = await createProjectFile(auth, "Portada.vantile", PROJECT_ID, folderId, bytes);
    const store = new InflatingStore();
    const writes = vi.spyOn(store, "write");
    let staged: StagedHistory | null = null;
    const staging = {
      found: vi.fn((_id: string, deflated: Uint8Array, size: number) => {
        staged = stageInflatedHistory(store, deflated, size);
      }),
      stagedAs: async (lines?: Uint8Array) =>
        staged?.size === lines?.length ? staged! : undefined,
      discard: vi.fn(async () => staged?.discard()),
    };
    const options = { memoria: s.host.memoria, store: async () => store, appVersion: "0.1.3" };

    const opened = await openDriveProject(s.account, file.id, { ...options, staging });
    const lines = unzipSync(bytes)["history.ndjson"]!;
    expect(staging.found).toHaveBeenCalledWith(PROJECT_ID, expect.any(Uint8Array), lines.length);
    expect(await store.read("history.ndjson")).toEqual(lines);
    // Written by the store's inflating only, then renamed into place.
    expect(writes.mock.calls.filter(([path]) => path.startsWith("history"))).toEqual([
      ["history.opening.tmp", lines],
    ]);
    expect(opened.project.name).toBe("Con historia");

    s.google.changeElsewhere(file.id, bytes.subarray(0, 100));
    await expect(openDriveProject(s.account, file.id, { ...options, staging })).rejects.toThrow();
    expect(staging.discard).toHaveBeenCalledOnce();
  });

  it("makes one application folder however many lists ask for it at once", async () => {
    const s = await setup();
    await Promise.all([
      listDriveProjects(s.account),
      listDriveProjects(s.account),
      s.account.folder(),
    ]);
    const folders = [...s.google.files.values()].filter((f) => f.name === "Vantile");
    expect(folders).toHaveLength(1);
    expect(await s.env.store.settings()).toEqual({ folderId: folders[0]!.id });
  });

  it("lists only project files, newest first, without their extension", async () => {
    const s = await setup();
    const auth = await s.account.session();
    const folderId = await s.account.folder();
    const bytes = new Uint8Array([1]);
    await createProjectFile(auth, "Uno.vantile", "a", folderId, bytes);
    await createProjectFile(auth, "notas.txt", "b", folderId, bytes);
    await createProjectFile(auth, "DOS.VANTILE", "c", folderId, bytes);
    const list = await listDriveProjects(s.account);
    expect(list.map((i) => [i.name, i.sizeBytes])).toEqual([
      ["DOS", 1],
      ["Uno", 1],
    ]);
  });
});

describe("notices and badges", () => {
  const conflict = new DriveConflictError("f", null, {
    id: "f",
    name: "",
    headRevisionId: null,
    modifiedTime: "",
    trashed: false,
    size: null,
  });
  it.each<[SyncStatus, string, string, string, boolean, string, string]>([
    [
      { kind: "synced", at: 1 },
      "ok",
      "Guardado en Drive",
      "none",
      false,
      "nube-ok",
      "Sincronizado con Drive",
    ],
    [
      { kind: "pending" },
      "info",
      "Cambios sin subir",
      "none",
      false,
      "nube-subiendo",
      "Cambios sin subir",
    ],
    [
      { kind: "uploading" },
      "info",
      "Subiendo a Drive…",
      "none",
      false,
      "nube-subiendo",
      "Subiendo a Drive…",
    ],
    [
      { kind: "offline", since: 0, attempts: 1 },
      "info",
      "Reconectando con Drive…",
      "retryNow",
      false,
      "nube",
      "Sin conexión con Drive",
    ],
    [
      { kind: "offline", since: -60_000, attempts: 9 },
      "warning",
      "Sin copia en Drive",
      "retryNow",
      true,
      "nube",
      "Sin conexión con Drive",
    ],
    [
      { kind: "conflict", error: conflict },
      "danger",
      "Este proyecto cambió en otro dispositivo",
      "resolveConflict",
      true,
      "alerta",
      "Dos versiones distintas",
    ],
    [
      { kind: "auth" },
      "warning",
      "Sesión de Google caducada",
      "signIn",
      true,
      "alerta",
      "Sesión de Google caducada",
    ],
    [
      { kind: "local", reason: "x" },
      "warning",
      "Solo en este dispositivo",
      "signIn",
      true,
      "nube-fuera",
      "Solo en este dispositivo",
    ],
  ])("%j", (status, level, headline, action, persistent, glyph, label) => {
    expect(noticeForStatus(status, 0)).toMatchObject({ level, headline, action, persistent });
    expect(badgeForStatus(status)).toMatchObject({ glyph, label });
  });

  it("names the reason of a local status in its detail", () => {
    expect(
      noticeForStatus({ kind: "local", reason: "no has iniciado sesión en Google" }, 0).detail,
    ).toBe(
      "Este proyecto no se está copiando a Drive (no has iniciado sesión en Google). Si pierdes el dispositivo, pierdes el proyecto.",
    );
  });
});
