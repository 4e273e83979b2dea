import { foldForSearch, searchStickers, STICKERS } from ".";

const ids = (query: string) => searchStickers(query).map((s) => s.id);

describe("searchStickers", () => {
  it.each([
    ["  FUEGO  ", ["fuego"]],
    ["Corazón", ["corazon", "corazon-naranja", "corazon-morado"]],
    ["estreno", ["confeti", "reloj", "cohete", "calendario"]],
    // Substrings anywhere in a keyword, not only at word starts.
    ["cion", ["nota-musical", "confeti", "forma-flecha"]],
    // The category "musica" is not searched: only the two with the keyword match.
    ["musica", ["nota-musical", "notas-musicales"]],
    ["señal", ["forma-flecha"]],
    ["numero uno", ["corona"]],
    // Name matches too, folded: "Micrófono" by its name, "Ráfaga" by name and keyword.
    ["MICRÓF", ["microfono"]],
    ["ráfaga", ["forma-rafaga"]],
    ["formas", []],
    ["zzz", []],
  ])("%j finds %j", (query, expected) => {
    expect(ids(query)).toEqual(expected);
  });

  it.each(["", "   ", "\t\n"])("a blank query %j gives every sticker in catalogue order", (q) => {
    const all = searchStickers(q);
    expect(all.map((s) => s.id)).toEqual(STICKERS.map((s) => s.id));
    expect(all).toHaveLength(42);
    // A new list: the caller may narrow it without touching the catalogue.
    expect(all).not.toBe(STICKERS);
    all.pop();
    expect(STICKERS).toHaveLength(42);
  });
});

describe("foldForSearch", () => {
  it.each([
    ["  Micrófono ", "microfono"],
    ["SEÑAL", "senal"],
    ["Ärger ÉTÉ", "arger ete"],
    // Already decomposed input folds the same as composed input.
    ["Cora\u0301zon", "corazon"],
  ])("%j folds to %j", (text, folded) => {
    expect(foldForSearch(text)).toBe(folded);
  });
});
