"""Google sign-in and Drive in the real program.

Sign in from the welcome screen, have a project uploaded, open it from Drive, restart signed in,
sign out; and a project started signed out that goes up after signing in from its banner, then
meets a conflict with another device.

Google is a local fake; the test plays the browser: it reads the consent page the program
asked the desktop to open and sends the redirect to the program's loopback receiver itself.
The refresh token must live in the keyring only, so this journey runs under a private
Secret Service (tests/native/keyring_session.sh).
"""

import base64
import hashlib
import io
import json
import os
import socket
import subprocess
import urllib.error
import urllib.parse
import urllib.request
import zipfile

import editing as e
from fake_google import DRIVE_SCOPE, PROJECT_TYPE, Consent, FakeGoogle, GoogleHandler
from local_https import LocalHttps
from support import Journey, screenshot, wait_until

REFRESH_TOKEN_KEY = "google-refresh-token"
CARD = "//section[contains(@class,'drive-panel')]"
BADGE = "//*[contains(@class,'estado-drive')]"


def keyring_lookup(key):
    """The keyring's entry for the program's key, or None when there is none."""
    proc = subprocess.run(
        ["secret-tool", "lookup", "service", "com.vantile.app", "account", key],
        capture_output=True,
        timeout=20,
    )
    return proc.stdout.decode() if proc.returncode == 0 else None


def keyring_clear(key):
    subprocess.run(
        ["secret-tool", "clear", "service", "com.vantile.app", "account", key],
        capture_output=True,
        timeout=20,
    )


def files_holding(folders, secret):
    """Every file under the folders whose bytes hold the secret (as UTF-8 or UTF-16)."""
    needles = [secret.encode(), secret.encode("utf-16-le")]
    hits = []
    for folder in folders:
        for base, _, names in os.walk(folder):
            for name in names:
                path = os.path.join(base, name)
                if not os.path.isfile(path) or os.path.islink(path):
                    continue
                with open(path, "rb") as f:
                    data = f.read()
                if any(n in data for n in needles):
                    hits.append(path)
    return hits


def project_in(content):
    """The manifest and document of an uploaded project file."""
    with zipfile.ZipFile(io.BytesIO(content)) as z:
        assert z.testzip() is None
        return json.loads(z.read("manifest.json")), json.loads(z.read("document.json"))


def drive_texts(f):
    """The texts of a Drive file's project, or None when it holds no project file."""
    try:
        return texts_of(project_in(f["content"])[1])
    except zipfile.BadZipFile:
        return None


def texts_of(document):
    return [el.get("text") for el in document["elements"] if el["type"] == "text"]


