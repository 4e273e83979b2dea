#!/usr/bin/env python3
"""A local HTTPS server for the native tests.

Usage: https_server.py <cert> <key> <root>
Prints its port on the first line, then serves until killed:
  /redirect?to=<url>&status=<n>  answers a redirect to <url> (with n bytes of body: &body=<n>)
  /echo                          answers the request's headers and method as JSON
  /stall                         sends its headers, then nothing for a minute
  /big?bytes=<n>                 answers n bytes
  /endless?bytes=<n>             answers n bytes without announcing a length
  anything else                  the file of that path under <root>; 204 when it is missing
                                 and <root>/<path>.204 exists; else 404
"""

import json
import os
import ssl
import sys
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send(self, status, body=b"", headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def handle_any(self):
        url = urllib.parse.urlsplit(self.path)
        query = dict(urllib.parse.parse_qsl(url.query))
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        if url.path == "/redirect":
            body = b"r" * int(query.get("body", "0"))
            self.send(int(query.get("status", "302")), body, [("Location", query["to"])])
        elif url.path == "/echo":
            info = {
                "method": self.command,
                "host": self.headers.get("Host"),
                "headers": {k.lower(): v for k, v in self.headers.items()},
                "body": body.decode("latin-1"),
            }
            self.send(200, json.dumps(info).encode(), [("Content-Type", "application/json")])
        elif url.path == "/stall":
            self.send_response(200)
            self.send_header("Content-Length", "10")
            self.end_headers()
            self.wfile.flush()
            time.sleep(60)
        elif url.path == "/endless":
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            left = int(query.get("bytes", "1000"))
            try:
                while left > 0:
                    piece = min(left, 65536)
                    self.wfile.write(b"x" * piece)
                    left -= piece
            except OSError:
                pass  # the client stopped reading
            self.close_connection = True
        elif url.path == "/big":
            self.send(200, b"x" * int(query.get("bytes", "1000")))
        else:
            path = os.path.join(ROOT, url.path.lstrip("/"))
            if os.path.isfile(path):
                with open(path, "rb") as f:
                    self.send(200, f.read(), [("X-Test", "sí")])
            elif os.path.exists(path + ".204"):
                self.send(204)
            else:
                self.send(404, b"no")

    do_GET = do_POST = do_PUT = do_DELETE = do_HEAD = handle_any


ROOT = sys.argv[3]
server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(sys.argv[1], sys.argv[2])
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
