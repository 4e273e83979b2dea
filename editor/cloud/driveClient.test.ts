import { describe, expect, it } from "vitest";
import {
  createAppFolder,
  createProjectFile,
  downloadDriveFile,
  driveFileName,
  driveRequest,
  findAppFolder,
  findProjectFile,
  getAccountInfo,
  getDriveFile,
  listFolder,
  parseDriveFile,
  trashDriveFile,
  updateProjectFile,
  uploadProject,
} from "./driveClient";
import type { DriveAuth, PortRequest, PortResponse } from "./driveTypes";
import { AuthRequiredError, DriveConflictError, DriveError, DriveOfflineError } from "./errors";
import { signedIn } from "./testing/fakeGoogle";

const enc = (s: string) => new TextEncoder().encode(s);
const dec = (b: Uint8Array | string | undefined) =>
  typeof b === "string" ? b : new TextDecoder().decode(b);
const FILE = { id: "f1", name: "a.vantile", modifiedTime: "2026-01-01T00:00:00.000Z" };

/** A port that records each request and answers with the given body. */
function recorder(answer: unknown = FILE) {
  const sent: PortRequest[] = [];
  const auth: DriveAuth = {
    accessToken: "tok",
    http: async (req) => {
      sent.push(req);
      return { status: 200, headers: {}, body: enc(JSON.stringify(answer)) };
    },
  };
  return { sent, auth };
}

const API = "https://www.googleapis.com/drive/v3";
const UPLOAD = "https://www.googleapis.com/upload/drive/v3";
const FIELDS = "id,name,headRevisionId,modifiedTime,trashed,size";
const LIST_FIELDS = "fields=files%28id%2Cname%2CheadRevisionId%2CmodifiedTime%2Ctrashed%2Csize%29";

describe("requests", () => {
  it.each<[string, (auth: DriveAuth) => Promise<unknown>, string, string]>([
    [
      "about",
      (a) => getAccountInfo(a),
      "GET",
      `${API}/about?fields=user(displayName,emailAddress,photoLink)`,
    ],
    [
      "app folder lookup",
      (a) => findAppFolder(a),
      "GET",
      `${API}/files?q=name%3D%27Vantile%27+and+mimeType%3D%27application%2Fvnd.google-apps.folder%27+and+trashed%3Dfalse&spaces=drive&${LIST_FIELDS}&pageSize=10`,
    ],
    [
      "folder listing",
      (a) => listFolder(a, "fo'l\\d"),
      "GET",
      `${API}/files?q=%27fo%5C%27l%5C%5Cd%27+in+parents+and+trashed%3Dfalse&spaces=drive&${LIST_FIELDS}&orderBy=modifiedTime+desc&pageSize=100`,
    ],
    [
      "project lookup",
      (a) => findProjectFile(a, "it's"),
      "GET",
      `${API}/files?q=appProperties+has+%7B+key%3D%27vantileProjectId%27+and+value%3D%27it%5C%27s%27+%7D+and+trashed%3Dfalse&spaces=drive&${LIST_FIELDS}&pageSize=10`,
    ],
    ["metadata", (a) => getDriveFile(a, "a/b c"), "GET", `${API}/files/a%2Fb%20c?fields=${FIELDS}`],
    ["download", (a) => downloadDriveFile(a, "f1"), "GET", `${API}/files/f1?alt=media`],
  ])("%s", async (_name, call, method, url) => {
    const { sent, auth } = recorder({ files: [], user: {}, ...FILE });
    await call(auth);
    expect(sent).toEqual([{ method, url, headers: { authorization: "Bearer tok" } }]);
  });

  it("sends the folder creation and the trash as compact JSON", async () => {
    const { sent, auth } = recorder();
    await createAppFolder(auth);
    await trashDriveFile(auth, "f 1");
    expect(sent.map((r) => [r.method, r.url, r.headers, dec(r.body)])).toEqual([
      [
        "POST",
        `${API}/files?fields=${FIELDS}`,
        { "content-type": "application/json", authorization: "Bearer tok" },
        '{"name":"Vantile","mimeType":"application/vnd.google-apps.folder"}',
      ],
      [
        "PATCH",
        `${API}/files/f%201?fields=${FIELDS}`,
        { "content-type": "application/json", authorization: "Bearer tok" },
        '{"trashed":true}',
      ],
    ]);
  });

  it("writes multipart bodies byte for byte, the content untouched", async () => {
    const { sent, auth } = recorder();
    const content = new Uint8Array([0x50, 0x4b, 0x03, 0x04, 0x00, 0xff, 0x0d, 0x0a]);
    await createProjectFile(auth, "Portada ñ.vantile", "p1", "fold", content);
    await updateProjectFile(auth, "f1", content, "Otra.vantile");
    const B = "vantile-multipart-boundary";
    const expected = (meta: string) => {
      const head = enc(
        `--${B}\r\ncontent-type: application/json; charset=UTF-8\r\n\r\n${meta}\r\n--${B}\r\ncontent-type: application/vnd.vantile.project+zip\r\n\r\n`,
      );
      const tail = enc(`\r\n--${B}--\r\n`);
      return new Uint8Array([...head, ...content, ...tail]);
    };
    expect(sent[0]!.method).toBe("POST");
    expect(sent[0]!.url).toBe(`${UPLOAD}/files?uploadType=multipart&fields=${FIELDS}`);
    expect(sent[0]!.headers["content-type"]).toBe(`multipart/related; boundary=${B}`);
    expect(sent[0]!.body).toEqual(
      expected(
        '{"name":"Portada ñ.vantile","parents":["fold"],"mimeType":"application/vnd.vantile.project+zip","appProperties":{"vantileProjectId":"p1"}}',
      ),
    );
    expect(sent[1]!.method).toBe("PATCH");
    expect(sent[1]!.url).toBe(`${UPLOAD}/files/f1?uploadType=multipart&fields=${FIELDS}`);
    expect(sent[1]!.body).toEqual(expected('{"name":"Otra.vantile"}'));
  });
});

