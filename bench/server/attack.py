#!/usr/bin/env python3
"""Loopback attack harness for quillmoor-server: a tool, not a test.

Starts the given server binary on a free loopback port with a fresh data folder and the
default limits, runs one hostile shape from 32 loopback addresses (127.0.2.x, free accounts)
and meanwhile an honest client from 127.0.0.1 that, every few seconds, signs in, opens its
change-notice WebSocket, pushes a 1 MB clip, hears the change notice, pulls it, and asks
something cheap from a fresh address (127.0.3.x); with the article shape it also looks up a
fast loopback page's article, with the socket shape it opens a fresh device's change-notice
WebSocket. A step succeeds with its expected status within 5 s. Prints the success of each
step as JSON, with the processor time the server took.

    python3 bench/server/attack.py --server build/server/quillmoor-server \
        --shape pulls --seconds 180 --server-cpus 0-3 --attacker-cpus 4-5 --honest-cpus 6-7

Shapes: pulls (64 connections an address, pipelined pulls of a 60 KB page each, a 4 KiB
receive window, nothing read, reset and reopened every 59 s), answers (two 8 MB pull pages an
address, read 4 KiB at a time just above the pace the server asks), bodies (64 MiB push heads,
bodies sent at pace), articles (lookups of a page that dribbles, from many accounts), sockets
(change-notice WebSockets, as many as each address may open, pings answered), bursts (two
connections an address asking for an 8 MB pull page, reading nothing, asking again every 59 s;
with --leave-after, leaving that long after asking, and asking again at once), trickles (64
connections an address, each a 64 MiB push head and then a byte every 1.9 s), pipelined (64
connections an address, each a pull of a 60 KB page and 4,000 small requests behind it, a
4 KiB receive window, nothing read). Closed connections of the last two are opened again.
"""

import argparse
import base64
import http.client
import http.server
import json
import multiprocessing
import os
import random
import re
import selectors
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import uuid

HONEST = "127.0.0.1"
STEP_SECONDS = 5.0


def attacker_address(index):
    return "127.0.2.%d" % (index + 1)


def request(port, frm, method, path, body=b"", token=None, timeout=STEP_SECONDS):
    connection = http.client.HTTPConnection(
        "127.0.0.1", port, timeout=timeout, source_address=(frm, 0))
    try:
        headers = {"Content-Type": "application/json", "Connection": "close"}
        if token:
            headers["Authorization"] = "Bearer " + token
        connection.request(method, path, body=body, headers=headers)
        response = connection.getresponse()
        data = response.read()
        return response.status, response.getheader("set-auth-token"), data
    finally:
        connection.close()


def clip(text, kind="text", source=None):
    value = {"id": str(uuid.uuid4()), "createdAt": "2026-03-01T09:00:00.000Z",
             "updatedAt": "2026-03-01T10:00:00.000Z", "kind": kind, "text": text,
             "contentHash": "h" + uuid.uuid4().hex[:8], "pinned": False, "copyCount": 1}
    if source:
        value["sourceUrl"] = source
    return value


def push_body(clips):
    return json.dumps({"clips": clips}).encode()


def sign_in(port, frm, timeout=30):
    status, token, _ = request(port, frm, "POST", "/api/auth/sign-in/anonymous", b"{}",
                               timeout=timeout)
    if status != 200 or not token:
        raise RuntimeError("sign-in from %s: %d" % (frm, status))
    return token


def signed_in_with(port, addresses, clips_of, timeout):
    """Signs in each attacker address and pushes it the clips clips_of() makes: the tokens."""
    tokens = []
    for a in range(addresses):
        frm = attacker_address(a)
        token = sign_in(port, frm)
        status, _, data = request(port, frm, "POST", "/api/sync/push", push_body(clips_of()),
                                  token, timeout)
        if status != 200:
            raise RuntimeError("attacker push: %d %s" % (status, data[:200]))
        tokens.append(token)
    return tokens


def reset(sock):
    try:
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        sock.close()
    except OSError:
        pass


def cpu_list(text):
    """The processors a list such as "0-3,6" names."""
    cpus = set()
    for part in text.split(","):
        first, _, last = part.partition("-")
        cpus.update(range(int(first), int(last or first) + 1))
    return cpus


