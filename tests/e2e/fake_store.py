#!/usr/bin/env python3
"""A store on 127.0.0.1 for the Windows end-to-end run (the Linux store stand-in
is a Linux program): "fake_store.py PICTURES_DIR" serves appdetails for every
app id with a picture PICTURES_DIR/<id>.png, and the pictures; prints its port
on the first line and serves until it is killed."""
import http.server
import os
import re
import sys

pictures = sys.argv[1]


class Store(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        host = self.headers.get("Host", "")
        m = re.fullmatch(r"/api/appdetails\?appids=(\d+)", self.path)
        if m:
            body = ('{"%s":{"success":true,"data":{"header_image":"http:\\/\\/%s\\/img\\/%s.png?t=1"}}}\n'
                    % (m.group(1), host, m.group(1))).encode()
            return self.answer(200, body)
        m = re.fullmatch(r"/img/(\d+)\.png(\?.*)?", self.path)
        path = os.path.join(pictures, m.group(1) + ".png") if m else ""
        if path and os.path.exists(path):
            with open(path, "rb") as f:
                return self.answer(200, f.read())
        self.answer(404, b"not found")

    def answer(self, status, body):
        self.send_response(status)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Store)
print(server.server_address[1], flush=True)
server.serve_forever()
