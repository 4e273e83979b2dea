import { createProject, type Project } from "../../model";
import { createPlatform } from "../../platform";
import { FakeBridge } from "../../platform/testing";
import { createImageStore } from "../../render";
import { loadSkia } from "../../skia";
import { DesktopHost } from "./desktopHost";
import type { ExportPlanShape, ExportTools } from "./exportToFolder";
import { createFetchJson } from "./fetchJson";

const PATH = "/home/ana/Proyectos/disco.vantile";
const enc = (s: string) => new TextEncoder().encode(s);

async function setup(options: { http?: FakeBridge["http"] } = {}) {
  const bridge = await new FakeBridge({ http: options.http }).prepare();
  await bridge.files.mkdir("/home/ana/Proyectos", true);
  const images = createImageStore();
  const host = new DesktopHost({
    platform: createPlatform(bridge),
    images,
    objectUrl: (b, t) => `blob:${t}:${b.length}`,
  });
  return { bridge, host, images };
}

describe("DesktopHost dialogs", () => {
  it.each([
    ["Portada 2024", "Portada 2024.vantile"],
    ["Sin título", "Sin título.vantile"],
  ])("offers %s as %s in the save dialog, with the project filter", async (name, file) => {
    const { bridge, host } = await setup();
    bridge.dialogAnswers.push("/home/ana/x.vantile");
    expect(await host.pickSaveLocation(name)).toBe("/home/ana/x.vantile");
    expect(bridge.dialogRequests).toEqual([
      {
        kind: "save",
        options: {
          filters: [{ name: "Proyecto Vantile", extensions: ["vantile"] }],
          defaultPath: file,
        },
      },
    ]);
  });

  it("opens one project or image file, null when cancelled", async () => {
    const { bridge, host } = await setup();
    expect(await host.pickProjectFile()).toBeNull();
    bridge.dialogAnswers.push("/tmp/foto.png");
    expect(await host.pickImageFile()).toBe("/tmp/foto.png");
    expect(bridge.dialogRequests.map((r) => r.options)).toEqual([
      {
        filters: [{ name: "Proyecto Vantile", extensions: ["vantile"] }],
        directory: false,
        multiple: false,
      },
      {
        filters: [{ name: "Imágenes", extensions: ["png", "jpg", "jpeg", "webp", "gif"] }],
        directory: false,
        multiple: false,
      },
    ]);
  });
});

describe("DesktopHost project files", () => {
  it("writes over an existing file through <path>.tmp and leaves only the new file", async () => {
    const { bridge, host } = await setup();
    await bridge.files.write(PATH, enc("viejo"), false);
    await host.writeProjectFile(PATH, enc("nuevo"));
    expect(await bridge.files.read(PATH)).toEqual(enc("nuevo"));
    expect(await bridge.files.kind(`${PATH}.tmp`)).toBeNull();
    expect(bridge.callsTo("plugin:fs|write_file").map((c) => c.args.path)).toEqual([`${PATH}.tmp`]);
    expect(bridge.calls[0]).toMatchObject({ key: "allow_project_file", args: { path: PATH } });
  });

  it("keeps the old file and removes the temporary one when the rename fails", async () => {
    const { bridge, host } = await setup();
    await bridge.files.write(PATH, enc("viejo"), false);
    bridge.failWhen(
      (c) => c.key === "plugin:fs|rename",
      "El archivo está en uso por otro programa",
    );
    await expect(host.writeProjectFile(PATH, enc("nuevo"))).rejects.toThrow(
      "El archivo está en uso por otro programa",
    );
    expect(await bridge.files.read(PATH)).toEqual(enc("viejo"));
    expect(await bridge.files.kind(`${PATH}.tmp`)).toBeNull();
  });

  it("fails with the rename's error even when removing the temporary file fails too", async () => {
    const { bridge, host } = await setup();
    bridge.failWhen((c) => c.key === "plugin:fs|rename", "bloqueado");
    bridge.failWhen((c) => c.key === "plugin:fs|remove", "tampoco");
    await expect(host.writeProjectFile(PATH, enc("nuevo"))).rejects.toThrow("bloqueado");
  });

  it("fails before touching any file when the grant is refused", async () => {
    const { bridge, host } = await setup();
    const path = "/home/ana/disco.zip";
    await expect(host.writeProjectFile(path, enc("x"))).rejects.toThrow(
      `No es un archivo .vantile: ${path}`,
    );
    await expect(host.readProjectFile(path)).rejects.toThrow(`No es un archivo .vantile: ${path}`);
    await expect(host.readImageFile("/home/ana/foto.tiff")).rejects.toThrow(
      "No es una imagen que Vantile sepa leer: /home/ana/foto.tiff",
    );
    expect(bridge.calls.filter((c) => c.key.startsWith("plugin:fs"))).toEqual([]);
  });

  it("reads granted files, deletes them, and a missing file is no error to delete", async () => {
    const { bridge, host } = await setup();
    await bridge.files.write(PATH, enc("datos"), false);
    await bridge.files.write("/home/ana/Proyectos/f.JPG", enc("jpg"), false);
    expect(await host.readProjectFile(PATH)).toEqual(enc("datos"));
    expect(await host.readImageFile("/home/ana/Proyectos/f.JPG")).toEqual(enc("jpg"));
    await host.deleteProjectFile(PATH);
    await host.deleteProjectFile(PATH);
    expect(await bridge.files.kind(PATH)).toBeNull();
  });

  it("cannot read a path outside the local data folder that nothing granted", async () => {
    const { bridge } = await setup();
    await bridge.files.write("/home/ana/secreto.txt", enc("x"), false);
    const fs = createPlatform(bridge).fs;
    await expect(fs.readFile("/home/ana/secreto.txt")).rejects.toThrow(
      "forbidden path: /home/ana/secreto.txt",
    );
  });
});