def pin(text):
    if text:
        os.sched_setaffinity(0, cpu_list(text))


def open_socket(port, frm, receive_window=None, timeout=2.0):
    sock = socket.socket()
    if receive_window:
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, receive_window)
    sock.bind((frm, 0))
    sock.settimeout(timeout)
    sock.connect(("127.0.0.1", port))
    return sock


# --- The page server: a fast article and a page that dribbles -------------------------------

FAST_PAGE = ("<html><head><title>Fast page</title></head><body><article><h1>Fast page</h1>"
             + "<p>" + "A plain paragraph of words for the reader to keep. " * 40 + "</p>" * 1
             + "</article></body></html>").encode()


class PageHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def do_GET(self):
        if self.path.startswith("/fast"):
            self.send_response(200)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.send_header("Content-Length", str(len(FAST_PAGE)))
            self.end_headers()
            self.wfile.write(FAST_PAGE)
            return
        # A slow page: a byte a second, for longer than any fetch is given.
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.end_headers()
        try:
            self.wfile.write(b"<html><body><p>")
            for _ in range(120):
                time.sleep(1)
                self.wfile.write(b"x")
                self.wfile.flush()
        except OSError:
            pass


def serve_pages(port_queue):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), PageHandler)
    server.daemon_threads = True
    server.request_queue_size = 1024
    port_queue.put(server.server_address[1])
    server.serve_forever()


# --- Shapes ---------------------------------------------------------------------------------

class Shape:
    """Prepares accounts in the main process, then attacks in a process of its own."""

    def __init__(self, args, port, pages_port):
        self.args = args
        self.port = port
        self.pages_port = pages_port

    def prepare(self):
        pass

    def attack(self, stop, stats):
        raise NotImplementedError


class Pulls(Shape):
    def prepare(self):
        self.tokens = signed_in_with(self.port, self.args.addresses,
                                     lambda: [clip("u" * 60000)], 60)

    def attack(self, stop, stats):
        held = []
        opened = refused = 0
        while not stop.is_set():
            for sock in held:
                reset(sock)
            held = []
            for a, token in enumerate(self.tokens):
                line = ("GET /api/sync/pull?since=0 HTTP/1.1\r\nHost: q\r\n"
                        "Authorization: Bearer %s\r\n\r\n" % token).encode()
                for _ in range(self.args.per_address):
                    try:
                        sock = open_socket(self.port, attacker_address(a), 4096)
                        sock.sendall(line * self.args.pipeline)
                        held.append(sock)
                        opened += 1
                    except OSError:
                        refused += 1
            stats["opened"] = opened
            stats["failed"] = refused
            stop.wait(self.args.reopen)
        for sock in held:
            reset(sock)


class Answers(Shape):
    """Two 8 MB pull pages an address, each read 4 KiB at a time, just above the pace."""

    def prepare(self):
        self.tokens = signed_in_with(self.port, self.args.addresses,
                                     lambda: [clip(("%d" % i) * 990000) for i in range(9)], 120)

    def attack(self, stop, stats):
        line = "GET /api/sync/pull?since=0 HTTP/1.1\r\nHost: q\r\nAuthorization: Bearer %s\r\n\r\n"
        conns = {}
        counts = {"opened": 0, "answers": 0, "busy": 0, "closed": 0}

        def reopen(key):
            a = key[0]
            try:
                sock = open_socket(self.port, attacker_address(a), 4096)
                sock.sendall((line % self.tokens[a]).encode())
                sock.setblocking(False)
                conns[key] = [sock, b"", None, 0]
                counts["opened"] += 1
            except OSError:
                conns[key] = None

        for a in range(len(self.tokens)):
            for c in range(self.args.per_address):
                reopen((a, c))
        while not stop.is_set():
            for key, entry in list(conns.items()):
                if entry is None:
                    reopen(key)
                    continue
                sock = entry[0]
                try:
                    chunk = sock.recv(4096)
                except BlockingIOError:
                    continue
                except OSError:
                    chunk = b""
                if not chunk:
                    counts["closed"] += 1
                    reset(sock)
                    reopen(key)
                    continue
                if entry[2] is None:
                    entry[1] += chunk
                    end = entry[1].find(b"\r\n\r\n")
                    if end < 0:
                        continue
                    head = entry[1][:end].decode("latin-1")
                    length = int(re.search(r"(?i)content-length: *(\d+)", head).group(1))
                    entry[2] = length
                    entry[3] = len(entry[1]) - end - 4
                    if head.split(" ")[1] == "503":
                        counts["busy"] += 1
                    else:
                        counts["answers"] += 1
                else:
                    entry[3] += len(chunk)
                if entry[3] >= entry[2]:
                    # The answer is whole: ask for the page again.
                    reset(sock)
                    reopen(key)
            stats.update(counts)
            stop.wait(self.args.read_every)
        for entry in conns.values():
            if entry:
                reset(entry[0])


