// Text folding shared by the ranking and the duplicate key.

const COMBINING_MARKS = /[\u0300-\u036f]/g;

/** Lower case without Latin diacritics: "Canción" and "cancion" fold alike. */
export function foldText(text: string): string {
  return text.toLocaleLowerCase().normalize("NFD").replace(COMBINING_MARKS, "");
}

/** The folded words of two or more of the characters a-z and 0-9, in order, repeats kept. */
export function searchTokens(text: string): string[] {
  return foldText(text)
    .split(/[^a-z0-9]+/)
    .filter((word) => word.length >= 2);
}

/** Folding for the duplicate key: the plain lower case, without Latin diacritics. */
export function foldForKey(text: string): string {
  return text.toLowerCase().normalize("NFD").replace(COMBINING_MARKS, "");
}