describe("DesktopHost workspaces and thumbnails", () => {
  it("creates, lists and deletes workspaces and reads a thumbnail as a displayable address", async () => {
    const { host } = await setup();
    expect(await host.readThumbnail("aaaaaaaaaaaaaaaa")).toBeNull();
    expect(await host.readThumbnail("")).toBeNull(); // an id no workspace can have
    expect(await host.listWorkspaces()).toEqual([]); // reading created nothing
    const store = await host.storeFor("aaaaaaaaaaaaaaaa");
    expect(await host.readThumbnail("aaaaaaaaaaaaaaaa")).toBeNull();
    await store.write("thumbnail.png", Uint8Array.from([1, 2, 3]));
    expect(await host.readThumbnail("aaaaaaaaaaaaaaaa")).toBe("blob:image/png:3");
    expect(await host.listWorkspaces()).toEqual(["aaaaaaaaaaaaaaaa"]);
    await host.deleteWorkspace("aaaaaaaaaaaaaaaa");
    expect(await host.listWorkspaces()).toEqual([]);
  });

  it("reads the thumbnails a list asks for together in one call", async () => {
    const { bridge, host } = await setup();
    const ids = ["aaaaaaaaaaaaaaaa", "bbbbbbbbbbbbbbbb", "cccccccccccccccc"];
    for (const [i, id] of ids.entries()) {
      const store = await host.storeFor(id);
      if (i !== 1) await store.write("thumbnail.png", new Uint8Array(i + 1));
    }
    bridge.failWhen((c) => c.key === "plugin:fs|read_file", "no debía leerse una a una", false);
    bridge.calls.length = 0;
    const urls = await Promise.all([...ids, "no-es-un-id"].map((id) => host.readThumbnail(id)));
    expect(urls).toEqual(["blob:image/png:1", null, "blob:image/png:3", null]);
    expect(bridge.calls.map((c) => c.key)).toEqual(["plugin:fs|read_files"]);
  });

  it("puts a decoded image into the image store and tells its listeners", async () => {
    const { host, images } = await setup();
    const heard: string[] = [];
    images.subscribe(() => heard.push("cambio"));
    const image = { width: () => 1 } as never;
    host.putImage("asset0000000001", { image, width: 1, height: 1 });
    expect(images.get("asset0000000001")).toBe(image);
    expect(heard).toEqual(["cambio"]);
  });
});

