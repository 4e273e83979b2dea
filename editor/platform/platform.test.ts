import { BridgeError } from "./bridge";
import { HOST_EVENTS } from "./events";
import { FakeBridge } from "./fake/fakeBridge";
import { decodeReadFiles, type FileRead } from "./fileSystem";
import { FS } from "./keys";
import {
  ALLOWED_SERVICE_KEYS,
  READ_FILES_BOUNDS,
  httpUrlAllowed,
  openerUrlAllowed,
} from "./permissions";
import { createPlatform } from "./services";
import type { UpdateEvent } from "./shellServices";

async function setup(options: ConstructorParameters<typeof FakeBridge>[0] = {}) {
  const bridge = await new FakeBridge(options).prepare();
  return { bridge, platform: createPlatform(bridge) };
}

async function failureOf(run: () => Promise<unknown>): Promise<Error> {
  try {
    await run();
  } catch (err) {
    return err as Error;
  }
  throw new Error("expected a failure");
}

describe("permission list", () => {
  it.each([
    ["plugin:process|exit", false],
    ["plugin:process|restart", true],
    ["plugin:opener|open_path", false],
    ["plugin:window|close", false],
    ["plugin:window|destroy", true],
    ["plugin:fs|read_file", true],
    ["plugin:shell|execute", false],
  ])("%s allowed: %s", async (key, allowed) => {
    const { platform } = await setup();
    const err = await platform.bridge
      .call(key, { url: "https://x.es", path: "", options: {} })
      .then(
        () => null,
        (e: Error) => e,
      );
    if (allowed) expect(err?.message ?? "").not.toMatch(/not allowed by ACL/);
    else expect(err?.message).toBe(`Command ${key} not allowed by ACL`);
  });

  it("refuses every call, the program's own too, from another window or page", async () => {
    for (const options of [{ window: "otra" }, { page: "https://evil.example/" }]) {
      const { platform } = await setup(options);
      await expect(platform.commands.takePendingOpen()).rejects.toThrow(
        "Command take_pending_open not allowed by ACL",
      );
      await expect(platform.shell.restart()).rejects.toThrow(
        "Command plugin:process|restart not allowed by ACL",
      );
    }
  });

  it("fails with the host's message unchanged, as an error that names the call", async () => {
    const { platform } = await setup();
    const err = await failureOf(() => platform.bridge.call("take_pending_opens"));
    expect(err).toBeInstanceOf(BridgeError);
    expect([err.message, (err as BridgeError).key]).toEqual([
      "Command take_pending_opens not found",
      "take_pending_opens",
    ]);
  });

  it("opens only mailto:, tel:, http: and https: addresses", async () => {
    const { bridge, platform } = await setup();
    await platform.shell.openUrl("https://accounts.google.com/o/oauth2/v2/auth?x=1");
    await expect(platform.shell.openUrl("file:///etc/passwd")).rejects.toThrow(
      "Not allowed to open url file:///etc/passwd",
    );
    expect(bridge.openedUrls).toEqual(["https://accounts.google.com/o/oauth2/v2/auth?x=1"]);
  });
});

describe("URL scopes refuse what the host's parser refuses", () => {
  it.each([
    ["https://api.deezer.com/search?q=a", true],
    ["https://is1-ssl.mzstatic.com/image/x.jpg", true],
    ["http://api.deezer.com/search", false],
    ["https://api.deezer.com:8443/search", false],
    ["https://user@api.deezer.com/search", false],
    ["https://api.deezer.com\\@evil.example/", false],
    ["https://api%2edeezer.com/search", false],
    ["https://api.deezer.com./search", false],
    ["https://api.deezer.com/sea rch", false],
    ["https://evilmzstatic.com/x", false],
  ])("HTTP %s: %s", (url, allowed) => {
    expect(httpUrlAllowed(url)).toBe(allowed);
  });

  it.each([
    ["https://accounts.google.com/o/oauth2/v2/auth", true],
    ["mailto:hola@example.com", true],
    ["http:foo", false],
    ["https://user:pw@accounts.google.com/", false],
    ["file:///etc/passwd", false],
  ])("opener %s: %s", (url, allowed) => {
    expect(openerUrlAllowed(url)).toBe(allowed);
  });
});

