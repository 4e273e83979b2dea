import type { Image } from "canvaskit-wasm";
import type { CoverImportPort, CoverPixels } from "../../project";
import { importCover } from "../index";
import { song } from "./fixtures";

function fakePort(pixels: Uint8Array | null, fail?: string) {
  const asked: string[] = [];
  const deleted: number[] = [];
  const port: CoverImportPort = {
    async fetchBytes(url) {
      asked.push(url);
      if (fail) throw new Error(fail);
      return new Uint8Array([1, 2, 3, 4, 5]);
    },
    decodeImage(): CoverPixels | null {
      if (!pixels) return null;
      const handle = { delete: () => deleted.push(1) } as unknown as Image;
      return { width: 2, height: 1, pixels, handle };
    },
  };
  return { port, asked, deleted };
}

const RED = new Uint8Array([200, 30, 30, 255, 200, 30, 30, 255]);
const itunesSong = song({
  provider: "itunes",
  providerId: "1720000001",
  title: "Mónaco",
  artist: "Bad Bunny",
  album: "nadie sabe",
  releaseDate: "2023-10-13T12:00:00Z",
  artworkTemplate: "https://is1-ssl.mzstatic.com/x/{size}x{size}bb.jpg",
  externalUrl: "https://music.apple.com/es/album/monaco/1",
});

describe("importCover", () => {
  it("fetches an iTunes cover at 3000 and builds the asset, the release and the style", async () => {
    const { port, asked } = fakePort(RED);
    const imported = await importCover(port, itunesSong);
    expect(asked).toEqual(["https://is1-ssl.mzstatic.com/x/3000x3000bb.jpg"]);
    expect(imported.asset).toEqual({
      id: imported.asset.id,
      path: "assets/portada-1720000001.jpg",
      mimeType: "image/jpeg",
      width: 2,
      height: 1,
      byteSize: 5,
      source: { kind: "cover", provider: "itunes", remoteUrl: asked[0] },
    });
    expect(imported.asset.id).toMatch(/^[0-9a-z]{16}$/);
    expect(imported.release).toEqual({
      provider: "appleMusic",
      providerId: "1720000001",
      title: "Mónaco",
      artist: "Bad Bunny",
      albumName: "nadie sabe",
      releaseDate: "2023-10-13T12:00:00Z",
      coverAssetId: imported.asset.id,
      links: { itunes: "https://music.apple.com/es/album/monaco/1" },
    });
    expect(imported.bytes).toEqual(new Uint8Array([1, 2, 3, 4, 5]));
    expect(imported.style.textColor).toBe("#ffffff");
    expect(imported.style.background).toMatchObject({ type: "gradient" });
  });

  it("fetches a Deezer cover at 1000 and records the release as manual, without links", async () => {
    const { port, asked } = fakePort(RED);
    const imported = await importCover(
      port,
      song({
        provider: "deezer",
        providerId: "25",
        title: "MONACO",
        artworkTemplate: "https://e-cdns-images.dzcdn.net/c/{size}x{size}-0.jpg",
      }),
    );
    expect(asked).toEqual(["https://e-cdns-images.dzcdn.net/c/1000x1000-0.jpg"]);
    expect(imported.release).toMatchObject({ provider: "manual", links: {}, albumName: null });
    expect(imported.asset.source).toMatchObject({ provider: "deezer" });
  });

  it.each([
    [
      "no artwork",
      song({ title: "Sin Tapa" }),
      RED,
      undefined,
      '"Sin Tapa" no tiene portada disponible',
      0,
    ],
    [
      "a failed download",
      itunesSong,
      RED,
      "No se pudo descargar la portada (404)",
      "No se pudo descargar la portada (404)",
      1,
    ],
    [
      "undecodable bytes",
      itunesSong,
      null,
      undefined,
      "La portada descargada no se pudo decodificar",
      1,
    ],
    [
      "a transparent cover",
      itunesSong,
      new Uint8Array(8),
      undefined,
      "La imagen es totalmente transparente",
      1,
    ],
  ])("fails on %s", async (_name, result, pixels, fail, message, requests) => {
    const { port, asked, deleted } = fakePort(pixels, fail);
    await expect(importCover(port, result)).rejects.toThrow(message);
    expect(asked).toHaveLength(requests);
    // A decoded image that goes nowhere is released.
    expect(deleted).toHaveLength(pixels && requests && !fail ? 1 : 0);
  });
});