class Bodies(Shape):
    """64 MiB push heads, bodies sent at a pace, two connections an address, staggered."""

    SIZE = 64 * 1024 * 1024

    def prepare(self):
        self.tokens = [sign_in(self.port, attacker_address(a))
                       for a in range(self.args.addresses)]

    def attack(self, stop, stats):
        rate = self.args.body_mbit * 1e6 / 8 / (len(self.tokens) * self.args.per_address)
        counts = {"opened": 0, "answered": 0, "busy": 0, "failed": 0}
        lock = threading.Lock()
        prefix = b'{"clips":[],"pad":"'
        suffix = b'"}'

        def sender(a, c):
            # Staggered so that an address's connections hold different amounts.
            stop.wait(c * self.SIZE / rate / self.args.per_address)
            while not stop.is_set():
                try:
                    sock = open_socket(self.port, attacker_address(a), timeout=30)
                    sock.sendall(("POST /api/sync/push HTTP/1.1\r\nHost: q\r\n"
                                  "Authorization: Bearer %s\r\nContent-Type: application/json\r\n"
                                  "Content-Length: %d\r\n\r\n"
                                  % (self.tokens[a], self.SIZE)).encode())
                    sock.sendall(prefix)
                    sent = len(prefix)
                    started = time.monotonic()
                    block = b"a" * 65536
                    with lock:
                        counts["opened"] += 1
                        stats.update(counts)
                    while sent < self.SIZE - len(suffix) and not stop.is_set():
                        due = started + sent / rate
                        wait = due - time.monotonic()
                        if wait > 0:
                            stop.wait(wait)
                        part = block[:min(len(block), self.SIZE - len(suffix) - sent)]
                        sock.sendall(part)
                        sent += len(part)
                    sock.sendall(suffix)
                    sock.settimeout(60)
                    status = sock.recv(64).split(b" ")[1]
                    with lock:
                        counts["busy" if status == b"503" else "answered"] += 1
                    reset(sock)
                except (OSError, IndexError):
                    with lock:
                        counts["failed"] += 1
                    stop.wait(0.5)
                with lock:
                    stats.update(counts)

        threads = [threading.Thread(target=sender, args=(a, c), daemon=True)
                   for a in range(len(self.tokens)) for c in range(self.args.per_address)]
        for thread in threads:
            thread.start()
        stop.wait()


class Articles(Shape):
    """Lookups of a page that dribbles, each account keeping more in flight than it may.

    Every fetch slot held: --addresses 64 --accounts 1 --per-account 2.
    """

    def prepare(self):
        self.lookups = []
        for a in range(self.args.addresses):
            frm = attacker_address(a)
            for _ in range(self.args.accounts):
                token = sign_in(self.port, frm)
                page = "http://127.0.0.1:%d/slow/%s" % (self.pages_port, uuid.uuid4().hex)
                value = clip(page, kind="url")
                status, _, _ = request(self.port, frm, "POST", "/api/sync/push",
                                       push_body([value]), token, 60)
                if status != 200:
                    raise RuntimeError("attacker push: %d" % status)
                self.lookups.append((frm, token, value["id"]))

    def attack(self, stop, stats):
        counts = {"asked": 0, "busy": 0, "other": 0}
        lock = threading.Lock()

        def asker(frm, token, clip_id):
            while not stop.is_set():
                try:
                    status, _, _ = request(self.port, frm, "GET",
                                           "/api/library/article?id=" + clip_id, token=token,
                                           timeout=60)
                except OSError:
                    status = 0
                with lock:
                    counts["asked"] += 1
                    counts["busy" if status == 503 else "other"] += 1
                    stats.update(counts)
                if status == 503:
                    stop.wait(0.2)

        threads = [threading.Thread(target=asker, args=lookup, daemon=True)
                   for lookup in self.lookups for _ in range(self.args.per_account)]
        for thread in threads:
            thread.start()
        stop.wait()