describe("grant commands and the file-system scope", () => {
  it("grants a project file and its temporary sibling, nothing else in the folder", async () => {
    const { bridge, platform } = await setup();
    await bridge.files.mkdir("/C/Proyectos", true);
    await platform.commands.grantProjectFile("/C/Proyectos/disco.vantile");
    await platform.commands.grantProjectFile("/C/Proyectos/disco.vantile");
    await platform.fs.writeFile("/C/Proyectos/disco.vantile.tmp", Uint8Array.from([1]));
    await platform.fs.rename("/C/Proyectos/disco.vantile.tmp", "/C/Proyectos/disco.vantile");
    expect(await platform.fs.readFile("/C/Proyectos/disco.vantile")).toEqual(Uint8Array.from([1]));
    await expect(platform.fs.readFile("/C/Proyectos/otro.vantile")).rejects.toThrow(
      "forbidden path: /C/Proyectos/otro.vantile",
    );
  });

  it.each([
    ["allow_project_file", "/a/b.VANTILE", null],
    ["allow_project_file", "/a/b.vantile.bak", "No es un archivo .vantile: /a/b.vantile.bak"],
    ["allow_project_file", "vantile", "No es un archivo .vantile: vantile"],
    ["allow_image_file", "/x/foto.JPG", null],
    ["allow_image_file", "/x/a.b.webp", null],
    ["allow_image_file", "/x/.png", "No es una imagen que Vantile sepa leer: /x/.png"],
    ["allow_image_file", "/x/foto", "No es una imagen que Vantile sepa leer: /x/foto"],
    ["allow_export_file", "/x/portada.bmp", "Extensión no permitida para exportar: /x/portada.bmp"],
  ])("%s %s answers %s", async (command, path, message) => {
    const { platform } = await setup();
    const outcome = await platform.bridge.call(command, { path }).then(
      (v) => ({ value: v }),
      (e: Error) => ({ error: e.message }),
    );
    expect(outcome).toEqual(message === null ? { value: null } : { error: message });
  });

  it("refuses a grant without a text path", async () => {
    const { bridge, platform } = await setup();
    for (const args of [{}, { path: 42 }]) {
      await expect(platform.bridge.call("allow_image_file", args)).rejects.toThrow(
        /^argumentos no válidos: /,
      );
    }
    expect(bridge.grants.size).toBe(0);
  });

  it("keeps relative paths inside the local data folder", async () => {
    const { bridge, platform } = await setup();
    const local = { baseDir: "AppLocalData" } as const;
    await platform.fs.mkdir("projects/a", { ...local, recursive: true });
    expect(await platform.fs.exists("projects/a", local)).toBe(true);
    expect(await platform.fs.exists(bridge.appLocalData)).toBe(true);
    for (const path of ["../fuera", "projects/../../x", "/etc/passwd"]) {
      await expect(platform.fs.readFile(path, local)).rejects.toThrow(/^forbidden path: /);
    }
  });

  it("grants what the user picks in a dialog", async () => {
    const { bridge, platform } = await setup();
    await bridge.files.mkdir("/Descargas", true);
    bridge.dialogAnswers.push("/Descargas/nuevo.vantile");
    const path = await platform.dialogs.pickSave({ defaultPath: "nuevo.vantile" });
    await platform.fs.writeFile(path!, Uint8Array.from([7]));
    expect(await bridge.files.read("/Descargas/nuevo.vantile")).toEqual(Uint8Array.from([7]));
  });
});

