"""Moves the pointer of a Wayland session to a point and clicks there, through
wayvnc's virtual pointer: headless sway has no pointer of its own. Speaks just
enough of the VNC protocol (RFB 3.8, no authentication) over wayvnc's socket.
Usage: vnc_pointer.py SOCKET X Y [click]"""
import socket
import struct
import sys
import time


def read_exactly(conn, size):
    data = b''
    while len(data) < size:
        chunk = conn.recv(size - len(data))
        if not chunk:
            sys.exit('vnc_pointer: the server closed the connection')
        data += chunk
    return data


def main():
    path, x, y = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    click = sys.argv[4:] == ['click']
    conn = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    conn.settimeout(10)
    conn.connect(path)
    read_exactly(conn, 12)
    conn.sendall(b'RFB 003.008\n')
    kinds = read_exactly(conn, read_exactly(conn, 1)[0])
    if 1 not in kinds:
        sys.exit(f'vnc_pointer: the server asks for authentication ({list(kinds)})')
    conn.sendall(b'\x01')
    if struct.unpack('>I', read_exactly(conn, 4))[0] != 0:
        sys.exit('vnc_pointer: refused')
    conn.sendall(b'\x01')  # shared
    read_exactly(conn, 20)
    read_exactly(conn, struct.unpack('>I', read_exactly(conn, 4))[0])

    def pointer(buttons):
        conn.sendall(struct.pack('>BBHH', 5, buttons, x, y))
        time.sleep(0.15)

    pointer(0)
    if click:
        pointer(1)
        pointer(0)
    conn.close()


main()
