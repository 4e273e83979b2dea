"""Google's OAuth and Drive v3 endpoints as the program meets them, for LocalHttps.

The consent page itself is played by the test (it reads the address the program opened and
sends the browser's redirect to the loopback receiver); this fake issues the code for it and
then checks, at the token endpoint, that the code verifier matches the challenge of that page.
Drive keeps its files in memory, with multipart bodies read byte for byte.
"""

import base64
import hashlib
import json
import re
import secrets
import threading
import urllib.parse
from datetime import datetime, timedelta, timezone

from local_https import Handler

DRIVE_SCOPE = "https://www.googleapis.com/auth/drive.file"
FOLDER_TYPE = "application/vnd.google-apps.folder"
PROJECT_TYPE = "application/vnd.vantile.project+zip"
QUOTED = r"'((?:[^'\\]|\\.)*)'"


def b64url(data):
    return base64.urlsafe_b64encode(data).rstrip(b"=").decode()


def unescape(value):
    return re.sub(r"\\(.)", r"\1", value)


class Consent:
    """The consent page the program opened, read as Google would."""

    def __init__(self, address):
        url = urllib.parse.urlsplit(address)
        self.address = address
        self.origin = "%s://%s" % (url.scheme, url.netloc)
        self.path = url.path
        self.pairs = urllib.parse.parse_qsl(url.query, keep_blank_values=True)
        self.params = dict(self.pairs)
        self.redirect = urllib.parse.urlsplit(self.params.get("redirect_uri", ""))