describe("several files in one call", () => {
  const local = { baseDir: "AppLocalData" } as const;
  const text = (read: FileRead) =>
    read.kind === "file" ? { ...read, bytes: new TextDecoder().decode(read.bytes) } : read;

  async function withFiles() {
    const s = await setup();
    const { bridge, platform } = s;
    await platform.fs.mkdir("projects/a", { ...local, recursive: true });
    for (const [name, body] of [
      ["manifest.json", '{"projectId":"a"}'],
      ["document.json", '{"name":"Disco"}'],
    ]) {
      await platform.fs.writeFile(`projects/a/${name}`, new TextEncoder().encode(body), local);
    }
    await bridge.files.mkdir("/C/fuera", true);
    await bridge.files.write("/C/fuera/dado.vantile", Uint8Array.from([1, 2]), false);
    await bridge.files.write("/C/fuera/otro.vantile", Uint8Array.from([3]), false);
    return s;
  }

  it("answers each path as a read of it alone would, in one call", async () => {
    const { bridge, platform } = await withFiles();
    await platform.commands.grantProjectFile("/C/fuera/dado.vantile");
    const paths = [
      "projects/a/manifest.json",
      "projects/a/falta.json",
      "../fuera",
      "projects/a",
      "/C/fuera/dado.vantile",
      "projects/a/document.json",
    ];
    bridge.calls.length = 0;
    const reads = await platform.fs.readFiles(paths, local);
    expect(bridge.calls.map((c) => c.key)).toEqual([FS.readFiles]);
    const alone = await Promise.all(
      paths.map((p) =>
        platform.fs.readFile(p, local).then(
          (bytes) => ({ kind: "file", bytes: new TextDecoder().decode(bytes), whole: true }),
          (e: Error) => ({ kind: "failed", message: e.message }),
        ),
      ),
    );
    // A missing file is told apart; every other outcome is the single read's.
    expect(reads.map(text)).toEqual(
      alone.map((a, i) => (paths[i] === "projects/a/falta.json" ? { kind: "missing" } : a)),
    );
    expect(reads.map((r) => r.kind)).toEqual([
      "file",
      "missing",
      "failed",
      "failed",
      "failed",
      "file",
    ]);
    expect(reads[2]).toEqual({ kind: "failed", message: "forbidden path: ../fuera" });
    // An absolute path is in the scope only when granted.
    const granted = await platform.fs.readFiles(["/C/fuera/dado.vantile", "/C/fuera/otro.vantile"]);
    expect(granted.map(text)).toEqual([
      { kind: "file", bytes: "\u0001\u0002", whole: true },
      { kind: "failed", message: "forbidden path: /C/fuera/otro.vantile" },
    ]);
  });

  it("gives the first bytes of a file, and splits more paths than one call takes", async () => {
    const { bridge, platform } = await withFiles();
    const [cut, whole] = await platform.fs.readFiles(
      ["projects/a/document.json", "projects/a/manifest.json"],
      { ...local, maxBytes: 10 },
    );
    expect([cut, whole].map(text)).toEqual([
      { kind: "file", bytes: '{"name":"D', whole: false },
      { kind: "file", bytes: '{"projectI', whole: false },
    ]);
    bridge.calls.length = 0;
    const many = Array.from({ length: READ_FILES_BOUNDS.paths + 3 }, (_, i) =>
      i % 2 ? "projects/a/manifest.json" : "projects/a/falta.json",
    );
    const reads = await platform.fs.readFiles(many, local);
    expect(bridge.calls.map((c) => (c.args.paths as string[]).length)).toEqual([
      READ_FILES_BOUNDS.paths,
      3,
    ]);
    expect(reads.map((r) => r.kind)).toEqual(many.map((_, i) => (i % 2 ? "file" : "missing")));
  });

  it.each([
    [{ paths: "a" }, "argumentos no válidos: «paths» debe ser una lista"],
    [{ paths: ["a", 3] }, "argumentos no válidos: «paths» debe ser una lista de textos"],
    [
      { paths: Array.from({ length: READ_FILES_BOUNDS.paths + 1 }, () => "a") },
      `argumentos no válidos: «paths» tiene más de ${READ_FILES_BOUNDS.paths} rutas`,
    ],
    [
      { paths: ["a"], options: { baseDir: "AppLocalData", maxBytes: -1 } },
      "argumentos no válidos: «maxBytes» debe ser un número natural",
    ],
    [
      { paths: ["a"], options: { baseDir: "Home" } },
      "argumentos no válidos: baseDir desconocida: Home",
    ],
  ])("the host refuses %j as a whole", async (args, message) => {
    const { platform } = await setup();
    await expect(platform.bridge.call(FS.readFiles, args)).rejects.toThrow(message);
  });

  const utf8 = (t: string) => [...new TextEncoder().encode(t)];
  it.each([
    ["falta la lista", [1, 2, 3]],
    ["la lista no cabe", [0, 0, 0, 9]],
    ["la lista no es JSON", [...utf8("[{"), 0, 0, 0, 2]],
    ["no hay un resultado por ruta", [...utf8("[]"), 0, 0, 0, 2]],
    ["los bytes no caben", [...utf8('[{"length":5},{"missing":true}]'), 0, 0, 0, 31]],
    ["sobran bytes", [7, ...utf8('[{"missing":true},{"missing":true}]'), 0, 0, 0, 35]],
  ])("refuses a malformed answer: %s", (reason, bytes) => {
    expect(() => decodeReadFiles(FS.readFiles, Uint8Array.from(bytes), 2)).toThrow(
      `respuesta no válida de plugin:fs|read_files: ${reason}`,
    );
  });
});

