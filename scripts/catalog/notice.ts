import { packageVersion } from "./sources";

/** assets/NOTICE.txt: where every third-party asset comes from and under which licence. */
export function noticeText(): string {
  const v = packageVersion;
  return [
    "Third-party material in Vantile's assets",
    "",
    `Inter ${v("inter-font")} (npm package inter-font), by Rasmus Andersson and contributors.`,
    "  fonts/Inter-Regular.ttf, Inter-Medium.ttf, Inter-Bold.ttf, Inter-ExtraBold.ttf, copied unchanged.",
    "  Licence: SIL Open Font License 1.1, text in fonts/OFL.txt.",
    "",
    `Twemoji Mozilla ${v("twemoji-colr-font")} (npm package twemoji-colr-font), the Twemoji graphics as a COLR font.`,
    "  fonts/Twemoji.ttf, the package's twemoji.woff2 unpacked to TrueType; its tables are unchanged.",
    "  Licence of the font file: SIL Open Font License 1.1, text in fonts/LICENSE-twemoji-colr.txt;",
    "  the artwork is CC-BY 4.0, as below.",
    "",
    `Twemoji graphics (npm package @discordapp/twemoji ${v("@discordapp/twemoji")}), by X/Twitter and contributors.`,
    "  The 32 emoji stickers of editor/catalog/twemojiShapes.generated.ts. Modified: each filled element",
    "  is one path (circles and ellipses written as arcs) with its fill as a lower-case #rrggbb colour.",
    "  Licence: CC-BY 4.0, text in stickers/LICENSE-CC-BY-4.0.txt; the credit is shown in the program.",
    "",
    `simple-icons ${v("simple-icons")} (npm package simple-icons).`,
    "  The Spotify, Apple Music and YouTube path data of editor/catalog/brandShapes.generated.ts, scaled",
    "  to each badge grid, and platforms/*.png and the inline SoundCloud pictures, rendered from it.",
    "  Licence of the data: CC0 1.0, text in platforms/LICENSE-simple-icons.txt. The logos are",
    "  trademarks of their owners and are used only to show where the music can be heard.",
    "",
    "The Amazon Music badge mark and the application icon (app/) are Vantile's own drawings.",
    "",
  ].join("\n");
}
