"""Search a song in both catalogues, build its card from a template, then edit it."""

import json
import os
import subprocess
import urllib.parse
import zipfile

import editing as e
from local_https import Handler, LocalHttps
from support import CONTROL, ELEMENT, SHIFT, Journey, has_render_node, png_bytes, wait_until

QUERY = "Marea Alta"
ITUNES_COVER = "/image/thumb/Music/aa/100x100bb.jpg"
ITUNES_FULL = ITUNES_COVER.replace("100x100", "3000x3000")
IMAGE_HOSTS = (".mzstatic.com", ".dzcdn.net")
DEEZER_COVER = "/images/cover/bb/1000x1000-000000-80-0-0.jpg"

ITUNES = {
    "resultCount": 2,
    "results": [
        {
            "wrapperType": "track",
            "trackId": 101,
            "collectionId": 100,
            "trackName": "Luz de agosto",
            "collectionName": "Marea Alta",
            "artistName": "Marea Alta",
            "trackTimeMillis": 201000,
            "artworkUrl100": "https://is1-ssl.mzstatic.com" + ITUNES_COVER,
            "trackViewUrl": "https://music.apple.com/es/album/luz-de-agosto/100?i=101",
        },
        {
            "wrapperType": "track",
            "trackId": 102,
            "collectionId": 100,
            "trackName": "Faro",
            "artistName": "Marea Alta",
            "artworkUrl100": "https://is1-ssl.mzstatic.com" + ITUNES_COVER,
        },
    ],
}
DEEZER = {
    "data": [
        {
            "id": 201,
            "title": "Noche larga",
            "duration": 180,
            "link": "https://www.deezer.com/track/201",
            "artist": {"name": "Marea Alta"},
            "album": {
                "title": "Noche larga",
                "cover_xl": "https://e-cdns-images.dzcdn.net" + DEEZER_COVER,
            },
        }
    ],
    "total": 1,
}
DEEZER_QUOTA = {"error": {"type": "Exception", "message": "Quota limit exceeded", "code": 4}}


def two_colour_png(top, bottom, side=40, split=28):
    """A square PNG: `top` above row `split`, `bottom` below it."""
    return png_bytes([bytes(top if y < split else bottom) * side for y in range(side)])


RED, NAVY = (200, 30, 30), (10, 20, 60)
ITUNES_PNG = two_colour_png(RED, NAVY)
DEEZER_PNG = two_colour_png((20, 160, 40), (240, 230, 20))


class Catalogues(Handler):
    """iTunes Search, Deezer search and both image hosts, as the real services answer."""

    def answer(self, method, host, path, body):
        state = self.server.state
        state["agents"].append((host, path, self.headers.get("User-Agent") or ""))
        url = urllib.parse.urlsplit(path)
        if host == "itunes.apple.com" and url.path == "/search":
            return self.send(200, json.dumps(ITUNES), "text/javascript; charset=utf-8")
        if host == "api.deezer.com" and url.path == "/search":
            mode = state["deezer"]
            if mode == "500":
                return self.send(500, "Internal Server Error", "text/plain")
            return self.send(200, json.dumps(DEEZER_QUOTA if mode == "quota" else DEEZER))
        if host.endswith(".mzstatic.com") and url.path == ITUNES_FULL:
            return self.send(200, ITUNES_PNG, "image/png")
        if host.endswith(".dzcdn.net") and url.path == DEEZER_COVER:
            return self.send(200, DEEZER_PNG, "image/png")
        self.send(404, b"Not Found", "text/plain")


DIALOG = "//dialog[@open][.//h2[normalize-space()='Buscar canción o álbum']]"
RESULTS = DIALOG + "//ul[contains(@class,'results')]//button"
BANNER = DIALOG + "//p[contains(@class,'md-banner') and contains(@class,'warn')]"