class FakeGoogle:
    """What Google holds: issued codes and tokens, revocations, the user's Drive."""

    def __init__(self):
        self.lock = threading.Lock()
        self.user = {"displayName": "Ana Pérez", "emailAddress": "ana@example.com"}
        self.codes = {}  # code -> (challenge, redirect_uri, client_id)
        self.refresh_tokens = set()
        self.access_tokens = set()
        self.issued_refresh = []
        self.issued_access = []
        self.exchanges = []  # the code exchanges' forms, as received
        self.refreshes = []  # the refresh requests' forms
        self.revoked = []
        self.files = {}
        self.uploads = []  # (method, file id, metadata) of each multipart upload
        self.downloads = []  # file ids whose bytes were asked for
        self.counter = 0
        self.clock = datetime(2026, 12, 16, 10, 0, tzinfo=timezone.utc)

    def next(self, prefix):
        self.counter += 1
        return "%s%d" % (prefix, self.counter)

    def grant(self, consent):
        """The user agrees on the consent page: a code bound to its challenge and redirect."""
        with self.lock:
            code = "4/" + secrets.token_urlsafe(24)
            self.codes[code] = (
                consent.params["code_challenge"],
                consent.params["redirect_uri"],
                consent.params["client_id"],
            )
            return code

    # Token endpoint.
    def token(self, form):
        grant = form.get("grant_type")
        if grant == "authorization_code":
            self.exchanges.append(dict(form))
            issued = self.codes.pop(form.get("code", ""), None)
            if issued is None:
                return 400, {"error": "invalid_grant", "error_description": "Bad code"}
            challenge, redirect_uri, client_id = issued
            if form.get("client_id") != client_id:
                return 401, {"error": "invalid_client", "error_description": "Unknown client."}
            if form.get("redirect_uri") != redirect_uri:
                return 400, {"error": "redirect_uri_mismatch", "error_description": "Bad redirect"}
            verifier = form.get("code_verifier", "")
            if not re.fullmatch(r"[A-Za-z0-9._~-]{43,128}", verifier) or b64url(
                hashlib.sha256(verifier.encode()).digest()
            ) != challenge:
                return 400, {"error": "invalid_grant", "error_description": "Code verifier mismatch"}
            refresh = "1//" + secrets.token_urlsafe(40)
            self.refresh_tokens.add(refresh)
            self.issued_refresh.append(refresh)
            return 200, self.issue(refresh)
        if grant == "refresh_token":
            self.refreshes.append(dict(form))
            if form.get("refresh_token") not in self.refresh_tokens or "redirect_uri" in form:
                refused = "Token has been expired or revoked."
                return 400, {"error": "invalid_grant", "error_description": refused}
            return 200, self.issue(None)
        return 400, {"error": "unsupported_grant_type"}

    def issue(self, refresh):
        access = "ya29." + secrets.token_urlsafe(40)
        self.access_tokens.add(access)
        self.issued_access.append(access)
        answer = {"access_token": access, "expires_in": 3599, "scope": DRIVE_SCOPE, "token_type": "Bearer"}
        if refresh:
            answer["refresh_token"] = refresh
        return answer

    def revoke(self, form):
        token = form.get("token", "")
        self.revoked.append(token)
        self.refresh_tokens.discard(token)
        self.access_tokens.discard(token)
        return 200, {}

    # Drive.
    def tick(self):
        self.clock += timedelta(seconds=1)
        return self.clock.strftime("%Y-%m-%dT%H:%M:%S.000Z")

    def describe(self, f):
        out = {"id": f["id"], "name": f["name"], "modifiedTime": f["modifiedTime"], "trashed": f["trashed"]}
        if f["headRevisionId"] is not None:
            out["headRevisionId"] = f["headRevisionId"]
        if f["mimeType"] != FOLDER_TYPE:
            out["size"] = str(len(f["content"]))
        return out

    def listing(self, params):
        q = params.get("q", "")
        folder = re.fullmatch(r"name=%s and mimeType=%s and trashed=false" % (QUOTED, QUOTED), q)
        children = re.fullmatch(r"%s in parents and trashed=false" % QUOTED, q)
        project = re.fullmatch(
            r"appProperties has \{ key=%s and value=%s \} and trashed=false" % (QUOTED, QUOTED), q
        )
        if folder:
            name, kind = unescape(folder.group(1)), unescape(folder.group(2))
            match = lambda f: f["name"] == name and f["mimeType"] == kind
        elif children:
            parent = unescape(children.group(1))
            match = lambda f: parent in f["parents"]
        elif project:
            key, value = unescape(project.group(1)), unescape(project.group(2))
            match = lambda f: f["appProperties"].get(key) == value
        else:
            return drive_error(400, "Invalid Value: " + q, "invalid")
        if params.get("spaces") != "drive" or not params.get("fields", "").startswith("files("):
            return drive_error(400, "Invalid listing parameters", "invalid")
        found = [f for f in self.files.values() if match(f) and not f["trashed"]]
        if params.get("orderBy") == "modifiedTime desc":
            found.sort(key=lambda f: f["modifiedTime"], reverse=True)
        size = int(params.get("pageSize", "100"))
        return 200, {"files": [self.describe(f) for f in found[:size]]}

    def drive(self, method, path, params, headers, body):
        if method == "GET" and path == "/drive/v3/about":
            return 200, {"user": self.user}
        if method == "GET" and path == "/drive/v3/files":
            return self.listing(params)
        m = re.fullmatch(r"/(upload/)?drive/v3/files(?:/([^/]+))?", path)
        if not m:
            return drive_error(404, "Not Found", "notFound")
        upload, file_id = m.group(1) is not None, m.group(2)
        file_id = None if file_id is None else urllib.parse.unquote(file_id)
        if method == "POST" and file_id is None:
            if upload:
                parts = multipart(headers, body)
                if parts is None or params.get("uploadType") != "multipart":
                    return drive_error(400, "Malformed multipart body.", "badContent")
                meta, content = parts
                made = self.new_file(meta, content)
                self.uploads.append(("POST", made["id"], meta))
            else:
                meta = json.loads(body)
                made = self.new_file(meta, None)
            return 200, self.describe(made)
        f = self.files.get(file_id)
        if f is None:
            return drive_error(404, "File not found: %s." % file_id, "notFound")
        if method == "GET" and not upload:
            if params.get("alt") == "media":
                self.downloads.append(file_id)
                return 200, f["content"]
            return 200, self.describe(f)
        if method == "PATCH" and upload:
            parts = multipart(headers, body)
            if parts is None or params.get("uploadType") != "multipart":
                return drive_error(400, "Malformed multipart body.", "badContent")
            meta, content = parts
            if isinstance(meta.get("name"), str):
                f["name"] = meta["name"]
            f["content"] = content
            f["headRevisionId"] = self.next("rev-")
            f["modifiedTime"] = self.tick()
            self.uploads.append(("PATCH", file_id, meta))
            return 200, self.describe(f)
        if method == "PATCH":
            if json.loads(body).get("trashed") is True:
                f["trashed"] = True
            f["modifiedTime"] = self.tick()
            return 200, self.describe(f)
        return drive_error(405, "Method not allowed", "methodNotAllowed")

    def change_elsewhere(self, file_id, content):
        """Another device writes the file: a new revision."""
        with self.lock:
            f = self.files[file_id]
            f["content"] = content
            f["headRevisionId"] = self.next("rev-")
            f["modifiedTime"] = self.tick()

    def new_file(self, meta, content):
        f = {
            "id": self.next("file-"),
            "name": meta.get("name", ""),
            "mimeType": meta.get("mimeType", "application/octet-stream"),
            "parents": list(meta.get("parents") or []),
            "appProperties": dict(meta.get("appProperties") or {}),
            "trashed": False,
            "content": content if content is not None else b"",
            "headRevisionId": self.next("rev-") if content is not None else None,
            "modifiedTime": self.tick(),
        }
        self.files[f["id"]] = f
        return f

    def projects(self):
        with self.lock:
            return [dict(f) for f in self.files.values() if f["mimeType"] == PROJECT_TYPE]

    def folders(self):
        with self.lock:
            return [dict(f) for f in self.files.values() if f["mimeType"] == FOLDER_TYPE]


