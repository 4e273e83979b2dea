import { dedupeKey, foldText, rankResults, scoreResult, searchTokens } from "../index";
import { song } from "./fixtures";

describe("folding and words", () => {
  it.each([
    ["Canción ÑANDÚ", "cancion nandu"],
    ["Ça Çava", "ca cava"],
    ["Sigur Rós", "sigur ros"],
  ])("foldText(%j) is %j", (text, folded) => {
    expect(foldText(text)).toBe(folded);
  });

  it.each([
    ["Beyoncé – Halo (feat. Jay)", ["beyonce", "halo", "feat", "jay"]],
    ["a b cd a1 cd", ["cd", "a1", "cd"]],
    // Letters that do not fold to a-z split words.
    ["Mø Straße", ["stra"]],
    ["東京 Tokyo", ["tokyo"]],
  ])("searchTokens(%j)", (text, words) => {
    expect(searchTokens(text)).toEqual(words);
  });
});

describe("scoreResult", () => {
  const art = "https://a/{size}x{size}bb.jpg";
  it.each([
    [
      "all words found, two in the artist, artwork",
      "Bad Bunny Monaco",
      { title: "Monaco", artist: "Bad Bunny", artworkTemplate: art },
      20 + 16 / 3 + 1,
    ],
    [
      "title equal to the query gains both bonuses",
      "monaco",
      { title: "Mónaco", artist: "Bad Bunny" },
      29,
    ],
    [
      "a trailing blank earns neither bonus",
      "monaco ",
      { title: "Mónaco", artist: "Bad Bunny" },
      20,
    ],
    [
      "Live in brackets is penalised when not asked",
      "monaco",
      { title: "Monaco (Live)" },
      20 + 5 - 2 - 5,
    ],
    ["and not when asked", "monaco live", { title: "Monaco (Live)" }, 20],
    ["exclusions match inside words", "sia", { title: "Alive", artist: "Sia" }, 20 + 8 - 4 - 5],
    ["Acústica penalised", "yo", { title: "Yo (Versión Acústica)" }, 20 + 5 - 8 / 3 - 5],
    ["asked without its accent", "yo acustica", { title: "Yo (Versión Acústica)" }, 20 - 4 / 3],
    ["asked with its accent", "yo acústica", { title: "Yo (Versión Acústica)" }, 20 - 4 / 3],
    [
      "the album counts for exclusions",
      "song",
      { title: "Song", album: "Karaoke Hits" },
      20 + 9 - 5,
    ],
    [
      "feat. words in the title that were not asked for",
      "hello",
      { title: "Hello (feat. Someone)" },
      20 + 5 - 8 / 3,
    ],
    ["one-letter words score nothing", "a b", { title: "a b", artworkTemplate: art }, 0],
  ] as const)("%s", (_name, query, fields, expected) => {
    expect(scoreResult(song(fields), query)).toBeCloseTo(expected, 10);
  });
});

describe("rankResults", () => {
  it("orders by score and keeps the input order on ties", () => {
    const list = [
      song({ title: "Monaco (Live)", providerId: "1" }),
      song({ title: "Otra", providerId: "2" }),
      song({ title: "Monaco", providerId: "3" }),
      song({ title: "Otra más", providerId: "4", artworkTemplate: "https://a/{size}.jpg" }),
      song({ title: "Otra", providerId: "5" }),
    ];
    expect(rankResults(list, "monaco").map((r) => r.providerId)).toEqual(["3", "1", "4", "2", "5"]);
    expect(rankResults(list, "x y").map((r) => r.providerId)).toEqual(["1", "2", "3", "4", "5"]);
  });
});

describe("dedupeKey", () => {
  const key = (artist: string, title: string) => dedupeKey(song({ artist, title }));

  it.each([
    ["Rosalía", "Despechá (Live) ", "rosalia|despecha"],
    ["ROSALÍA", "DESPECHÁ", "rosalia|despecha"],
    ["The Beatles", "Let It Be - Remastered 2009", "thebeatles|letitbe"],
    ["Bad Bunny", "Tití Me Preguntó [feat. X]", "badbunny|titimepregunto"],
    // Without brackets or a dash the remark stays part of the title.
    ["Bad Bunny", "Song feat. X", "badbunny|songfeatx"],
    ["AC/DC", "T.N.T.", "acdc|tnt"],
    ["Кино", "Группа крови", "кино|группакрови"],
    ["宇多田ヒカル", "花束を君に", "宇多田ヒカル|花束を君に"],
  ])("%s / %s → %s", (artist, title, expected) => {
    expect(key(artist, title)).toBe(expected);
  });

  it("keeps non-Latin titles and their marks apart", () => {
    const keys = [
      key("宇多田ヒカル", "花束を君に"),
      key("宇多田ヒカル", "道"),
      key("ヨルシカ", "か"),
      key("ヨルシカ", "が"),
      key("Кино", "Кукушка"),
      key("عمرو دياب", "تملي معاك"),
      key("عمرو دياب", "نور العين"),
    ];
    expect(new Set(keys).size).toBe(keys.length);
  });
});