def websocket_open(port, frm, token, timeout=STEP_SECONDS):
    """Opens a change-notice WebSocket: the socket once the server answered 101, else None."""
    sock = open_socket(port, frm, timeout=timeout)
    key = base64.b64encode(os.urandom(16)).decode()
    sock.sendall(("GET /ws HTTP/1.1\r\nHost: q\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                  "Sec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n"
                  "Authorization: Bearer %s\r\n\r\n" % (key, token)).encode())
    head = b""
    while b"\r\n\r\n" not in head:
        chunk = sock.recv(4096)
        if not chunk:
            break
        head += chunk
    if head.startswith(b"HTTP/1.1 101"):
        return sock, head[head.find(b"\r\n\r\n") + 4:]
    reset(sock)
    return None, b""


def pong_frame(payload):
    mask = os.urandom(4)
    masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
    return bytes([0x8A, 0x80 | len(payload)]) + mask + masked


class Sockets(Shape):
    """As many change-notice WebSockets as each address may open, pings answered."""

    def prepare(self):
        self.tokens = [[sign_in(self.port, attacker_address(a))
                        for _ in range(self.args.accounts)]
                       for a in range(self.args.addresses)]

    def attack(self, stop, stats):
        selector = selectors.DefaultSelector()
        buffers = {}
        counts = {"open": 0, "refused": 0}

        def fill():
            for a, tokens in enumerate(self.tokens):
                held = sum(1 for owner in buffers.values() if owner[0] == a)
                for n in range(held, self.args.per_address):
                    try:
                        sock, rest = websocket_open(self.port, attacker_address(a),
                                                    tokens[n % len(tokens)])
                    except OSError:
                        sock = None
                    if not sock:
                        counts["refused"] += 1
                        break
                    sock.setblocking(False)
                    buffers[sock] = [a, rest]
                    selector.register(sock, selectors.EVENT_READ)

        fill()
        next_fill = time.monotonic() + 10
        while not stop.is_set():
            for key, _ in selector.select(0.5):
                sock = key.fileobj
                try:
                    chunk = sock.recv(65536)
                except BlockingIOError:
                    continue
                except OSError:
                    chunk = b""
                if not chunk:
                    selector.unregister(sock)
                    del buffers[sock]
                    reset(sock)
                    continue
                data = buffers[sock][1] + chunk
                # Server frames are unmasked; pings are answered, the rest dropped.
                while len(data) >= 2:
                    length = data[1] & 0x7F
                    at = 2
                    if length == 126:
                        if len(data) < 4:
                            break
                        length = struct.unpack(">H", data[2:4])[0]
                        at = 4
                    elif length == 127:
                        if len(data) < 10:
                            break
                        length = struct.unpack(">Q", data[2:10])[0]
                        at = 10
                    if len(data) < at + length:
                        break
                    if data[0] & 0x0F == 0x9:
                        try:
                            sock.sendall(pong_frame(data[at:at + length]))
                        except OSError:
                            pass
                    data = data[at + length:]
                buffers[sock][1] = data
            counts["open"] = len(buffers)
            stats.update(counts)
            if time.monotonic() > next_fill:
                fill()
                next_fill = time.monotonic() + 10
        for sock in list(buffers):
            reset(sock)


class Bursts(Shape):
    """Two 4 MB clips an address; its connections ask for the 8 MB page and read nothing."""

    def prepare(self):
        self.tokens = signed_in_with(
            self.port, self.args.addresses,
            lambda: [clip(("%d" % i) * (4 * 1000 * 1000)) for i in range(2)], 120)

    def attack(self, stop, stats):
        line = "GET /api/sync/pull?since=0 HTTP/1.1\r\nHost: q\r\nAuthorization: Bearer %s\r\n\r\n"
        counts = {"bursts": 0, "asked": 0, "failed": 0}
        while not stop.is_set():
            held = []
            for a, token in enumerate(self.tokens):
                for _ in range(self.args.per_address):
                    try:
                        sock = open_socket(self.port, attacker_address(a), 4096)
                        sock.sendall((line % token).encode())
                        held.append(sock)
                        counts["asked"] += 1
                    except OSError:
                        counts["failed"] += 1
            counts["bursts"] += 1
            stats.update(counts)
            stop.wait(self.args.leave_after or self.args.reopen)
            for sock in held:
                reset(sock)


