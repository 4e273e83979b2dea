import { createPlatform } from "../../platform";
import { FakeBridge, type FakeHttpRequest, type FakeHttpResponse } from "../../platform/testing";
import { createFetchJson } from "../../project";
import {
  artworkUrl,
  cappedArtworkUrl,
  deezerProvider,
  itunesProvider,
  searchAll,
  withDeadline,
  type SearchProvider,
  type SearchResult,
} from "../index";
import { song } from "./fixtures";
import { deezerArtworkTemplate } from "../artwork";

async function providersOver(
  answer: (req: FakeHttpRequest) => FakeHttpResponse,
): Promise<{ bridge: FakeBridge; providers: SearchProvider[] }> {
  const bridge = await new FakeBridge({ http: answer }).prepare();
  const get = createFetchJson(createPlatform(bridge).http);
  return { bridge, providers: [itunesProvider(get), deezerProvider(get)] };
}

const sentUrls = (bridge: FakeBridge) =>
  bridge.callsTo("plugin:http|fetch").map((c) => (c.args.clientConfig as { url: string }).url);

const json = (value: unknown): FakeHttpResponse => ({ status: 200, body: JSON.stringify(value) });

const ITUNES_ENTRY = {
  wrapperType: "track",
  trackId: 1720000001,
  collectionId: 1720000000,
  trackName: "Mónaco",
  collectionName: "nadie sabe lo que va a pasar mañana",
  artistName: "Bad Bunny",
  releaseDate: "2023-10-13T12:00:00Z",
  trackTimeMillis: 267_000,
  primaryGenreName: "Música urbana latina",
  artworkUrl100: "https://is1-ssl.mzstatic.com/image/thumb/Music/ab/cd/100x100bb.JPG",
  trackViewUrl: "https://music.apple.com/es/album/monaco/1720000000?i=1720000001",
  collectionViewUrl: "https://music.apple.com/es/album/x/1720000000",
};

const DEEZER_ENTRY = {
  id: 2510000001,
  title: "MONACO",
  duration: 267,
  link: "https://www.deezer.com/track/2510000001",
  artist: { name: "Bad Bunny" },
  album: {
    title: "nadie sabe lo que va a pasar mañana",
    cover_xl: "https://e-cdns-images.dzcdn.net/images/cover/0a1b/1000x1000-000000-80-0-0.jpg",
  },
};

describe("catalogue requests", () => {
  it("asks each catalogue with its own query string, form-encoded, keys in order", async () => {
    const { bridge, providers } = await providersOver(() => json({}));
    const [itunes, deezer] = providers;
    await itunes!.search("  Bad Bunny Mónaco & co ", { limit: 12, country: "ES" });
    await itunes!.search("Rosalía", { kind: "album" });
    await itunes!.search("x", { country: "" });
    await deezer!.search(" Bad Bunny Mónaco ", { limit: 12, country: "ES", kind: "album" });
    await deezer!.search("Rosalía");
    expect(sentUrls(bridge)).toEqual([
      "https://itunes.apple.com/search?term=Bad+Bunny+M%C3%B3naco+%26+co&media=music&entity=song&limit=12&country=ES",
      "https://itunes.apple.com/search?term=Rosal%C3%ADa&media=music&entity=album&limit=20",
      "https://itunes.apple.com/search?term=x&media=music&entity=song&limit=20",
      "https://api.deezer.com/search?q=Bad+Bunny+M%C3%B3naco&limit=12",
      "https://api.deezer.com/search?q=Rosal%C3%ADa&limit=20",
    ]);
    expect(
      bridge
        .callsTo("plugin:http|fetch")
        .every((c) => (c.args.clientConfig as { method: string }).method === "GET"),
    ).toBe(true);
  });

  it("sends nothing for a query of blanks", async () => {
    const { bridge, providers } = await providersOver(() => json({}));
    expect(await searchAll(providers, "   \t ")).toEqual({ results: [], failed: [] });
    expect(sentUrls(bridge)).toEqual([]);
  });
});

