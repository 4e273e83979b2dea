// Frame cost of the scene painter on a release card, with fitted text sizes reused across frames
// against the reference of fitting every text again on every frame.
import { bench, describe } from "vitest";
import { RecordingPainter } from "./recordingPainter";
import { paintArtboard } from "./scenePainter";
import {
  badgesElement,
  project,
  shapeElement,
  stickerElement,
  TEXT_STYLE,
  textElement,
} from "./tests/fixtures";

const fitted = { ...TEXT_STYLE, autoFit: true, fontSize: 0.12 };
const card = project(
  [
    shapeElement("fondo", {
      box: { x: 0.05, y: 0.05, width: 0.9, height: 0.9 },
      cornerRadius: 0.05,
    }),
    textElement("titulo", { text: "Una canción con un título bastante largo", style: fitted }),
    textElement("artista", { text: "Nombre del artista invitado", style: fitted }),
    textElement("pastilla", { text: "Ya disponible", style: fitted }),
    stickerElement("destello", {
      stockId: "forma-destello",
      outline: { color: "#000000", width: 0.004 },
      shadow: { color: "#00000066", blur: 0.01, dx: 0, dy: 0.005 },
    }),
    badgesElement("plataformas", { platforms: ["spotify", "ytmusic", "tidal"] }),
  ],
  { type: "solid", color: "#101014" },
);
const board = card.artboards[0];
const fonts = {};
let t = 0;

describe("paintArtboard per frame", () => {
  bench("fits measured every frame (reference)", () => {
    paintArtboard(card, board, new RecordingPainter(1080, 1080), { timeMs: (t += 16) % 2000 });
  });

  bench("fits reused across frames", () => {
    const painter = new RecordingPainter(1080, 1080, { measureIdentity: fonts });
    paintArtboard(card, board, painter, { timeMs: (t += 16) % 2000 });
  });
});