class GoogleDrive(Journey):
    def setUp(self):
        super().setUp()
        self.google = FakeGoogle()
        self.https = LocalHttps(self.tmp, GoogleHandler, self.google)
        self.addCleanup(self.https.stop)
        self.opened = os.path.join(self.tmp, "opened-urls")
        # The program's own folders: its data, settings, caches, home and runtime files.
        self.program_folders = [os.path.join(self.tmp, d) for d in ("home", "data", "config", "cache", "run")]
        # The keyring outlives each test: every test starts and ends signed out.
        keyring_clear(REFRESH_TOKEN_KEY)
        self.addCleanup(keyring_clear, REFRESH_TOKEN_KEY)

    def assert_secret_nowhere_on_disk(self, secret, what):
        self.assertEqual(files_holding(self.program_folders, secret), [], "%s written to a file" % what)

    def shot(self, name):
        """Keeps a screenshot when VANTILE_JOURNEY_SHOTS names a folder (to look at the screens)."""
        folder = os.environ.get("VANTILE_JOURNEY_SHOTS")
        if folder:
            screenshot(self.d, os.path.join(folder, "google-%s.png" % name))

    def requests_to(self, host, path_prefix=""):
        return [(m, p) for m, h, p in self.https.requests if h == host and p.startswith(path_prefix)]

    def consent_page(self, count, button="Iniciar sesión"):
        """Presses a sign-in button; checks the consent page it opens (the count-th)."""
        self.press(button)
        lines = wait_until(
            "consent page %d to be opened" % count,
            lambda: len((self.app.read("opened-urls") or "").splitlines()) == count
            and self.app.read("opened-urls").splitlines(),
        )
        consent = Consent(lines[-1])
        p = consent.params
        self.assertEqual((consent.origin, consent.path), ("https://accounts.google.com", "/o/oauth2/v2/auth"))
        self.assertEqual(
            [k for k, _ in consent.pairs],
            [
                "client_id",
                "redirect_uri",
                "response_type",
                "scope",
                "code_challenge",
                "code_challenge_method",
                "state",
                "access_type",
                "include_granted_scopes",
                "prompt",
            ],
        )
        self.assertRegex(p["client_id"], r"^[0-9]{12}-[a-z0-9]{32}\.apps\.googleusercontent\.com$")
        self.assertEqual((consent.redirect.scheme, consent.redirect.hostname), ("http", "127.0.0.1"))
        self.assertEqual(consent.redirect.path, "/oauth")
        self.assertTrue(consent.redirect.port)
        self.assertEqual(
            [p[k] for k in ("response_type", "scope", "code_challenge_method", "access_type")],
            ["code", DRIVE_SCOPE, "S256", "offline"],
        )
        self.assertEqual(p["include_granted_scopes"], "true")
        self.assertRegex(p["code_challenge"], r"^[A-Za-z0-9_-]{43}$")
        self.assertRegex(p["state"], r"^[A-Za-z0-9_-]{22}$")
        # Nothing stored yet, so Google is asked to show the consent again.
        self.assertEqual(p["prompt"], "consent")
        return consent

    def browser_returns(self, consent, **params):
        """The browser's redirect to the loopback receiver; answers the page it shows."""
        base = "http://127.0.0.1:%d" % consent.redirect.port
        # A stray request first (browsers ask for an icon) changes nothing.
        with self.assertRaises(urllib.error.HTTPError) as stray:
            urllib.request.urlopen(base + "/favicon.ico", timeout=10)
        self.assertEqual(stray.exception.code, 404)
        query = urllib.parse.urlencode({"state": consent.params["state"], **params})
        with urllib.request.urlopen("%s/oauth?%s" % (base, query), timeout=10) as page:
            self.assertEqual(page.status, 200)
            self.assertIn("text/html", page.headers.get("Content-Type", ""))
            text = page.read().decode("utf-8")
        # The receiver closes its port once it has the redirect (right after answering it).
        def refused():
            try:
                socket.create_connection(("127.0.0.1", consent.redirect.port), timeout=5).close()
            except OSError:
                return True
            return False

        wait_until("the loopback port to close", refused, timeout=5)
        return text

    def test_sign_in_upload_open_from_drive_and_sign_out(self):
        app, d, google = self.app, self.d, self.google
        app.launch("--test-opened=" + self.opened, *self.https.switches)
        self.skip_tour()
        self.wait_for(CARD + "//h2[normalize-space()='Google Drive']")

        # 1. Sign in from the welcome screen. The first time the user says no on Google's page:
        # that is no failure, and nothing is stored.
        denied = self.consent_page(1)
        self.browser_returns(denied, error="access_denied")
        self.wait_for(CARD + "//h2[normalize-space()='Google Drive']")
        wait_until("the card to be usable again", lambda: d.enabled(d.find(CARD + "//button")))
        self.assertEqual(d.find_all("//*[@role='alert']"), [])
        self.assertEqual(self.requests_to("oauth2.googleapis.com"), [])
        self.assertIsNone(keyring_lookup(REFRESH_TOKEN_KEY))

        # Then the user agrees: a new listener and a new state.
        consent = self.consent_page(2)
        self.assertNotEqual(consent.params["state"], denied.params["state"])
        page = self.browser_returns(consent, code=self.google.grant(consent), scope=DRIVE_SCOPE)
        self.assertIn("Listo. Ya puedes volver a Vantile.", page)
        self.wait_for(CARD + "//h2[normalize-space()='En Drive']")
        label = self.wait_for(CARD + "//*[contains(@class,'cuenta')]")
        wait_until("the account's address", lambda: d.prop(label, "textContent") == "ana@example.com")
        self.assertEqual(d.prop(label, "title"), "Ana Pérez")
        self.wait_for(CARD + "//p[normalize-space()='Aún no has subido ningún proyecto.']")

        # The exchange proved the verifier of the page's challenge (the fake refuses otherwise).
        self.assertEqual(len(google.exchanges), 1)
        exchange = google.exchanges[0]
        self.assertEqual(exchange["client_id"], consent.params["client_id"])
        self.assertEqual(exchange["redirect_uri"], consent.params["redirect_uri"])
        verifier = exchange["code_verifier"]
        self.assertEqual(
            base64.urlsafe_b64encode(hashlib.sha256(verifier.encode()).digest()).rstrip(b"="),
            consent.params["code_challenge"].encode(),
        )
        refresh = google.issued_refresh[0]
        self.assertEqual(keyring_lookup(REFRESH_TOKEN_KEY), refresh)
        self.assert_secret_nowhere_on_disk(refresh, "the refresh token")

        self.shot("signed-in")
        # 2. A new project, named and edited: it goes up to the application folder.
        e.blank_project(self)
        e.rename(self, "Gira de verano")
        e.add_text(self, "Entradas a la venta")

        def uploaded():
            files = google.projects()
            if len(files) != 1 or not google.uploads:
                return None
            _, document = project_in(files[0]["content"])
            return files[0] if "Entradas a la venta" in texts_of(document) else None

        remote = wait_until("the edited project in Drive", uploaded, timeout=30)
        badge = self.wait_for(BADGE)
        wait_until("the synced badge", lambda: d.prop(badge, "title") == "Sincronizado con Drive")
        folders = google.folders()
        self.assertEqual([(f["name"], f["parents"]) for f in folders], [("Vantile", [])])
        self.assertEqual(remote["parents"], [folders[0]["id"]])
        self.assertEqual(remote["name"], "Gira de verano.vantile")
        self.assertEqual(remote["mimeType"], PROJECT_TYPE)
        manifest, document = project_in(remote["content"])
        self.assertEqual(document["name"], "Gira de verano")
        project_id = document["id"]
        self.assertEqual(remote["appProperties"], {"vantileProjectId": project_id})
        self.assertEqual(manifest["projectId"], project_id)
        # One file: later changes update it after checking its revision.
        self.assertEqual({u[1] for u in google.uploads}, {remote["id"]})
        records = wait_until(
            "the Drive record", lambda: (app.store("drive.json") or {}).get("project:" + project_id)
        )
        self.assertEqual(records["fileId"], remote["id"])
        self.assertEqual(app.store("drive.json").get("folderId"), folders[0]["id"])
        self.assert_secret_nowhere_on_disk(refresh, "the refresh token")
        for access in google.issued_access:
            self.assert_secret_nowhere_on_disk(access, "an access token")

        self.shot("uploaded")
        # 3. Back to the start, then open it from the Drive tab of the open dialog.
        self.press("Volver al inicio")
        self.wait_for(CARD + "//button[.//strong[normalize-space()='Gira de verano']]")
        uploads_before = len(google.uploads)
        self.press("Abrir…")
        dialog = "//dialog[@open and .//h2[normalize-space()='Abrir un proyecto']]"
        listed = "//ul[contains(@class,'lista-proyectos')]//button[.//strong[normalize-space()='%s']]"
        # The dialog grows, and moves up, once this device's list is read: a click sent before
        # that lands where the tab was.
        self.wait_for(dialog + listed % "Gira de verano")
        d.click(self.wait_for(dialog + "//button[@role='tab' and normalize-space()='Drive']"))
        self.wait_for(dialog + "//p[normalize-space()='ana@example.com']")
        entry = self.wait_for(dialog + listed % "Gira de verano")
        self.shot("drive-tab")
        d.click(entry)
        self.gone(dialog)
        self.wait_for(e.WORKSPACE)
        wait_until("the download", lambda: google.downloads == [remote["id"]])
        field = self.wait_for(e.NAME_FIELD)
        wait_until("the project's name", lambda: d.prop(field, "title") == "Gira de verano")
        self.assertEqual(e.layers(self), ["Texto"])
        self.assertEqual(e.text_of_layer(self, "Texto"), "Entradas a la venta")
        badge = self.wait_for(BADGE)
        wait_until("the synced badge", lambda: d.prop(badge, "title") == "Sincronizado con Drive")
        recents = wait_until("the recent list", lambda: (app.store("recents.json") or {}))
        self.assertIn(project_id, json.dumps(recents))
        self.assertEqual(app.store("drive.json")["project:" + project_id]["fileId"], remote["id"])
        # A project just opened from Drive is not sent back.
        self.assertEqual(len(google.uploads), uploads_before)
        self.assertEqual(len(google.projects()), 1)

        self.shot("opened-from-drive")
        # Closed and started again: the account comes back from the keyring alone.
        self.assertEqual(app.close_window(), "0")
        self.assertEqual(google.refreshes, [])
        app.launch("--test-opened=" + self.opened, *self.https.switches)
        self.wait_for(CARD + "//h2[normalize-space()='En Drive']")
        self.wait_for(CARD + "//button[.//strong[normalize-space()='Gira de verano']]")
        # Calls that overlap while the token is due may each refresh; all with the stored token.
        self.assertTrue(google.refreshes)
        self.assertEqual({r["refresh_token"] for r in google.refreshes}, {refresh})
        self.assertEqual({r["client_id"] for r in google.refreshes}, {consent.params["client_id"]})
        self.assertEqual(google.exchanges[1:], [])
        self.assertEqual(len(google.folders()), 1)  # the recorded folder, not a new one
        for access in google.issued_access:
            self.assert_secret_nowhere_on_disk(access, "an access token")

        # 4. Sign out from the welcome screen's card.
        self.press("Cerrar sesión")
        self.wait_for(CARD + "//h2[normalize-space()='Google Drive']")
        self.wait_for(CARD + "//button[normalize-space()='Iniciar sesión']")
        self.assertEqual(google.revoked, [refresh])
        self.assertEqual(self.requests_to("oauth2.googleapis.com", "/revoke"), [("POST", "/revoke")])
        self.assertIsNone(keyring_lookup(REFRESH_TOKEN_KEY))
        stored = app.store("drive.json")
        self.assertNotIn("folderId", stored)
        self.assertIn("project:" + project_id, stored)  # the project's record stays
        self.assert_secret_nowhere_on_disk(refresh, "the refresh token")
        self.shot("signed-out")
        self.assertEqual(d.find_all("//*[@role='alert']"), [])
        # The two consent pages were all the program ever opened.
        self.assertEqual(len(app.read("opened-urls").splitlines()), 2)

    def test_a_project_started_signed_out_goes_up_after_signing_in_from_its_banner(self):
        app, d, google = self.app, self.d, self.google
        app.launch("--test-opened=" + self.opened, *self.https.switches)
        self.skip_tour()
        e.blank_project(self)
        e.rename(self, "Cartel")
        e.add_text(self, "Sala Apolo")
        banner = "//*[contains(@class,'md-banner') and contains(@class,'warn')]"
        self.wait_for(banner + "//strong[normalize-space()='Solo en este dispositivo']")
        self.assertIn("no has iniciado sesión en Google", d.prop(d.find(banner), "textContent"))
        self.shot("signed-out-banner")

        consent = self.consent_page(1, "Iniciar sesión en Google")
        self.browser_returns(consent, code=google.grant(consent))

        def uploaded():
            files = google.projects()
            return files and "Sala Apolo" in texts_of(project_in(files[0]["content"])[1]) and files

        files = wait_until("the project in Drive", uploaded, timeout=30)
        self.assertEqual([f["name"] for f in files], ["Cartel.vantile"])
        badge = self.wait_for(BADGE)
        wait_until("the synced badge", lambda: d.prop(badge, "title") == "Sincronizado con Drive")
        self.gone(banner)
        self.shot("banner-signed-in")
        refresh = google.issued_refresh[0]
        self.assertEqual(keyring_lookup(REFRESH_TOKEN_KEY), refresh)
        self.assert_secret_nowhere_on_disk(refresh, "the refresh token")

        # Another device changes the file; the next upload stops and asks which version to keep.
        google.change_elsewhere(files[0]["id"], b"otro equipo")
        e.add_text(self, "Entrada libre")
        danger = "//*[contains(@class,'md-banner') and contains(@class,'error')]"
        self.wait_for(danger + "//strong[normalize-space()='Este proyecto cambió en otro dispositivo']", 30)
        facts = d.prop(d.find(danger + "//div[contains(@class,'conflict')]/p"), "textContent")
        self.assertTrue(facts.startswith("La versión de Drive se guardó el "), facts)
        self.assertTrue(facts.endswith(" (11 B)."), facts)
        wait_until("the conflict badge", lambda: d.prop(d.find(BADGE), "title") == "Dos versiones distintas")
        self.assertEqual(google.projects()[0]["content"], b"otro equipo")  # nothing overwritten yet
        self.shot("conflict")
        self.press("Quedarme con lo de este equipo")
        wait_until(
            "this device's version in Drive",
            lambda: sorted(drive_texts(google.projects()[0]) or []) == ["Entrada libre", "Sala Apolo"],
            timeout=30,
        )
        wait_until("the synced badge", lambda: d.prop(d.find(BADGE), "title") == "Sincronizado con Drive")
        self.gone(danger)
        self.assertEqual([f["id"] for f in google.projects()], [files[0]["id"]])
        self.assertEqual(d.find_all("//*[@role='alert']"), [])
