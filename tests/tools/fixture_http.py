#!/usr/bin/python3
"""Loopback HTTP server for the tests: serves recorded answers from tests/fixtures/web/<service>/
and records every request it gets.

    fixture_http.py --root tests/fixtures/web --log requests.jsonl

Binds 127.0.0.1 on a free port and prints "PORT <n>" on its first output line. A request for
/<service>/<path>?<query> is answered by the first entry of <service>/routes.json whose "path"
equals <path> and whose "query" values all equal the request's (percent-decoded as UTF-8):

    {"path": "/search", "query": {"d_isbn": "8932917248"}, "file": "isbn_found.xml",
     "type": "text/xml; charset=utf-8", "status": 200, "delay": 0.5,
     "headers": {"Location": "/naver/elsewhere"}, "body": "inline answer"}

"file" (inside the service folder) or "body" gives the answer; "type" defaults by the file's suffix;
"delay" (seconds) holds the answer back. With "template": true every "{{ORIGIN}}" in the answer becomes
"http://127.0.0.1:<port>", for pages that name addresses on this server. No matching entry: 404. Each request is written to the log,
one JSON object per line (method, the raw request target, headers, body), before it is answered.
"""
import argparse
import json
import os
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

TYPES = {
    ".xml": "text/xml; charset=utf-8",
    ".html": "text/html; charset=utf-8",
    ".htm": "text/html; charset=utf-8",
    ".txt": "text/plain; charset=utf-8",
    ".json": "application/json",
    ".jpg": "image/jpeg",
    ".png": "image/png",
}

log_lock = threading.Lock()


def make_handler(root, log_path):
    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def record(self, body):
            entry = {
                "method": self.command,
                # http.server decodes the request line as Latin-1: this gives back its bytes.
                "target": self.path,
                "headers": {k: v for k, v in self.headers.items()},
                "body": body.decode("latin-1"),
            }
            with log_lock, open(log_path, "a", encoding="latin-1") as f:
                f.write(json.dumps(entry, ensure_ascii=True) + "\n")
                f.flush()

        def answer(self, status, body, ctype, headers=None):
            self.send_response(status)
            self.send_header("Content-Type", ctype)
            self.send_header("Content-Length", str(len(body)))
            for k, v in (headers or {}).items():
                self.send_header(k, v)
            self.end_headers()
            if self.command != "HEAD":
                self.wfile.write(body)

        def route(self):
            parts = urllib.parse.urlsplit(self.path)
            segments = parts.path.split("/", 2)
            if len(segments) < 2 or not segments[1]:
                return None, None
            service = segments[1]
            rest = "/" + (segments[2] if len(segments) > 2 else "")
            folder = os.path.realpath(os.path.join(root, service))
            if not folder.startswith(os.path.realpath(root) + os.sep):
                return None, None
            try:
                with open(os.path.join(folder, "routes.json"), encoding="utf-8") as f:
                    routes = json.load(f)
            except OSError:
                return None, None
            query = urllib.parse.parse_qs(parts.query, keep_blank_values=True, encoding="utf-8")
            for r in routes:
                if r.get("path") != rest:
                    continue
                want = r.get("query", {})
                if all(query.get(k, [None])[0] == v for k, v in want.items()):
                    return folder, r
            return folder, None

        def handle_any(self):
            length = int(self.headers.get("Content-Length") or 0)
            body = self.rfile.read(length) if length > 0 else b""
            self.record(body)
            folder, r = self.route()
            if r is None:
                self.answer(404, b"no fixture\n", "text/plain; charset=utf-8")
                return
            if r.get("delay"):
                time.sleep(float(r["delay"]))
            ctype = r.get("type")
            if "file" in r:
                path = os.path.realpath(os.path.join(folder, r["file"]))
                if not path.startswith(folder + os.sep):
                    self.answer(403, b"outside the fixtures\n", "text/plain")
                    return
                with open(path, "rb") as f:
                    data = f.read()
                if not ctype:
                    ctype = TYPES.get(os.path.splitext(path)[1].lower(), "application/octet-stream")
            else:
                data = r.get("body", "").encode("utf-8")
                ctype = ctype or "text/plain; charset=utf-8"
            if r.get("template"):
                origin = "http://127.0.0.1:%d" % self.server.server_address[1]
                data = data.replace(b"{{ORIGIN}}", origin.encode("ascii"))
            self.answer(int(r.get("status", 200)), data, ctype, r.get("headers"))

        do_GET = handle_any
        do_POST = handle_any
        do_HEAD = handle_any

    return Handler


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--root", required=True)
    p.add_argument("--log", required=True)
    a = p.parse_args()
    server = ThreadingHTTPServer(("127.0.0.1", 0), make_handler(os.path.abspath(a.root), a.log))
    server.daemon_threads = True
    print("PORT %d" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
