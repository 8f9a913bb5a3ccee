#!/usr/bin/env python3
"""Local clients of the instance socket that never complete a hand-over.

  stalled_clients.py dribble PATH   connects and sends one byte every 1.5 s; prints
                                    "cut off after N s" when the instance drops it
  stalled_clients.py hung PATH      listens at PATH like a first instance that
                                    accepts launches and never answers
  stalled_clients.py flood N PATH   N clients that connect (blocking, as a launch does),
                                    never send a byte, and connect again 0.1 s after
                                    they are cut off; prints "flooding" once all have
                                    started, and on SIGTERM how often they connected
Each ends by itself after 60 s.
"""
import os
import signal
import socket
import sys
import threading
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
    connects = []

    def client():
        while True:
            # Blocking, as a launch connects: a full backlog keeps it queued in order.
            held = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            try:
                held.connect(path)
                connects.append(1)
                while held.recv(1) != b"":  # until cut off
                    pass
            except OSError:
                pass
            held.close()
            time.sleep(0.1)

    for _ in range(int(count)):
        threading.Thread(target=client, daemon=True).start()
    print("flooding", flush=True)
    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    stop.wait(60)
    print(f"connected {len(connects)} times", flush=True)


if __name__ == "__main__":
    {"dribble": dribble, "hung": hung, "flood": flood}[sys.argv[1]](*sys.argv[2:])
