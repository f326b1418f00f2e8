#!/usr/bin/env python3
# A score server for the end-to-end tests, on the loopback: answers every GET with 200 and
# appends its request line to a log; "silent" logs the request and never answers, which holds
# the game in its upload wait. Usage: scoreserver.py LOG PORTFILE [silent]
import http.server
import os
import sys
import threading

log_path, port_path = sys.argv[1], sys.argv[2]
silent = sys.argv[3:] == ['silent']


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(log_path, 'a') as log:
            log.write(self.requestline + '\n')
        if silent:
            threading.Event().wait()
        body = b'ok'
        self.send_response(200)
        self.send_header('Content-Type', 'text/plain')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(('127.0.0.1', 0), Handler)
with open(port_path + '.tmp', 'w') as f:
    f.write('%d\n' % server.server_address[1])
os.replace(port_path + '.tmp', port_path)  # the port appears whole or not at all
server.serve_forever()