TCP_ESTABLISHED = 1


def established(sock):
    """Whether the connection is still open both ways, read without taking what arrived."""
    try:
        return sock.getsockopt(socket.IPPROTO_TCP, socket.TCP_INFO, 1)[0] == TCP_ESTABLISHED
    except OSError:
        return False


class Held(Shape):
    """Connections an address keeps open, each sent what opens it as the server takes it,
    none read; opened again once the server closed them."""

    receive_window = None

    def prepare(self):
        self.tokens = [sign_in(self.port, attacker_address(a))
                       for a in range(self.args.addresses)]

    def opening(self, token):
        raise NotImplementedError

    def keep(self, sock):
        """Called every --trickle-every seconds for each open connection."""

    def attack(self, stop, stats):
        held = {}  # socket: [address index, bytes still to send]
        counts = {"opened": 0, "closed": 0, "refused": 0}

        def send_some(sock, entry):
            try:
                sent = sock.send(entry[1])
                entry[1] = entry[1][sent:]
            except OSError:
                pass

        def fill():
            per = [0] * len(self.tokens)
            for entry in held.values():
                per[entry[0]] += 1
            for a, token in enumerate(self.tokens):
                for _ in range(per[a], self.args.per_address):
                    try:
                        sock = open_socket(self.port, attacker_address(a), self.receive_window)
                    except OSError:
                        counts["refused"] += 1
                        break
                    sock.setblocking(False)
                    held[sock] = [a, self.opening(token)]
                    send_some(sock, held[sock])
                    counts["opened"] += 1

        fill()
        next_keep = time.monotonic() + self.args.trickle_every
        while not stop.is_set():
            stop.wait(min(0.5, max(0.0, next_keep - time.monotonic())))
            for sock, entry in list(held.items()):
                if not established(sock):
                    del held[sock]
                    reset(sock)
                    counts["closed"] += 1
                elif entry[1]:
                    send_some(sock, entry)
            if time.monotonic() >= next_keep:
                for sock, entry in held.items():
                    if not entry[1]:
                        self.keep(sock)
                next_keep = time.monotonic() + self.args.trickle_every
            fill()
            stats.update(counts)
        for sock in list(held):
            reset(sock)


class Trickles(Held):
    """A 64 MiB push head, then a byte every so often."""

    def opening(self, token):
        return ("POST /api/sync/push HTTP/1.1\r\nHost: q\r\nAuthorization: Bearer %s\r\n"
                "Content-Type: application/json\r\nContent-Length: %d\r\n\r\n{"
                % (token, 64 * 1024 * 1024)).encode()

    def keep(self, sock):
        try:
            sock.send(b" ")
        except OSError:
            pass


class Pipelined(Held):
    """A 60 KB pull page and thousands of small requests behind it, nothing read."""

    receive_window = 4096

    def prepare(self):
        self.tokens = signed_in_with(self.port, self.args.addresses,
                                     lambda: [clip("u" * 60000)], 60)

    def opening(self, token):
        pull = ("GET /api/sync/pull?since=0 HTTP/1.1\r\nHost: q\r\n"
                "Authorization: Bearer %s\r\n\r\n" % token).encode()
        small = b"GET /api/sign-in/providers HTTP/1.1\r\nHost: q\r\n\r\n"
        return pull + small * self.args.pipeline_small


SHAPES = {"pulls": Pulls, "answers": Answers, "bodies": Bodies, "articles": Articles,
          "sockets": Sockets, "bursts": Bursts, "trickles": Trickles, "pipelined": Pipelined}


def run_attack(shape, stop, stats):
    pin(shape.args.attacker_cpus)
    try:
        shape.attack(stop, stats)
    except Exception as failure:  # reported in the figures
        stats["attacker_error"] = repr(failure)


# --- The honest client ----------------------------------------------------------------------

