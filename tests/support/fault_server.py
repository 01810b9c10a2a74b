#!/usr/bin/env python3
"""An HTTP server that misbehaves on purpose, for tests of the package download.

Listens on a free port of 127.0.0.1, prints "PORT <n>" on a line of its own once it accepts
connections, and serves until it is killed. Each connection gets one response, then closes.

  /status/404            404 with an HTML body
  /redirect              302 to /moved, with an HTML body
  /stall                 200 with a Content-Length, then silence until the client goes away; after
                         30 seconds the rest of the body, so that a client without a time limit
                         sees a whole answer (that is no zip) instead of a failure
  /short                 200 with a Content-Length, half of the body, then a normal close
  /reset                 200 with a Content-Length, part of the body, then a connection reset
  /files/<name>          the file <name> under --root, with these optional query parameters:
      rate=<bytes/s>     send no faster than this
      chunk=<bytes>      bytes per write (default 16384); with rate, a pause after each write
      nolength=1         no Content-Length: the body ends when the connection closes
      held=<bytes>       of the bodies of all answers to this path and query together, no more
                         than this many bytes, or than the test allows through the --allowance
                         file (a decimal count of bytes), whichever is more; the rest waits until
                         the test allows it or the client goes away
      trickle=1          while held, one byte each 250 ms, so that a client's stall limit stays
                         quiet
  /ranged/<name>         the file <name> under --root, honouring one byte range ("a-b", "a-" or
                         "-n"; of several, the first) as 206, and If-Range by the HTTP rules: a range only when the
                         validator sent matches (an entity tag by strong comparison, a date
                         exactly), else 200 with the whole file. Its validators:
      validators=strong  ETag "v1" (the default)
      validators=weak    ETag W/"v1" and a Last-Modified
      validators=date    only a Last-Modified
      validators=alternate
                         ETag "v1" and one Last-Modified, then ETag "v2" and another, from one
                         answer to the next (two load-balanced origins that disagree)
                         From request number `after` (counted from 0 per path and query, default 0)
                         on it misbehaves as `fault` says:
      fault=range        a Content-Range one byte off what was asked
      fault=norange      206 without a Content-Range
      fault=short        half the range, then a normal close
      fault=whole        200 with the whole file
      fault=status       500
      fault=etag         ETag "v2", If-Range ignored (a server that does not honour it)
      late=<n>           the answer to request number n (counted as for after) waits until every
                         other request of this path and query that came while it waited has been
                         answered in full, and at least one has (or 30 seconds passed): ranges
                         whose answers arrive out of the order they were asked in

held and trickle hold the body of /ranged/ answers likewise.

With --log, each request to /ranged/ appends a line to that file before its answer is sent: the
path and query, the Range and If-Range headers ("-" when absent) and the status, separated by tabs.
"""

import argparse
import collections
import os
import re
import select
import socket
import socketserver
import struct
import sys
import threading
import time
import urllib.parse

FAULT_LENGTH = 1_000_000
STALL_SECONDS = 30
TRICKLE_SECONDS = 0.25
# Two moments as Last-Modified gives them, for the origins of validators=alternate.
MODIFIED = ("Wed, 01 May 2024 12:00:00 GMT", "Thu, 02 May 2024 08:30:00 GMT")


def validators(kind, number):
    """The ETag and Last-Modified (None when not sent) of answer number `number`."""
    if kind == "weak":
        return 'W/"v1"', MODIFIED[0]
    if kind == "date":
        return None, MODIFIED[0]
    if kind == "alternate":
        return f'"v{number % 2 + 1}"', MODIFIED[number % 2]
    return '"v1"', None


def if_range_holds(if_range, etag, modified):
    """Whether If-Range lets a range through: a weak tag never matches, a date only exactly."""
    if if_range.startswith(('"', 'W/"')):
        return etag is not None and not etag.startswith("W/") and if_range == etag
    return modified is not None and if_range == modified


