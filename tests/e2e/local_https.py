"""Every network peer of a journey on one local HTTPS server.

The automation program is told to connect every host to 127.0.0.1 and to trust a certificate
authority made for the test, so the addresses it asks for stay the real ones
("https://itunes.apple.com/search?…") and the server answers by the Host header.
"""

import os
import ssl
import subprocess
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

HOSTS = (
    "itunes.apple.com",
    "*.mzstatic.com",
    "api.deezer.com",
    "*.dzcdn.net",
    "accounts.google.com",
    "oauth2.googleapis.com",
    "www.googleapis.com",
    "updates.vantile.app",
)


def make_authority(folder):
    """A test authority and a server certificate for HOSTS; answers (ca, cert, key) paths."""
    ca, ca_key = os.path.join(folder, "ca.pem"), os.path.join(folder, "ca.key")
    cert, key = os.path.join(folder, "server.pem"), os.path.join(folder, "server.key")
    csr, ext = os.path.join(folder, "server.csr"), os.path.join(folder, "ext.cnf")
    with open(ext, "w") as f:
        f.write("subjectAltName=" + ",".join("DNS:" + h for h in HOSTS) + "\n")

    def openssl(*args):
        subprocess.run(["openssl", *args], check=True, capture_output=True)

    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", ca_key, "-out", ca,
            "-days", "1", "-subj", "/CN=Vantile test authority")
    openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", csr,
            "-subj", "/CN=localhost")
    openssl("x509", "-req", "-in", csr, "-CA", ca, "-CAkey", ca_key, "-CAcreateserial",
            "-out", cert, "-days", "1", "-extfile", ext)
    return ca, cert, key


class Handler(BaseHTTPRequestHandler):
    """Base of a journey's peers: override answer(method, host, path, query, body)."""

    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send(self, status, body=b"", content_type="application/json", headers=()):
        if isinstance(body, str):
            body = body.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def handle_any(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        host = (self.headers.get("Host") or "").split(":")[0].lower()
        self.server.requests.append((self.command, host, self.path))
        self.answer(self.command, host, self.path, body)

    do_GET = do_POST = do_PATCH = do_PUT = do_DELETE = do_HEAD = handle_any

    def answer(self, method, host, path, body):
        self.send(404, b"{}")


class LocalHttps:
    """One server for every host in HOSTS; `switches` are the program's arguments to reach it."""

    def __init__(self, folder, handler, state=None):
        ca, cert, key = make_authority(folder)
        self.server = ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.server.daemon_threads = True
        self.server.requests = []
        self.server.state = state
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        self.server.socket = context.wrap_socket(self.server.socket, server_side=True)
        self.port = self.server.server_address[1]
        self.ca = ca
        self.switches = ["--test-connect-to=::127.0.0.1:%d" % self.port, "--test-ca=" + ca]
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    @property
    def requests(self):
        """(method, host, path) of every request so far."""
        return list(self.server.requests)

    def stop(self):
        self.server.shutdown()
        self.server.server_close()