describe("mapping catalogue answers", () => {
  it("maps an iTunes song, an iTunes album and a Deezer track", async () => {
    const { providers } = await providersOver((req) =>
      req.url.includes("itunes")
        ? json({
            resultCount: 2,
            results: [
              ITUNES_ENTRY,
              {
                wrapperType: "collection",
                collectionId: 99,
                collectionName: "Motomami",
                artistName: "ROSALÍA",
                artworkUrl100: "https://is1-ssl.mzstatic.com/x/100x100bb.png?v=1",
                collectionViewUrl: "https://music.apple.com/es/album/motomami/99",
              },
            ],
          })
        : json({ data: [DEEZER_ENTRY], total: 1 }),
    );
    const [itunes, deezer] = providers;
    const found = await itunes!.search("monaco");
    expect(found[0]).toEqual<SearchResult>({
      provider: "itunes",
      providerId: "1720000001",
      kind: "song",
      title: "Mónaco",
      artist: "Bad Bunny",
      album: "nadie sabe lo que va a pasar mañana",
      releaseDate: "2023-10-13T12:00:00Z",
      durationMs: 267_000,
      genre: "Música urbana latina",
      artworkTemplate: "https://is1-ssl.mzstatic.com/image/thumb/Music/ab/cd/{size}x{size}bb.JPG",
      externalUrl: "https://music.apple.com/es/album/monaco/1720000000?i=1720000001",
    });
    // An album keeps its store page; an address with a query after the ending has no template.
    expect(found[1]).toMatchObject({
      kind: "album",
      providerId: "99",
      title: "Motomami",
      album: null,
      artworkTemplate: null,
      externalUrl: "https://music.apple.com/es/album/motomami/99",
    });
    expect(await deezer!.search("monaco")).toEqual<SearchResult[]>([
      {
        provider: "deezer",
        providerId: "2510000001",
        kind: "song",
        title: "MONACO",
        artist: "Bad Bunny",
        album: "nadie sabe lo que va a pasar mañana",
        releaseDate: null,
        durationMs: 267_000,
        genre: null,
        artworkTemplate:
          "https://e-cdns-images.dzcdn.net/images/cover/0a1b/{size}x{size}-000000-80-0-0.jpg",
        externalUrl: "https://www.deezer.com/track/2510000001",
      },
    ]);
  });

  it("skips entries without title, artist or identifier, and reads odd shapes as nothing", async () => {
    const deezerData = [
      { ...DEEZER_ENTRY, title: "" },
      { ...DEEZER_ENTRY, artist: {} },
      { ...DEEZER_ENTRY, id: undefined },
      { ...DEEZER_ENTRY, id: 7, title: 42 },
      "no soy un objeto",
      null,
      {
        ...DEEZER_ENTRY,
        id: "8",
        duration: 0,
        link: undefined,
        album: { cover_xl: "https://e-cdns-images.dzcdn.net/images/cover/plain.jpg" },
      },
    ];
    const itunesResults = [
      { ...ITUNES_ENTRY, artistName: "" },
      { ...ITUNES_ENTRY, trackId: undefined },
      // No track name: an album, which needs a collection name and id.
      { ...ITUNES_ENTRY, trackName: "", collectionName: undefined },
      { ...ITUNES_ENTRY, trackName: undefined, artworkUrl100: "", trackViewUrl: undefined },
    ];
    const answers: unknown[] = [
      { results: itunesResults },
      { data: deezerData },
      null,
      { results: "none" },
      [1, 2],
      { data: { items: [] } },
    ];
    const { providers } = await providersOver(() => json(answers.shift()));
    const [itunes, deezer] = providers;
    expect(await itunes!.search("q")).toEqual([
      expect.objectContaining({
        kind: "album",
        providerId: "1720000000",
        title: "nadie sabe lo que va a pasar mañana",
        artworkTemplate: null,
        externalUrl: "https://music.apple.com/es/album/x/1720000000",
      }),
    ]);
    expect(await deezer!.search("q")).toEqual([
      expect.objectContaining({
        providerId: "8",
        durationMs: null,
        album: null,
        artworkTemplate: null,
        externalUrl: null,
      }),
    ]);
    for (const provider of [itunes, deezer, itunes, deezer]) {
      expect(await provider!.search("q")).toEqual([]);
    }
  });
});