describe("answers", () => {
  const answering = (res: PortResponse | Error): DriveAuth => ({
    accessToken: "t",
    http: async () => {
      if (res instanceof Error) throw res;
      return res;
    },
  });
  const body = (o: unknown) => enc(JSON.stringify(o));

  it("turns failures into the four error classes", async () => {
    const fail = (res: PortResponse | Error) =>
      driveRequest(answering(res), { method: "GET", url: API, headers: {} }).then(
        () => {
          throw new Error("no failure");
        },
        (e: unknown) => e as Error & { status?: number; reason?: string; cause?: unknown },
      );
    const cause = new Error("sin red");
    const offline = await fail(cause);
    expect(offline).toBeInstanceOf(DriveOfflineError);
    expect(offline.cause).toBe(cause);

    const expired = await fail({
      status: 401,
      headers: {},
      body: body({ error: { message: "Invalid Credentials", errors: [{ reason: "authError" }] } }),
    });
    expect(expired).toBeInstanceOf(AuthRequiredError);
    expect(expired.message).toBe("Hace falta iniciar sesión de nuevo: authError");
    expect((await fail({ status: 401, headers: {}, body: enc("") })).message).toBe(
      "Hace falta iniciar sesión de nuevo: desconocido",
    );

    const missing = await fail({
      status: 404,
      headers: {},
      body: body({ error: { message: "File not found: x.", errors: [{ reason: "notFound" }] } }),
    });
    expect(missing).toBeInstanceOf(DriveError);
    expect([missing.message, missing.status, missing.reason]).toEqual([
      "File not found: x.",
      404,
      "notFound",
    ]);
    const broken = await fail({ status: 502, headers: {}, body: enc("<html>") });
    expect([broken.message, broken.status, broken.reason]).toEqual([
      "Drive respondió 502",
      502,
      "desconocido",
    ]);
  });

  it("reads files with their defaults and refuses one without an id", () => {
    expect(parseDriveFile({ id: "x", size: "1234", trashed: "true" })).toEqual({
      id: "x",
      name: "",
      headRevisionId: null,
      modifiedTime: "1970-01-01T00:00:00.000Z",
      trashed: false,
      size: 1234,
    });
    expect(parseDriveFile({ id: "x" }).size).toBeNull();
    expect(() => parseDriveFile({ name: "sin id" })).toThrow(
      expect.objectContaining({
        message: "Drive devolvió un fichero sin id",
        status: 200,
        reason: "sin_id",
      }),
    );
  });

  it("gives the account's name and address, empty texts as null", async () => {
    const auth = answering({
      status: 200,
      headers: {},
      body: body({ user: { displayName: "", emailAddress: "a@b.es" } }),
    });
    expect(await getAccountInfo(auth)).toEqual({
      displayName: null,
      emailAddress: "a@b.es",
      photoLink: null,
    });
    const none = answering({ status: 200, headers: {}, body: body({}) });
    expect(await getAccountInfo(none)).toEqual({
      displayName: null,
      emailAddress: null,
      photoLink: null,
    });
  });
});