describe("DesktopHost with the graphics library", () => {
  const u32 = (b: Uint8Array, at: number) =>
    ((b[at] << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3]) >>> 0;

  it("renders a 360-pixel PNG thumbnail through the session and a 320-pixel WebP preview", async () => {
    const { host } = await setup();
    const project = createProject({ ratio: { a: 16, b: 9 }, orientation: "vertical" });
    const stored: Uint8Array[] = [];
    await host.updateThumbnail({
      project,
      setThumbnail: async (b: Uint8Array) => void stored.push(b),
    } as never);
    expect([u32(stored[0], 16), u32(stored[0], 20)]).toEqual([203, 360]);
    const preview = await host.renderVersionPreview(project);
    expect(preview?.format).toBe("webp");
    expect(new TextDecoder().decode(preview!.bytes.subarray(8, 12))).toBe("WEBP");
    const decoded = await host.decodeImage(stored[0]);
    expect([decoded?.width, decoded?.height]).toEqual([203, 360]);
    decoded?.image.delete();
  });

  it("gives no preview for a project without its primary artboard, and null for bytes that are no image", async () => {
    const { host } = await setup();
    const broken: Project = { ...createProject(), primaryArtboardId: "missing" };
    expect(await host.renderVersionPreview(broken)).toBeNull();
    expect(await host.decodeImage(enc("no soy una imagen"))).toBeNull();
  });

  /** A PNG of one colour. */
  async function pngOf(width: number, height: number, rgba: [number, number, number, number]) {
    const { ck } = await loadSkia();
    const surface = ck.MakeSurface(width, height)!;
    surface.getCanvas().clear(ck.Color(...rgba));
    const png = surface.makeImageSnapshot().encodeToBytes()!;
    surface.dispose();
    return png;
  }

  it("decodes a downloaded cover into unpremultiplied RGBA pixels", async () => {
    const png = await pngOf(2, 1, [255, 0, 0, 0.5]);
    const { host } = await setup();
    const port = await host.importPort();
    const cover = port.decodeImage(png)!;
    expect([cover.width, cover.height, ...cover.pixels.subarray(0, 4)]).toEqual([
      2, 1, 255, 0, 0, 128,
    ]);
    expect(port.decodeImage(enc("x"))).toBeNull();
  });

  it("lets a cover's pixels go once the task that decoded it is done", async () => {
    const { ck } = await loadSkia();
    const png = await pngOf(1024, 1024, [20, 40, 160, 1]);
    const port = await (await setup()).host.importPort();
    const heap = () => (ck as unknown as { HEAPU8: Uint8Array }).HEAPU8.length;
    const decodeOnce = () => {
      const cover = port.decodeImage(png)!;
      const first = [...cover.pixels.subarray(0, 4)];
      cover.handle.delete();
      return first;
    };
    decodeOnce();
    await new Promise((resolve) => setTimeout(resolve, 0));
    const before = heap();
    // Each cover's pixels take 4 MiB: kept, forty of them would take 160 MiB of it.
    for (let i = 0; i < 40; i++) {
      expect(decodeOnce()).toEqual([20, 40, 160, 255]);
      await new Promise((resolve) => setTimeout(resolve, 0));
    }
    expect(heap() - before).toBeLessThan(16 * 1024 * 1024);
  });
});

describe("cover download", () => {
  it("gives the bytes of a 2xx answer and names the status otherwise", async () => {
    const { host } = await setup({
      http: (req) => (req.url.endsWith("ok.jpg") ? { status: 200, body: "JPEG" } : { status: 404 }),
    });
    const port = await host.importPort();
    expect(await port.fetchBytes("https://is1-ssl.mzstatic.com/ok.jpg")).toEqual(enc("JPEG"));
    await expect(port.fetchBytes("https://is1-ssl.mzstatic.com/no.jpg")).rejects.toThrow(
      "No se pudo descargar la portada (404)",
    );
  });

  it("refuses hosts and schemes outside the HTTP scope, and stops when cancelled", async () => {
    let asked = 0;
    const { host } = await setup({ http: () => (asked++, { status: 200, body: "x" }) });
    const port = await host.importPort();
    for (const url of [
      "http://itunes.apple.com/x",
      "https://evil.example/x.jpg",
      "https://mzstatic.com.evil.io/x",
    ]) {
      await expect(port.fetchBytes(url)).rejects.toThrow(
        `url not allowed on the configured scope: ${url}`,
      );
    }
    const cancel = new AbortController();
    cancel.abort();
    await expect(
      port.fetchBytes("https://e-cdns-images.dzcdn.net/x.jpg", cancel.signal),
    ).rejects.toThrow("La petición se ha cancelado");
    expect(asked).toBe(0);
  });
});