class Search(Journey):
    def serve(self, deezer="ok"):
        state = {"deezer": deezer, "agents": []}
        self.fake = LocalHttps(self.tmp, Catalogues, state)
        self.addCleanup(self.fake.stop)
        return state

    def search(self, text):
        """Types into the welcome screen's field with no pause between keys: the first opens the
        dialog, whose field takes the focus at once and gets the rest."""
        field = self.wait_for(
            "//section[contains(@class,'empezar')]//input[@placeholder='Artista y título']"
        )
        self.d.click(field)
        self.d.keys(*text)
        inner = self.wait_for(DIALOG + "//input[@placeholder='Artista y título']")
        wait_until("the typed text", lambda: self.d.prop(inner, "value") == text)
        focused = self.d.js("return document.activeElement === arguments[0]", {ELEMENT: inner})
        self.assertTrue(focused, "the dialog's field has the focus")
        return inner

    def shown(self):
        """(catalogue, title, artist) of each result listed, top first."""
        items = self.d.find_all(RESULTS)
        return [
            (
                self.d.prop(b, "title").removeprefix("Importar desde "),
                self.d.prop(self.d.find(".//strong", b), "textContent"),
                self.d.prop(self.d.find(".//em", b), "textContent"),
            )
            for b in items
        ]

    def searches(self, host):
        return [p for m, h, p in self.fake.requests if h == host and p.startswith("/search?")]

    def screen(self, name):
        """What the display shows, as raw RGB rows; kept as PNG when VANTILE_JOURNEY_SHOTS names a
        folder. Taken from X itself: WebKitWebDriver's own screenshot was seen to keep showing a
        frame from mid-import for many seconds while the window showed the card."""
        display = ["import", "-display", self.display, "-window", "root", "-depth", "8"]
        folder = os.environ.get("VANTILE_JOURNEY_SHOTS")
        if folder:
            os.makedirs(folder, exist_ok=True)
            subprocess.run(display + [os.path.join(folder, name + ".png")], check=True)
        ppm = subprocess.run(display + ["ppm:-"], capture_output=True, check=True).stdout
        magic, width, height, _, raw = ppm.split(maxsplit=4)
        assert magic == b"P6", "unexpected screen dump"
        width, height = int(width), int(height)
        return [raw[y * width * 3 : (y + 1) * width * 3] for y in range(height)]

    def wait_results(self, text):
        """Waits until both catalogues were asked for `text` and its search has ended."""
        term = urllib.parse.quote_plus(text)
        wait_until(
            "both catalogues asked for %r" % text,
            lambda: any("term=%s&" % term in p for p in self.searches("itunes.apple.com"))
            and any("q=%s&" % term in p for p in self.searches("api.deezer.com")),
        )
        searching = DIALOG + "//p[contains(@class,'muted') and normalize-space()='Buscando…']"
        wait_until("the search to end", lambda: not self.d.find_all(searching) and self.shown())

    def test_a_found_song_becomes_a_card_that_edits_undoes_and_redoes(self):
        app, d = self.app, self.d
        state = self.serve()
        app.launch(*self.fake.switches)
        self.skip_tour()

        self.search(QUERY)
        self.wait_results(QUERY)
        self.assertEqual(
            sorted(self.shown()),
            [
                ("deezer", "Noche larga", "Marea Alta"),
                ("itunes", "Faro", "Marea Alta"),
                ("itunes", "Luz de agosto", "Marea Alta"),
            ],
        )
        self.assertEqual(d.find_all(BANNER), [])
        # Each service asked in its own terms.
        self.assertEqual(
            self.searches("itunes.apple.com")[-1],
            "/search?term=Marea+Alta&media=music&entity=song&limit=12&country=ES",
        )
        self.assertEqual(self.searches("api.deezer.com")[-1], "/search?q=Marea+Alta&limit=12")
        self.screen("search-results")

        templates = DIALOG + "//label[span[normalize-space()='Plantilla']]"
        option = self.wait_for(templates + "//option[normalize-space()='Cartel']")
        d.click(option)
        wait_until("the chosen template", lambda: d.prop(option, "selected"))
        d.click(d.find(RESULTS + "[.//strong[normalize-space()='Luz de agosto']]"))

        # The card is built in the editor as one step of history, the cover drawn on the canvas.
        card = ["Plataformas", "Ya disponible", "Artista", "Título", "Portada"]
        wait_until("the card's layers", lambda: e.layers(self) == card, timeout=30)
        self.assertEqual(d.prop(self.wait_for(e.NAME_FIELD), "value"), "Luz de agosto")
        self.assertEqual(e.history(self), ["Importar «Luz de agosto»"])
        self.assertEqual(d.find_all("//*[@role='alert']"), [])
        wait_until("the cover on the canvas", self.cover_painted)
        # Without a GPU device the web view's WebGL is a software one: the canvas is painted on
        # the CPU and put into a 2D context instead.
        on_cpu = d.js("return document.querySelector('.lienzo canvas').getContext('2d') !== null")
        self.assertEqual(on_cpu, not has_render_node())

        # Edit the title, add a sticker from the gallery; undo takes the sticker, redo returns it.
        self.assertEqual(e.text_of_layer(self, "Título"), "Luz de agosto")
        e.replace_text(self, "Luz de septiembre")
        e.gallery(self)
        e.add_sticker(self, "fuego", "Fuego")
        wait_until("the sticker", lambda: e.layers(self) == ["Fuego", *card])
        self.press("Deshacer")
        wait_until("the sticker to go", lambda: e.layers(self) == card)
        d.click(d.find("//*[contains(@class,'boards')]"))
        d.keys((CONTROL, SHIFT, "z"))
        wait_until("the sticker back", lambda: e.layers(self) == ["Fuego", *card])
        self.screen("edited")

        path = os.path.join(app.home, "luz.vantile")
        e.save_as(self, path)
        self.wait_file("the project file", path)
        self.check_saved(path)

        # The image hosts saw one request: the chosen cover at full size, from the program's HTTP
        # service. The page's own thumbnails never come here (only the service is routed to this
        # server), nor is Deezer's cover taken.
        images = [(h, p) for m, h, p in self.fake.requests if h.endswith(IMAGE_HOSTS)]
        self.assertEqual(images, [("is1-ssl.mzstatic.com", ITUNES_FULL)])
        for host, path, agent in state["agents"]:
            self.assertNotIn("AppleWebKit", agent, (host, path))

    def cover_painted(self):
        """The cover's two colours fill a good part of the live canvas, as the display shows it."""
        left, top, width, height = self.d.js(
            "const r = document.querySelector('.lienzo canvas').getBoundingClientRect();"
            " return [r.left + window.screenX, r.top + window.screenY, r.width, r.height];"
        )
        rows = self.screen("card")
        seen = {"red": 0, "navy": 0}
        for y in range(int(top), int(top + height), 4):
            row = rows[y]
            for x in range(int(left), int(left + width), 4):
                pixel = row[x * 3 : x * 3 + 3]
                for name, colour in (("red", RED), ("navy", NAVY)):
                    if all(abs(a - b) <= 12 for a, b in zip(pixel, colour)):
                        seen[name] += 1
        samples = (width // 4) * (height // 4)
        # The cover box of "Cartel" is 44 % of the card's height and 76 % of its width.
        return seen["red"] > 0.1 * samples and seen["navy"] > 0.03 * samples

    def check_saved(self, path):
        """The saved project holds the release, the cover as downloaded and the card built on it."""
        with zipfile.ZipFile(path) as z:
            document = json.loads(z.read("document.json"))
            release = document["release"]
            cover = document["assets"][release["coverAssetId"]]
            self.assertEqual(cover["path"], "assets/portada-101.jpg")
            self.assertEqual(z.read("assets/" + cover["id"]), ITUNES_PNG)  # as downloaded
        self.assertEqual(document["templateId"], "cartel")
        self.assertEqual(
            (release["provider"], release["providerId"], release["title"], release["artist"]),
            ("appleMusic", "101", "Luz de agosto", "Marea Alta"),
        )
        self.assertEqual(
            (cover["width"], cover["height"], cover["byteSize"], cover["source"]["remoteUrl"]),
            (40, 40, len(ITUNES_PNG), "https://is1-ssl.mzstatic.com" + ITUNES_FULL),
        )
        # 70 % red over 30 % navy: a dark gradient from the red toward the navy.
        primary = next(a for a in document["artboards"] if a["id"] == document["primaryArtboardId"])
        self.assertEqual(
            primary["background"],
            {
                "type": "gradient",
                "gradient": {
                    "kind": "linear",
                    "angle": 110,
                    "stops": [
                        {"color": "#4c0b0b", "offset": 0},
                        {"color": "#2b080b", "offset": 0.55},
                        {"color": "#11050b", "offset": 1},
                    ],
                },
            },
        )
        slots = {el["slot"]: el for el in document["elements"] if el["slot"] != "free"}
        self.assertEqual(slots["cover"]["assetId"], cover["id"])
        self.assertEqual(slots["title"]["text"], "Luz de septiembre")
        self.assertEqual(slots["artist"]["text"], "Marea Alta")
        self.assertEqual(slots["availability"]["text"], "Ya disponible")
        self.assertEqual(slots["platforms"]["type"], "platformBadges")
        free = [el["type"] for el in document["elements"] if el["slot"] == "free"]
        self.assertEqual(free, ["sticker"])

    def test_a_failing_catalogue_leaves_the_others_results_and_says_so(self):
        d = self.d
        state = self.serve(deezer="quota")
        self.app.launch(*self.fake.switches)
        self.skip_tour()

        # Deezer answers 200 with an error in place of its data, then 500 to the next text.
        field = self.search(QUERY)
        for text in (QUERY, "Faro"):
            if text != QUERY:
                state["deezer"] = "500"
                d.click(field)
                d.keys((CONTROL, "a"))
                d.type(field, text)
            with self.subTest(deezer=state["deezer"]):
                self.wait_results(text)
                self.assertEqual(d.texts(BANNER), ["Sin respuesta de Deezer"])
                shown = self.shown()
                self.assertEqual({r[0] for r in shown}, {"itunes"})
                self.assertEqual(len(shown), 2)
                self.screen("deezer-" + state["deezer"])
        self.assertEqual(shown[0][1], "Faro")  # ranked for the new text
        self.assertEqual(d.find_all("//*[@role='alert']"), [])
