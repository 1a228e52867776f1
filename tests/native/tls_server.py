"""A small HTTPS server on 127.0.0.1 for the update download tests.

Usage: tls_server.py CERT KEY ROUTES PORT_FILE
ROUTES is a JSON file mapping a path to {"location": address} (answered "302 Found" with that
Location) or to {"file": path} (answered with the file's bytes); any other path is answered 404.
The port is written to PORT_FILE once the server listens; it serves until it is ended.
"""
import http.server
import json
import os
import ssl
import sys

cert, key, routes_file, port_file = sys.argv[1:5]
with open(routes_file, encoding="utf-8") as routes_text:
    routes = json.load(routes_text)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        route = routes.get(self.path, {})
        if "location" in route:
            self.send_response(302)
            self.send_header("Location", route["location"])
            body = b""
        elif "file" in route:
            self.send_response(200)
            with open(route["file"], "rb") as served:
                body = served.read()
        else:
            self.send_response(404)
            body = b"not found"
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
# Written whole and then renamed, so that the test never reads half a number.
with open(port_file + ".part", "w", encoding="utf-8") as port:
    port.write(str(server.server_address[1]))
os.replace(port_file + ".part", port_file)
server.serve_forever()
