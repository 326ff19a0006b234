#!/usr/bin/env python3
"""A store on 127.0.0.1 for the Windows end-to-end run and the portable
folder's bare-system run (the Linux end-to-end store stand-in is a Linux
program): "fake_store.py PICTURES_DIR [CERT KEY]" serves appdetails for every
app id with a picture PICTURES_DIR/<id>.png, and the pictures, over TLS with
CERT and KEY when given; prints its port on the first line, then the path of
each request answered, and serves until it is killed."""
import http.server
import os
import re
import ssl
import sys

pictures = sys.argv[1]
tls = len(sys.argv) == 4


class Store(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        host = self.headers.get("Host", "")
        m = re.fullmatch(r"/api/appdetails\?appids=(\d+)", self.path)
        if m:
            body = ('{"%s":{"success":true,"data":{"header_image":"%s:\\/\\/%s\\/img\\/%s.png?t=1"}}}\n'
                    % (m.group(1), "https" if tls else "http", host, m.group(1))).encode()
            return self.answer(200, body)
        m = re.fullmatch(r"/img/(\d+)\.png(\?.*)?", self.path)
        path = os.path.join(pictures, m.group(1) + ".png") if m else ""
        if path and os.path.exists(path):
            with open(path, "rb") as f:
                return self.answer(200, f.read())
        self.answer(404, b"not found")

    def answer(self, status, body):
        print(self.path, flush=True)
        self.send_response(status)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Store)
if tls:
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(sys.argv[2], sys.argv[3])
    server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