describe("artwork addresses", () => {
  const itunes = song({
    title: "t",
    provider: "itunes",
    artworkTemplate: "https://a/{size}x{size}bb.jpg",
  });
  const deezer = song({
    title: "t",
    provider: "deezer",
    artworkTemplate: "https://b/{size}x{size}-0.jpg",
  });

  it.each([
    [itunes, 119.6, "https://a/120x120bb.jpg"],
    [itunes, 3000, "https://a/3000x3000bb.jpg"],
    [deezer, 3000, "https://b/3000x3000-0.jpg"],
  ])("artworkUrl at %#", (result, side, url) => {
    expect(artworkUrl(result, side)).toBe(url);
  });

  it.each([
    [
      "https://e-cdns-images.dzcdn.net/images/cover/0a1b/1000x1000-000000-80-0-0.jpg",
      "https://e-cdns-images.dzcdn.net/images/cover/0a1b/{size}x{size}-000000-80-0-0.jpg",
    ],
    // Releases without artwork: the image id is empty.
    ["https://e-cdns-images.dzcdn.net/images/cover//1000x1000-000000-80-0-0.jpg", null],
    ["https://e-cdns-images.dzcdn.net/images/cover/plain.jpg", null],
  ])("reads Deezer's cover address %s", (address, template) => {
    expect(deezerArtworkTemplate(address)).toBe(template);
  });

  it("caps the side per catalogue and gives null without artwork", () => {
    expect(cappedArtworkUrl(itunes, 3000)).toBe("https://a/3000x3000bb.jpg");
    expect(cappedArtworkUrl(itunes, 5000)).toBe("https://a/3000x3000bb.jpg");
    expect(cappedArtworkUrl(deezer, 3000)).toBe("https://b/1000x1000-0.jpg");
    expect(cappedArtworkUrl(deezer, 500)).toBe("https://b/500x500-0.jpg");
    expect(artworkUrl(song({ title: "t" }), 100)).toBeNull();
    expect(cappedArtworkUrl(song({ title: "t", provider: "deezer" }), 100)).toBeNull();
  });
});