def drive_error(status, message, reason):
    errors = [{"reason": reason, "message": message}]
    return status, {"error": {"code": status, "message": message, "errors": errors}}


def multipart(headers, body):
    """The metadata and the content of a multipart/related upload, or None when malformed."""
    m = re.fullmatch(r"multipart/related; boundary=(.+)", headers.get("content-type", ""))
    if not m:
        return None
    boundary = m.group(1).encode()
    head = b"--" + boundary + b"\r\ncontent-type: application/json; charset=UTF-8\r\n\r\n"
    split = b"\r\n--" + boundary + b"\r\ncontent-type: " + PROJECT_TYPE.encode() + b"\r\n\r\n"
    tail = b"\r\n--" + boundary + b"--\r\n"
    if not body.startswith(head) or not body.endswith(tail):
        return None
    at = body.find(split, len(head))
    if at < 0:
        return None
    return json.loads(body[len(head):at].decode("utf-8")), body[at + len(split):len(body) - len(tail)]


class GoogleHandler(Handler):
    """Answers oauth2.googleapis.com and www.googleapis.com from the server's FakeGoogle."""

    def answer(self, method, host, path, body):
        google = self.server.state
        url = urllib.parse.urlsplit(path)
        params = dict(urllib.parse.parse_qsl(url.query, keep_blank_values=True))
        headers = {k.lower(): v for k, v in self.headers.items()}
        if host == "updates.vantile.app":
            return self.send(204)
        with google.lock:
            if host == "oauth2.googleapis.com":
                if method != "POST" or headers.get("content-type") != "application/x-www-form-urlencoded":
                    status, reply = 400, {"error": "invalid_request"}
                else:
                    form = dict(urllib.parse.parse_qsl(body.decode("utf-8"), keep_blank_values=True))
                    if url.path == "/token":
                        status, reply = google.token(form)
                    elif url.path == "/revoke":
                        status, reply = google.revoke(form)
                    else:
                        status, reply = 404, {"error": "not_found"}
            elif host == "www.googleapis.com":
                bearer = re.fullmatch(r"Bearer (.+)", headers.get("authorization", ""))
                if not bearer or bearer.group(1) not in google.access_tokens:
                    status, reply = drive_error(401, "Invalid Credentials", "authError")
                else:
                    status, reply = google.drive(method, url.path, params, headers, body)
            else:
                status, reply = 404, {}
        if isinstance(reply, bytes):
            return self.send(status, reply, "application/octet-stream")
        self.send(status, json.dumps(reply), "application/json; charset=UTF-8")