describe("fetchJson", () => {
  it("parses a 2xx body and names host and status otherwise", async () => {
    const bridge = await new FakeBridge({
      http: (req) =>
        req.url.includes("ok") ? { status: 200, body: '{"resultCount":1}' } : { status: 503 },
    }).prepare();
    const get = createFetchJson(createPlatform(bridge).http);
    expect(await get("https://itunes.apple.com/search?ok=1")).toEqual({ resultCount: 1 });
    await expect(get("https://api.deezer.com/search?q=x")).rejects.toThrow(
      "api.deezer.com respondió 503",
    );
  });
});

describe("exportArtboard", () => {
  type Plan = ExportPlanShape;
  const plan: Plan = {
    width: 1080,
    height: 1350,
    format: { id: "jpeg", label: "JPEG", extension: "jpg" },
    quality: 0.92,
  };

  function tools(log: string[]): ExportTools<{ preset: string }, Plan> {
    return {
      async runExport(_request, source, options) {
        log.push("run");
        options.onProgress?.({ kind: "codificando" });
        return { bytes: await source.still(plan), plan, warnings: ["Aviso de prueba"] };
      },
      exportFileName: (name, suffix, ext) => `${name ?? "Sin título"} ${suffix}.${ext}`,
      numberedFileName: (file, n) => file.replace(/\.[^.]*$/, (ext) => ` (${n})${ext}`),
      sizeSuffix: (p) => `${p.width}x${p.height}`,
      encodeGifInWorker: async () => new Uint8Array(),
    };
  }

  async function exportSetup(log: string[]) {
    const bridge = await new FakeBridge().prepare();
    await bridge.files.mkdir("/home/ana/Exportar", true);
    const still = () => (log.push("still"), Uint8Array.from([1, 2, 3, 4]));
    const host = new DesktopHost<{ preset: string }, Plan>({
      platform: createPlatform(bridge),
      loadGraphics: async () => ({ ck: {} as never, fontMgr: {} as never }),
      renderers: {
        renderStill: still,
        renderThumbnail: () => new Uint8Array(),
        renderFramePixels: () => null,
      },
      exportTools: tools(log),
    });
    return { bridge, host };
  }

  it("renders nothing when the folder dialog is cancelled", async () => {
    const log: string[] = [];
    const { bridge, host } = await exportSetup(log);
    const project = createProject({ name: "Single" });
    expect(
      await host.exportArtboard(project, project.artboards[0], { preset: "ig" }, () => {}),
    ).toBeNull();
    expect(log).toEqual([]);
    expect(bridge.dialogRequests[0].options).toEqual({
      title: "Carpeta de destino",
      directory: true,
      multiple: false,
    });
  });

  it("writes the file named after the project into the chosen folder", async () => {
    const log: string[] = [];
    const { bridge, host } = await exportSetup(log);
    bridge.dialogAnswers.push("/home/ana/Exportar");
    const project = createProject({ name: "Single" });
    const progress: unknown[] = [];
    const result = await host.exportArtboard(project, project.artboards[0], { preset: "ig" }, (p) =>
      progress.push(p),
    );
    const path = "/home/ana/Exportar/Single 1080x1350.jpg";
    expect(result).toEqual({ path, plan, bytes: 4, warnings: ["Aviso de prueba"] });
    expect(await bridge.files.read(path)).toEqual(Uint8Array.from([1, 2, 3, 4]));
    expect(bridge.calls.find((c) => c.key === "allow_export_file")?.args).toEqual({ path });
    expect(progress).toEqual([{ kind: "codificando" }]);
    expect(log).toEqual(["run", "still"]);
  });
});