class Honest:
    def __init__(self, args, port, pages_port):
        self.args = args
        self.port = port
        self.pages_port = pages_port
        self.steps = {}
        self.slowest = {}

    def step(self, name, call):
        started = time.monotonic()
        try:
            ok = call()
        except (OSError, http.client.HTTPException, RuntimeError, ValueError):
            ok = False
        took = time.monotonic() - started
        ok = bool(ok) and took <= STEP_SECONDS
        done = self.steps.setdefault(name, [0, 0])
        done[0] += int(ok)
        done[1] += 1
        self.slowest[name] = max(self.slowest.get(name, 0.0), round(took, 2))
        return ok

    def round(self, number):
        token = None

        def signin():
            nonlocal token
            status, token, _ = request(self.port, HONEST, "POST",
                                       "/api/auth/sign-in/anonymous", b"{}")
            return status == 200 and token

        def push():
            status, _, data = request(self.port, HONEST, "POST", "/api/sync/push",
                                      push_body([clip("x" * 1000000)]), token)
            return status == 200 and b'"rejected":[]' in data

        def pull():
            status, _, data = request(self.port, HONEST, "GET", "/api/sync/pull?since=0",
                                      token=token)
            return status == 200 and len(data) > 1000000

        def fresh():
            frm = "127.0.3.%d" % (number % 250 + 1)
            status, _, _ = request(self.port, frm, "GET", "/api/sign-in/providers")
            return status == 200

        def article():
            value = clip("http://127.0.0.1:%d/fast/%s" % (self.pages_port, uuid.uuid4().hex),
                         kind="url")
            status, _, _ = request(self.port, HONEST, "POST", "/api/sync/push",
                                   push_body([value]), token)
            if status != 200:
                return False
            status, _, _ = request(self.port, HONEST, "GET",
                                   "/api/library/article?id=" + value["id"], token=token)
            return status == 200

        def notice_socket():
            sock, _ = websocket_open(self.port, HONEST, token)
            if sock:
                sock.close()
            return sock is not None

        notices = None
        heard_before = b""

        def listen():
            nonlocal notices, heard_before
            notices, heard_before = websocket_open(self.port, HONEST, token)
            return notices is not None

        def heard():
            # The push's change notice, within the step's time of the push's answer.
            if not notices:
                return False
            data = heard_before
            deadline = time.monotonic() + STEP_SECONDS
            while b'"changed"' not in data and time.monotonic() < deadline:
                notices.settimeout(max(0.01, deadline - time.monotonic()))
                chunk = notices.recv(65536)
                if not chunk:
                    return False
                data += chunk
            return b'"changed"' in data

        self.step("signin", signin)
        listen_ok = self.step("notice_open", listen)
        self.step("push", push)
        if listen_ok:
            self.step("notice", heard)
        else:
            self.step("notice", lambda: False)
        if notices:
            reset(notices)
        self.step("pull", pull)
        self.step("fresh", fresh)
        if self.args.shape == "articles":
            self.step("article", article)
        if self.args.shape == "sockets":
            self.step("socket", notice_socket)


# --- The server -----------------------------------------------------------------------------

def start_server(args, data):
    command = [args.server, "--data", data, "--listen", "127.0.0.1:0",
               "--fetch-allow-loopback"] + args.server_arg
    if args.server_cpus:
        command = ["taskset", "-c", args.server_cpus] + command
    log = open(os.path.join(data, "..", "server.log"), "w")
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=log, text=True)
    line = process.stdout.readline()
    found = re.search(r"listening on [\d.]+:(\d+)", line)
    if not found:
        process.kill()
        raise RuntimeError("the server did not start: %r" % line)
    threading.Thread(target=process.stdout.read, daemon=True).start()
    return process, int(found.group(1))