describe("driveFileName", () => {
  it.each([
    ["  a/b:c  ", "a-b-c.vantile"],
    ['x\\*?"<>|y', "x-------y.vantile"],
    ["   ", "Sin título.vantile"],
    [null, "Sin título.vantile"],
    ["n".repeat(200), `${"n".repeat(120)}.vantile`],
  ])("%j gives %s", (name, expected) => {
    expect(driveFileName(name)).toBe(expected);
  });
});

describe("uploadProject against Drive", () => {
  const bytes = enc("PK-uno");
  const base = { folderId: "", projectId: "proyecto00000001", name: "Uno.vantile", content: bytes };

  it("creates, then updates only while the revision is the one last seen", async () => {
    const s = await signedIn();
    const auth = await s.account.session();
    const folderId = await s.account.folder();
    const created = await uploadProject(auth, { ...base, folderId, remote: null });
    const stored = s.google.files.get(created.id)!;
    expect(stored.parents).toEqual([folderId]);
    expect(stored.appProperties).toEqual({ vantileProjectId: "proyecto00000001" });
    expect(dec(stored.content)).toBe("PK-uno");

    const remote = {
      fileId: created.id,
      headRevisionId: created.headRevisionId,
      modifiedTime: created.modifiedTime,
    };
    const updated = await uploadProject(auth, { ...base, folderId, remote, name: "Dos.vantile" });
    expect(updated.name).toBe("Dos.vantile");

    s.google.changeElsewhere(created.id);
    const stale = { ...remote, headRevisionId: updated.headRevisionId };
    const conflict = await uploadProject(auth, { ...base, folderId, remote: stale }).catch(
      (e: unknown) => e,
    );
    expect(conflict).toBeInstanceOf(DriveConflictError);
    expect((conflict as DriveConflictError).message).toBe(
      `El proyecto ${created.id} cambió en Drive: se esperaba la revisión ${updated.headRevisionId} y hay ${s.google.files.get(created.id)!.headRevisionId}`,
    );
    expect(dec(s.google.files.get(created.id)!.content)).toBe("otro equipo"); // untouched

    // Forced: the other version is overwritten without a look.
    await uploadProject(auth, { ...base, folderId, remote: stale, force: true });
    expect(dec(s.google.files.get(created.id)!.content)).toBe("PK-uno");
  });

  it("finds an unrecorded file with the project's id as a conflict, and creates anew when trashed", async () => {
    const s = await signedIn();
    const auth = await s.account.session();
    const folderId = await s.account.folder();
    const first = await uploadProject(auth, { ...base, folderId, remote: null });
    const again = await uploadProject(auth, { ...base, folderId, remote: null }).catch(
      (e: unknown) => e,
    );
    expect(again).toBeInstanceOf(DriveConflictError);
    expect((again as DriveConflictError).expectedRevision).toBeNull();
    expect((again as DriveConflictError).message).toContain("se esperaba la revisión (ninguna)");

    await trashDriveFile(auth, first.id);
    const remote = {
      fileId: first.id,
      headRevisionId: first.headRevisionId,
      modifiedTime: first.modifiedTime,
    };
    const fresh = await uploadProject(auth, { ...base, folderId, remote });
    expect(fresh.id).not.toBe(first.id);
    expect(s.google.files.get(first.id)!.trashed).toBe(true);
  });

  it("lists only the newest 100 files of the folder", async () => {
    const s = await signedIn();
    const auth = await s.account.session();
    const folderId = await s.account.folder();
    for (let i = 0; i < 150; i++) {
      await createProjectFile(auth, `p${i}.vantile`, `id${i}`, folderId, bytes);
    }
    const listed = await listFolder(auth, folderId);
    expect(listed).toHaveLength(100);
    expect(listed[0]!.name).toBe("p149.vantile");
    expect(listed[99]!.name).toBe("p50.vantile");
  });
});
