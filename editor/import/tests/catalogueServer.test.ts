// The catalogue clients against a real HTTP server on 127.0.0.1 that answers as the two
// catalogues and their image hosts do. The shell's HTTP service is the fake bridge, which keeps
// the permission list's scope and hands each permitted request on to the local server.
import { createServer, type IncomingMessage, type Server, type ServerResponse } from "node:http";
import type { AddressInfo } from "node:net";
import { createPlatform } from "../../platform";
import { FakeBridge, type FakeHttpRequest } from "../../platform/testing";
import { DesktopHost, createFetchJson } from "../../project";
import { loadSkia } from "../../skia";
import {
  deezerProvider,
  importCover,
  itunesProvider,
  searchAll,
  withDeadline,
  type SearchProvider,
} from "../index";

type Mode = "ok" | "503" | "hang" | "garbage";
const modes: Record<"itunes" | "deezer", Mode> = { itunes: "ok", deezer: "ok" };
const seen: string[] = [];
let server: Server;
let origin: string;
let coverPng: Uint8Array;

function itunesAnswer(term: string) {
  return {
    resultCount: 2,
    results: [
      {
        wrapperType: "track",
        trackId: 11,
        collectionId: 10,
        trackName: "Mónaco",
        collectionName: "nadie sabe",
        artistName: "Bad Bunny",
        trackTimeMillis: 267_000,
        artworkUrl100: "https://is1-ssl.mzstatic.com/image/thumb/a/100x100bb.jpg",
        trackViewUrl: "https://music.apple.com/es/album/monaco/10?i=11",
      },
      {
        wrapperType: "track",
        trackId: 12,
        collectionId: 10,
        trackName: `${term} (Live)`,
        artistName: "Bad Bunny",
        artworkUrl100: "https://is1-ssl.mzstatic.com/image/thumb/missing/100x100bb.jpg",
      },
    ],
  };
}

const deezerAnswer = {
  data: [
    {
      id: 21,
      title: "MONACO",
      duration: 267,
      link: "https://www.deezer.com/track/21",
      artist: { name: "Bad Bunny" },
      album: {
        title: "nadie sabe",
        cover_xl: "https://e-cdns-images.dzcdn.net/images/cover/ff/1000x1000-000000-80-0-0.jpg",
      },
    },
    {
      id: 22,
      title: "Baile Inolvidable",
      duration: 0,
      artist: { name: "Bad Bunny" },
      album: { cover_xl: "https://e-cdns-images.dzcdn.net/images/cover/ee/1000x1000-0.jpg" },
    },
  ],
  total: 2,
};

function answer(req: IncomingMessage, res: ServerResponse): void {
  const url = new URL(req.url!, "http://127.0.0.1");
  seen.push(url.pathname + url.search);
  const send = (status: number, type: string, body: string | Uint8Array) => {
    res.writeHead(status, { "content-type": type });
    res.end(body);
  };
  const [, service] = url.pathname.split("/");
  if (service === "itunes" || service === "deezer") {
    const mode = modes[service];
    if (mode === "hang") return;
    if (mode === "503") return send(503, "text/plain", "Service Unavailable");
    if (mode === "garbage") return send(200, "text/html", "<html>no es JSON</html>");
    const body =
      service === "itunes" ? itunesAnswer(url.searchParams.get("term") ?? "") : deezerAnswer;
    return send(200, "application/json", JSON.stringify(body));
  }
  if (service === "covers" && !url.pathname.includes("missing")) {
    return send(200, "image/png", coverPng);
  }
  send(404, "text/plain", "Not Found");
}

/** The permitted hosts, each mapped to its stand-in on the local server. */
const STAND_INS: Array<[RegExp, string]> = [
  [/^itunes\.apple\.com$/, "/itunes"],
  [/^api\.deezer\.com$/, "/deezer"],
  [/\.(mzstatic\.com|dzcdn\.net)$/, "/covers"],
];

async function forward(req: FakeHttpRequest) {
  const url = new URL(req.url);
  const prefix = STAND_INS.find(([host]) => host.test(url.hostname))?.[1];
  if (!prefix) throw `sin conexión con ${url.host}`;
  const res = await fetch(`${origin}${prefix}${url.pathname}${url.search}`, { method: req.method });
  return { status: res.status, body: new Uint8Array(await res.arrayBuffer()) };
}