def process_cpu_seconds(pid):
    """The processor time, user and system, the process has taken so far."""
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def kernel_tcp_pages():
    with open("/proc/net/sockstat") as sockstat:
        found = re.search(r"TCP:.* mem (\d+)", sockstat.read())
    return int(found.group(1)) if found else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--server", required=True)
    parser.add_argument("--shape", choices=sorted(SHAPES), required=True)
    parser.add_argument("--seconds", type=float, default=180)
    parser.add_argument("--addresses", type=int, default=32)
    parser.add_argument("--per-address", type=int, default=None,
                        help="connections or sockets an address holds (shape's default)")
    parser.add_argument("--accounts", type=int, default=4, help="accounts an address makes")
    parser.add_argument("--per-account", type=int, default=3,
                        help="article lookups each account keeps in flight")
    parser.add_argument("--pipeline", type=int, default=3, help="pulls pipelined (pulls)")
    parser.add_argument("--reopen", type=float, default=59)
    parser.add_argument("--read-every", type=float, default=0.15)
    parser.add_argument("--body-mbit", type=float, default=288,
                        help="body bytes sent in all (bodies), Mbit/s")
    parser.add_argument("--period", type=float, default=3.0, help="seconds between rounds")
    parser.add_argument("--server-arg", action="append", default=[],
                        help="an extra server argument, such as --disk-reserve-mb=0")
    parser.add_argument("--leave-after", type=float, default=0,
                        help="seconds after asking that the connections leave (bursts)")
    parser.add_argument("--trickle-every", type=float, default=1.9,
                        help="seconds between a trickle's bytes (trickles)")
    parser.add_argument("--pipeline-small", type=int, default=4000,
                        help="small requests behind the pull (pipelined)")
    parser.add_argument("--server-cpus", help="processors the server runs on, such as 0-3")
    parser.add_argument("--attacker-cpus", help="processors the attack runs on")
    parser.add_argument("--honest-cpus", help="processors the honest client runs on")
    args = parser.parse_args()
    if args.per_address is None:
        args.per_address = {"pulls": 64, "answers": 2, "bodies": 2, "articles": 0,
                            "sockets": 40, "bursts": 2, "trickles": 64,
                            "pipelined": 64}[args.shape]

    folder = tempfile.mkdtemp(prefix="quillmoor-attack-")
    data = os.path.join(folder, "data")
    os.makedirs(data)
    pages_ports = multiprocessing.Queue()
    pages = multiprocessing.Process(target=serve_pages, args=(pages_ports,), daemon=True)
    pages.start()
    pages_port = pages_ports.get()
    server, port = start_server(args, data)
    manager = multiprocessing.Manager()
    stats = manager.dict()
    stop = multiprocessing.Event()
    try:
        shape = SHAPES[args.shape](args, port, pages_port)
        shape.prepare()
        attacker = multiprocessing.Process(target=run_attack, args=(shape, stop, stats))
        attacker.start()
        pin(args.honest_cpus)
        # The attack takes its places first.
        time.sleep(5)
        cpu_before = process_cpu_seconds(server.pid)
        attack_started = time.monotonic()
        honest = Honest(args, port, pages_port)
        peak_pages = 0
        rounds = 0
        end = time.monotonic() + args.seconds
        while time.monotonic() < end:
            started = time.monotonic()
            rounds += 1
            honest.round(rounds)
            peak_pages = max(peak_pages, kernel_tcp_pages())
            time.sleep(max(0.0, started + args.period - time.monotonic()))
        attacker_stats = dict(stats)
        server_cores = ((process_cpu_seconds(server.pid) - cpu_before)
                        / (time.monotonic() - attack_started))
        stop.set()
        attacker.join(30)
        if attacker.is_alive():
            # Killed, it may hold the event's lock: the event is not touched again.
            attacker.kill()
            stop = None
        ok = sum(done[0] for done in honest.steps.values())
        asked = sum(done[1] for done in honest.steps.values())
        result = {"shape": args.shape, "server": args.server, "seconds": args.seconds,
                  "addresses": args.addresses, "rounds": rounds,
                  "honest": {name: "%d/%d" % tuple(done) for name, done in honest.steps.items()},
                  "honest_within_5s": "%d/%d (%.1f %%)" % (ok, asked, 100.0 * ok / max(1, asked)),
                  "server_cores": round(server_cores, 2),
                  "slowest_s": honest.slowest, "attacker": attacker_stats,
                  "kernel_tcp_mib_peak": round(peak_pages * 4096 / 2**20),
                  "affinity": sorted(os.sched_getaffinity(0))}
        print(json.dumps(result))
    finally:
        if stop:
            stop.set()
        server.terminate()
        try:
            server.wait(15)
        except subprocess.TimeoutExpired:
            server.kill()
        pages.terminate()
        manager.shutdown()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
