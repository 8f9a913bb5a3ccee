#!/usr/bin/env python3
"""Local clients of the instance socket that never complete a hand-over.

  stalled_clients.py dribble PATH   connects and sends one byte every 1.5 s; prints
                                    "cut off after N s" when the instance drops it
  stalled_clients.py hung PATH      listens at PATH like a first instance that
                                    accepts launches and never answers
  stalled_clients.py flood N PATH   keeps N connections that never send a byte, each
                                    connecting again 0.1 s after it is cut off or
                                    finds the backlog full; prints "flooding" once all
                                    N have tried, and on SIGTERM how often it connected
Each ends by itself after 60 s.
"""
import os
import select
import signal
import socket
import sys
import time


def dribble(path):
    client = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    client.connect(path)
    start = time.monotonic()
    client.send(b"{")
    print("connected", flush=True)
    while time.monotonic() - start < 60:
        client.settimeout(1.5)
        try:
            if client.recv(1) == b"":
                break
        except socket.timeout:
            pass
        except OSError:
            break
        try:
            client.send(b"{")
        except OSError:
            break
    print(f"cut off after {time.monotonic() - start:.1f} s", flush=True)


def hung(path):
    os.makedirs(os.path.dirname(path), mode=0o700, exist_ok=True)
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.bind(path)
    server.listen(8)
    print("listening", flush=True)
    held = []
    server.settimeout(60)
    try:
        while True:
            held.append(server.accept()[0])
    except socket.timeout:
        pass


def flood(count, path):
    slots = [None] * int(count)  # an open socket, or the time to try again
    connects = 0
    stop = []
    signal.signal(signal.SIGTERM, lambda *_: stop.append(True))
    start = time.monotonic()
    announced = False
    while not stop and time.monotonic() - start < 60:
        now = time.monotonic()
        for i, slot in enumerate(slots):
            if isinstance(slot, socket.socket) or (slot is not None and slot > now):
                continue
            client = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            client.setblocking(False)
            try:
                client.connect(path)
                slots[i] = client
                connects += 1
            except OSError:  # the backlog is full
                client.close()
                slots[i] = now + 0.1
        if not announced:
            print("flooding", flush=True)
            announced = True
        open_ones = [s for s in slots if isinstance(s, socket.socket)]
        readable = select.select(open_ones, [], [], 0.01)[0] if open_ones else []
        for client in readable:
            try:
                gone = client.recv(1) == b""
            except OSError:
                gone = True
            if gone:
                client.close()
                slots[slots.index(client)] = time.monotonic() + 0.1
        if not open_ones:
            time.sleep(0.01)
    print(f"connected {connects} times", flush=True)


if __name__ == "__main__":
    {"dribble": dribble, "hung": hung, "flood": flood}[sys.argv[1]](*sys.argv[2:])
