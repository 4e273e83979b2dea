import type { Attribution } from "./stickerTypes";

/** Required by the CC-BY 4.0 licence of the emoji artwork wherever it is shown. */
export const TWEMOJI_CREDIT: Attribution = Object.freeze({
  title: "Emotes",
  text: "Emotes de Twemoji, de X/Twitter y sus colaboradores, con licencia CC-BY 4.0.",
  url: "https://github.com/jdecked/twemoji",
  license: "https://creativecommons.org/licenses/by/4.0/",
});