describe("events, store, updater and HTTP", () => {
  it("delivers host events to listeners until they stop listening", async () => {
    const { bridge, platform } = await setup();
    const seen: unknown[] = [];
    const stop = await platform.events.listen(HOST_EVENTS.dragDrop, (p) => seen.push(p));
    const drop = { type: "drop", paths: ["/a.vantile"], position: { x: 1, y: 2 } };
    bridge.emitHostEvent(HOST_EVENTS.dragDrop, drop);
    bridge.emitHostEvent(HOST_EVENTS.closeRequested);
    await platform.events.emit(HOST_EVENTS.dragDrop, "desde la página");
    await stop();
    await stop();
    bridge.emitHostEvent(HOST_EVENTS.dragDrop, drop);
    expect(seen).toEqual([drop, "desde la página"]);
    expect(bridge.listenerCount(HOST_EVENTS.dragDrop)).toBe(0);
  });

  it("keeps key-value store files, telling a missing key from a stored null", async () => {
    const { platform } = await setup();
    const file = await platform.stores.open("ajustes.json", { autoSave: true });
    expect(await file.get("recorridoVisto")).toBeUndefined();
    await file.set("recorridoVisto", true);
    await file.set("nada", null);
    expect([await file.get("recorridoVisto"), await file.get("nada")]).toEqual([true, null]);
    expect(await file.delete("recorridoVisto")).toBe(true);
    const again = await platform.stores.open("ajustes.json");
    expect(await again.get("recorridoVisto")).toBeUndefined();
  });

  it("reports the updater's events in order", async () => {
    const { bridge, platform } = await setup();
    expect(await platform.shell.checkForUpdate()).toBeNull();
    bridge.update = { version: "0.2.0", body: "Notas", contentLength: 10, chunks: [4, 6] };
    const update = (await platform.shell.checkForUpdate())!;
    expect([update.version, update.body]).toEqual(["0.2.0", "Notas"]);
    const events: UpdateEvent[] = [];
    await update.downloadAndInstall((e) => events.push(e));
    expect(events.map((e) => e.event)).toEqual(["Started", "Progress", "Progress", "Finished"]);
  });

  it("sends a request body and headers and reads the answer", async () => {
    const { platform } = await setup({
      http: (req) => ({
        status: 201,
        headers: [["content-type", "application/json"]],
        body: JSON.stringify({
          method: req.method,
          body: new TextDecoder().decode(req.body!),
          headers: req.headers,
        }),
      }),
    });
    const res = await platform.http.request({
      method: "post",
      url: "https://oauth2.googleapis.com/token",
      headers: { "Content-Type": "application/x-www-form-urlencoded" },
      body: new TextEncoder().encode("a=1"),
    });
    expect(res.status).toBe(201);
    expect(JSON.parse(new TextDecoder().decode(res.body))).toEqual({
      method: "POST",
      body: "a=1",
      headers: [["Content-Type", "application/x-www-form-urlencoded"]],
    });
  });
});

it("holds the 149 keys of the permission list", () => {
  expect(ALLOWED_SERVICE_KEYS.size).toBe(149);
});
