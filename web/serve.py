#!/usr/bin/env python3
"""Serves a static folder on 127.0.0.1 with the MIME types a WebAssembly page needs, and prints
its URL.

  serve.py [--port N] [--isolated] FOLDER

A "Range: bytes=N-" request is answered with the rest of the file (206), as a content-delivery
service does for a resumed download. --flaky answers the first request for each content bundle with 503 Service Unavailable. --isolated
sends Cross-Origin-Opener-Policy and Cross-Origin-Embedder-Policy, which a page needs
for threads (SharedArrayBuffer). Files are cached by nobody (no-cache), so a rebuilt page is
always fetched fresh.
"""
import argparse
import functools
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".mjs": "text/javascript",
        ".json": "application/json",
        ".webmanifest": "application/manifest+json",
        ".data": "application/octet-stream",
        ".hash": "text/plain",
    }
    isolated = False
    # With --flaky: the first request for each content bundle gets a 503 (and a second one a
    # dropped connection), as an overloaded service would answer; the client's retries are seen.
    flaky = False
    refused = {}

    def do_OPTIONS(self):
        # A cross-origin GET with a Range header is asked about first.
        self.send_response(204)
        self.send_header("Access-Control-Allow-Headers", "Range")
        self.send_header("Access-Control-Allow-Methods", "GET, HEAD")
        self.end_headers()

    def send_head(self):
        if self.flaky and "/bundles/" in self.path:
            seen = Handler.refused.get(self.path, 0)
            Handler.refused[self.path] = seen + 1
            if seen == 0:
                self.send_error(503, "busy")
                return None
        # "Range: bytes=N-" (what a resumed download asks for) gets the rest of the file as a 206;
        # any other request the whole file.
        wanted = self.headers.get("Range", "")
        if not wanted.startswith("bytes=") or not wanted.endswith("-") or "," in wanted:
            return super().send_head()
        try:
            start = int(wanted[len("bytes="):-1])
        except ValueError:
            return super().send_head()
        path = self.translate_path(self.path)
        try:
            f = open(path, "rb")
        except OSError:
            return super().send_head()
        size = os.fstat(f.fileno()).st_size
        if start >= size:
            f.close()
            self.send_response(416)
            self.send_header("Content-Range", f"bytes */{size}")
            self.end_headers()
            return None
        f.seek(start)
        self.send_response(206)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Range", f"bytes {start}-{size - 1}/{size}")
        self.send_header("Content-Length", str(size - start))
        self.end_headers()
        return f

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        # Another page may take its content from here, as from a content-delivery service; a
        # resumed download needs to read where the answer starts.
        self.send_header("Access-Control-Allow-Origin", "*")
        self.send_header("Access-Control-Expose-Headers", "Content-Range, Content-Length")
        if self.isolated:
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        super().end_headers()

    def log_message(self, format, *args):
        if getattr(self, "quiet", False):
            return
        super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--isolated", action="store_true")
    parser.add_argument("--quiet", action="store_true")
    parser.add_argument("--flaky", action="store_true")
    args = parser.parse_args()
    Handler.isolated = args.isolated
    Handler.quiet = args.quiet
    Handler.flaky = args.flaky
    handler = functools.partial(Handler, directory=args.folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
    print(f"serving {args.folder} at http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
