"""The update page the program reads at start, served on a loopback port so
that no test reaches the network."""

import http.server
import socketserver
import threading

UPDATE_PAGE = b"<html><head><title>1.0.0---Zelcap</title></head><body></body></html>"


class UpdatePage(http.server.BaseHTTPRequestHandler):
    page = UPDATE_PAGE

    def do_GET(self):  # noqa: N802 (http.server's naming)
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(self.page)))
        self.end_headers()
        self.wfile.write(self.page)

    def log_message(self, *args):
        pass


class _Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def serve(page=UPDATE_PAGE):
    """Starts a server for `page` on a free loopback port; returns it (its
    port is server_address[1]; shutdown() ends it)."""
    server = _Server(("127.0.0.1", 0), type("Page", (UpdatePage,), {"page": page}))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def stop(server):
    """Ends a server from serve() and frees its port; None is no server."""
    if server:
        server.shutdown()
        server.server_close()