describe("searchAll", () => {
  const fixed = (
    id: "itunes" | "deezer",
    label: string,
    results: SearchResult[] | Error | string,
  ): SearchProvider => ({
    id,
    label,
    search: async () => {
      if (results instanceof Error || typeof results === "string") throw results;
      return results;
    },
  });

  it("lists a song found in both catalogues once, as the iTunes copy on equal scores", async () => {
    const outcome = await searchAll(
      [
        fixed("itunes", "Apple Music", [
          song({ title: "Mónaco", artist: "Bad Bunny", providerId: "i1" }),
        ]),
        fixed("deezer", "Deezer", [
          song({ provider: "deezer", title: "MONACO", artist: "Bad Bunny", providerId: "d1" }),
          song({
            provider: "deezer",
            title: "Monaco (Live)",
            artist: "Bad Bunny",
            providerId: "d2",
          }),
        ]),
      ],
      "monaco",
    );
    expect(outcome.results.map((r) => r.providerId)).toEqual(["i1"]);
  });

  it("keeps the better-ranked copy, across catalogues", async () => {
    const art = "https://e-cdns-images.dzcdn.net/{size}x{size}-0.jpg";
    const outcome = await searchAll(
      [
        fixed("itunes", "Apple Music", [
          song({ title: "Mónaco", artist: "Bad Bunny", providerId: "i1" }),
        ]),
        fixed("deezer", "Deezer", [
          song({
            provider: "deezer",
            title: "MONACO",
            artist: "Bad Bunny",
            providerId: "d1",
            artworkTemplate: art,
          }),
        ]),
      ],
      "monaco",
    );
    expect(outcome.results.map((r) => r.providerId)).toEqual(["d1"]);
  });

  it("cuts to the limit after de-duplication, keeping the catalogues' order on a zero score", async () => {
    const many = (provider: "itunes" | "deezer", n: number) =>
      Array.from({ length: n }, (_, i) =>
        song({ provider, title: `T${i % 3}`, artist: provider, providerId: `${provider}${i}` }),
      );
    const outcome = await searchAll(
      [
        fixed("itunes", "Apple Music", many("itunes", 6)),
        fixed("deezer", "Deezer", many("deezer", 6)),
      ],
      "a b",
      { limit: 4 },
    );
    expect(outcome.results.map((r) => r.providerId)).toEqual([
      "itunes0",
      "itunes1",
      "itunes2",
      "deezer0",
    ]);
  });

  it("lists each failed catalogue by label and still returns the other's results", async () => {
    const ok = [song({ title: "Mónaco", providerId: "i1" })];
    expect(
      await searchAll(
        [
          fixed("itunes", "Apple Music", ok),
          fixed("deezer", "Deezer", new Error("api.deezer.com respondió 503")),
        ],
        "monaco",
      ),
    ).toEqual({
      results: ok,
      failed: [{ provider: "Deezer", reason: "api.deezer.com respondió 503" }],
    });
    expect(
      await searchAll(
        [fixed("itunes", "Apple Music", "sin conexión"), fixed("deezer", "Deezer", new Error("x"))],
        "monaco",
      ),
    ).toEqual({
      results: [],
      failed: [
        { provider: "Apple Music", reason: "sin conexión" },
        { provider: "Deezer", reason: "x" },
      ],
    });
  });

  it("treats a Deezer error object with status 200 as a failure of Deezer only", async () => {
    const { providers } = await providersOver((req) =>
      req.url.includes("deezer")
        ? json({ error: { type: "Exception", message: "Quota limit exceeded", code: 4 } })
        : req.url.includes("itunes")
          ? json({ results: [ITUNES_ENTRY] })
          : { status: 404 },
    );
    const outcome = await searchAll(providers, "monaco");
    expect(outcome.results.map((r) => r.provider)).toEqual(["itunes"]);
    expect(outcome.failed).toEqual([
      { provider: "Deezer", reason: "api.deezer.com respondió con un error: Quota limit exceeded" },
    ]);
  });

  it("names host and status of a catalogue answering 503", async () => {
    const { providers } = await providersOver((req) =>
      req.url.includes("deezer") ? { status: 503 } : json({ results: [ITUNES_ENTRY] }),
    );
    const outcome = await searchAll(providers, "monaco");
    expect(outcome.results).toHaveLength(1);
    expect(outcome.failed).toEqual([
      { provider: "Deezer", reason: "api.deezer.com respondió 503" },
    ]);
  });
});

describe("withDeadline", () => {
  it("passes answers through, and ends a request that never settles by deadline or cancel", async () => {
    const never = () => new Promise<unknown>(() => undefined);
    const signals: AbortSignal[] = [];
    const quick = withDeadline(async (_url, signal) => (signals.push(signal!), { ok: 1 }), 50);
    expect(await quick("https://api.deezer.com/search?q=x")).toEqual({ ok: 1 });
    expect(signals[0]!.aborted).toBe(false);

    const slow = withDeadline((_url, signal) => (signals.push(signal!), never()), 30);
    await expect(slow("https://api.deezer.com/search?q=x")).rejects.toThrow(
      "api.deezer.com no respondió a tiempo",
    );
    // The request underneath is told to stop.
    expect(signals[1]!.aborted).toBe(true);

    const cancel = new AbortController();
    const pending = withDeadline(never, 60_000)("https://itunes.apple.com/search", cancel.signal);
    cancel.abort();
    await expect(pending).rejects.toMatchObject({ name: "AbortError" });
  });
});