async function setup(deadlineMs = 10_000) {
  const bridge = await new FakeBridge({ http: forward }).prepare();
  const platform = createPlatform(bridge);
  const get = withDeadline(createFetchJson(platform.http), deadlineMs);
  const providers: SearchProvider[] = [itunesProvider(get), deezerProvider(get)];
  return { providers, host: new DesktopHost({ platform }) };
}

beforeAll(async () => {
  const { ck } = await loadSkia();
  const surface = ck.MakeSurface(40, 40)!;
  const canvas = surface.getCanvas();
  canvas.clear(ck.Color(200, 30, 30, 1));
  const paint = new ck.Paint();
  paint.setColor(ck.Color(10, 20, 60, 1));
  canvas.drawRect(ck.LTRBRect(0, 28, 40, 40), paint);
  paint.delete();
  coverPng = surface.makeImageSnapshot().encodeToBytes()!;
  surface.dispose();
  server = createServer(answer);
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  origin = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
});

afterAll(async () => {
  server.closeAllConnections();
  await new Promise((resolve) => server.close(resolve));
});

beforeEach(() => {
  modes.itunes = "ok";
  modes.deezer = "ok";
  seen.length = 0;
});

describe("search against the local catalogues", () => {
  it("asks both, ranks, drops the duplicate and imports the chosen cover", async () => {
    const { providers, host } = await setup();
    const outcome = await searchAll(providers, "Bad Bunny Mónaco", { limit: 12, country: "ES" });
    expect(seen.sort()).toEqual([
      "/deezer/search?q=Bad+Bunny+M%C3%B3naco&limit=12",
      "/itunes/search?term=Bad+Bunny+M%C3%B3naco&media=music&entity=song&limit=12&country=ES",
    ]);
    expect(outcome.failed).toEqual([]);
    expect(outcome.results.map((r) => `${r.provider}:${r.providerId}`)).toEqual([
      "itunes:11",
      "itunes:12",
      "deezer:22",
    ]);

    const imported = await importCover(await host.importPort(), outcome.results[0]!);
    expect(seen.at(-1)).toBe("/covers/image/thumb/a/3000x3000bb.jpg");
    expect([imported.asset.width, imported.asset.height, imported.asset.byteSize]).toEqual([
      40,
      40,
      coverPng.length,
    ]);
    // 70 % red and 30 % dark blue, as drawn.
    expect(imported.style.background).toEqual({
      type: "gradient",
      gradient: {
        kind: "linear",
        angle: 110,
        stops: [
          { color: "#4c0b0b", offset: 0 },
          { color: "#2b080b", offset: 0.55 },
          { color: "#11050b", offset: 1 },
        ],
      },
    });
    imported.image.handle.delete();
  });

  it.each([
    ["answers 503", "503", "api.deezer.com respondió 503"],
    ["answers garbage", "garbage", "JSON"],
    ["never answers", "hang", "api.deezer.com no respondió a tiempo"],
  ] as const)("shows iTunes' results when Deezer %s", async (_name, mode, reason) => {
    modes.deezer = mode;
    const { providers } = await setup(400);
    const outcome = await searchAll(providers, "Mónaco");
    // "Mónaco (Live)" shares the key of "Mónaco".
    expect(outcome.results.map((r) => r.provider)).toEqual(["itunes"]);
    expect(outcome.failed).toHaveLength(1);
    expect(outcome.failed[0]!.provider).toBe("Deezer");
    expect(outcome.failed[0]!.reason).toContain(reason);
  });

  it("lists both catalogues when both fail, Apple Music first", async () => {
    modes.itunes = "garbage";
    modes.deezer = "503";
    const { providers } = await setup();
    const outcome = await searchAll(providers, "Mónaco");
    expect(outcome.results).toEqual([]);
    expect(outcome.failed.map((f) => f.provider)).toEqual(["Apple Music", "Deezer"]);
  });

  it("fails the import with the download's message on a missing cover", async () => {
    const { providers, host } = await setup();
    const { results } = await searchAll(providers, "Mónaco (Live)");
    const live = results.find((r) => r.providerId === "12")!;
    await expect(importCover(await host.importPort(), live)).rejects.toThrow(
      "No se pudo descargar la portada (404)",
    );
  });
});