class Handler(socketserver.StreamRequestHandler):
    def handle(self):
        request_line = self.rfile.readline(65537).decode("latin-1")
        headers = {}
        while (line := self.rfile.readline(65537)) not in (b"\r\n", b"\n", b""):
            name, _, value = line.decode("latin-1").partition(":")
            headers[name.strip().lower()] = value.strip()
        parts = request_line.split()
        if len(parts) < 2:
            return
        url = urllib.parse.urlsplit(parts[1])
        query = dict(urllib.parse.parse_qsl(url.query))
        path = url.path
        if path == "/status/404":
            self.send(404, "Not Found", b"<html><body><h1>404 Not Found</h1></body></html>",
                      content_type="text/html")
        elif path == "/redirect":
            self.send(302, "Found", b"<html><body>Moved to /moved</body></html>",
                      content_type="text/html", extra=["Location: /moved"])
        elif path == "/stall":
            self.head(200, "OK", FAULT_LENGTH)
            if not self.client_left(STALL_SECONDS):
                self.wfile.write(b"s" * FAULT_LENGTH)
        elif path == "/short":
            self.head(200, "OK", FAULT_LENGTH)
            self.wfile.write(b"s" * (FAULT_LENGTH // 2))
        elif path == "/reset":
            self.head(200, "OK", FAULT_LENGTH)
            self.wfile.write(b"r" * (FAULT_LENGTH // 10))
            self.wfile.flush()
            # Linger with a zero timeout: close() sends a reset instead of a normal end.
            self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER,
                                       struct.pack("ii", 1, 0))
            self.connection.close()
        elif path.startswith("/files/"):
            self.send_file(path[len("/files/"):], query, parts[1])
        elif path.startswith("/ranged/"):
            self.send_range(path[len("/ranged/"):], query, parts[1], headers)
        else:
            self.send(404, "Not Found", b"unknown path", content_type="text/plain")

    def head(self, status, reason, length=None, content_type="application/zip", extra=()):
        lines = [f"HTTP/1.1 {status} {reason}", f"Content-Type: {content_type}",
                 "Connection: close", *extra]
        if length is not None:
            lines.append(f"Content-Length: {length}")
        self.wfile.write(("\r\n".join(lines) + "\r\n\r\n").encode("latin-1"))
        self.wfile.flush()

    def send(self, status, reason, body, content_type, extra=()):
        self.head(status, reason, len(body), content_type, extra)
        self.wfile.write(body)

    def file_path(self, name):
        root = os.path.realpath(self.server.root)
        file_path = os.path.realpath(os.path.join(root, urllib.parse.unquote(name)))
        if not file_path.startswith(root + os.sep) or not os.path.isfile(file_path):
            self.send(404, "Not Found", b"no such file", content_type="text/plain")
            return None
        return file_path

    def send_range(self, name, query, target, headers):
        file_path = self.file_path(name)
        if file_path is None:
            return
        with self.server.lock:
            number = self.server.requests[target]
            self.server.requests[target] += 1
        fault = query.get("fault") if number >= int(query.get("after", 0)) else None
        if "late" in query and number == int(query["late"]):
            self.wait_for_later(target, number)
        with open(file_path, "rb") as source:
            data = source.read()
        status, extra, body = self.range_answer(data, query, fault, number, headers)
        if self.server.log:
            fields = [target, headers.get("range", "-"), headers.get("if-range", "-"), str(status)]
            with self.server.lock, open(self.server.log, "a", encoding="latin-1") as log:
                log.write("\t".join(fields) + "\n")
        if status == 500:
            self.send(500, "Internal Server Error", body, content_type="text/plain")
            return
        self.head(status, "Partial Content" if status == 206 else "OK", len(body), extra=extra)
        self.send_body(target, body[:len(body) // 2] if fault == "short" and status == 206 else body,
                       query)
        with self.server.answered:
            self.server.done[target].add(number)
            self.server.answered.notify_all()

    def wait_for_later(self, target, number):
        """Waits until the requests after `number` that have come so far are all answered."""
        deadline = time.monotonic() + STALL_SECONDS
        with self.server.answered:
            while time.monotonic() < deadline:
                later = range(number + 1, self.server.requests[target])
                done = self.server.done[target]
                if later and all(n in done for n in later):
                    return
                self.server.answered.wait(0.05)

    @staticmethod
    def range_answer(data, query, fault, number, headers):
        """The status, the headers beyond the usual and the body of an answer to a range."""
        size = len(data)
        etag, modified = validators(query.get("validators", "strong"), number)
        if fault == "etag":
            etag = '"v2"'
        extra = ([f"ETag: {etag}"] if etag else []) + (
            [f"Last-Modified: {modified}"] if modified else [])
        # Of several ranges only the first is answered, as simple servers do.
        match = re.fullmatch(r"bytes=(\d*)-(\d*)(,.*)?", headers.get("range", ""))
        if_range = headers.get("if-range")
        if fault == "status":
            return 500, [], b"failed"
        if (match is None or fault == "whole" or
                (if_range is not None and fault != "etag" and
                 not if_range_holds(if_range, etag, modified))):
            return 200, extra, data
        first, last, _ = match.groups()
        if first == "":
            first, last = max(0, size - int(last)), size - 1
        else:
            first, last = int(first), min(size - 1, int(last)) if last else size - 1
        shown = first + 1 if fault == "range" else first
        if fault != "norange":
            extra.append(f"Content-Range: bytes {shown}-{last}/{size}")
        return 206, extra, data[first:last + 1]

    def send_file(self, name, query, target):
        file_path = self.file_path(name)
        if file_path is None:
            return
        with open(file_path, "rb") as source:
            data = source.read()
        self.head(200, "OK", None if query.get("nolength") == "1" else len(data))
        self.send_body(target, data, query)

    def client_left(self, seconds):
        """Waits up to `seconds` for the client to close its end; whether it did."""
        deadline = time.monotonic() + seconds
        while (left := deadline - time.monotonic()) > 0:
            readable, _, _ = select.select([self.connection], [], [], left)
            if readable and not self.connection.recv(4096):
                return True
        return False

    def allowance(self, held):
        try:
            with open(self.server.allowance, encoding="ascii") as allowed:
                return max(held, int(allowed.read() or 0))
        except (OSError, TypeError, ValueError):
            return held

    def send_body(self, target, body, query):
        """Writes the body in chunks, as rate, chunk, held and trickle say."""
        rate = float(query.get("rate", 0))
        chunk = int(query.get("chunk", 16384))
        held = int(query["held"]) if "held" in query else None
        trickle = query.get("trickle") == "1"
        at = 0
        next_trickle = time.monotonic() + TRICKLE_SECONDS
        while at < len(body):
            size = chunk
            if held is not None:
                with self.server.lock:
                    room = self.allowance(held) - self.server.sent[target]
                if room <= 0:
                    if self.client_left(0.01):
                        return
                    if not trickle or time.monotonic() < next_trickle:
                        continue
                    room = 1
                size = min(size, room)
            self.wfile.write(body[at:at + size])
            self.wfile.flush()
            at += size
            next_trickle = time.monotonic() + TRICKLE_SECONDS
            with self.server.lock:
                self.server.sent[target] += size
            if rate > 0:
                time.sleep(size / rate)


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        # A client that hangs up mid-response is part of the tests, not an error.
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--log")
    parser.add_argument("--allowance")
    args = parser.parse_args()
    with Server(("127.0.0.1", 0), Handler) as server:
        server.root = args.root
        server.log = args.log
        server.allowance = args.allowance
        server.sent = collections.Counter()
        server.requests = collections.Counter()
        server.lock = threading.Lock()
        server.done = collections.defaultdict(set)
        server.answered = threading.Condition(server.lock)
        print(f"PORT {server.server_address[1]}", flush=True)
        server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
