"""A session-bus relay for waybar that makes its tray's start meet an item's registration.

waybar's host reads its watcher's items once, when its proxy is made, and
follows new ones only after its own RegisterStatusNotifierHost is answered.
This relay, between waybar and the bus, holds an item's
RegisterStatusNotifierItem that comes before the host's registration and
delivers it together with, just before, the host's registration: the moment
an item that registers as soon as the watcher appears meets, every time.
Everything else passes in order.

  bus_relay.py LISTEN_SOCKET BUS_SOCKET
"""
import asyncio
import struct
import sys

AUTH_REPLIES = (b'OK', b'REJECTED', b'AGREE_UNIX_FD', b'ERROR', b'DATA')
METHOD_CALL = 1


def log(text):
    print(f'relay: {text}', flush=True)


def align(offset, n):
    return (offset + n - 1) // n * n


def message_length(buffer):
    """The length of the first whole message in buffer, or None."""
    if len(buffer) < 16:
        return None
    order = '<' if buffer[0:1] == b'l' else '>'
    body, = struct.unpack_from(order + 'I', buffer, 4)
    fields, = struct.unpack_from(order + 'I', buffer, 12)
    total = align(16 + fields, 8) + body
    return total if len(buffer) >= total else None


def header(message):
    """(type, {field code: value}) for the string and number fields."""
    order = '<' if message[0:1] == b'l' else '>'
    kind = message[1]
    length, = struct.unpack_from(order + 'I', message, 12)
    fields, at, end = {}, 16, 16 + length
    while at < end:
        at = align(at, 8)
        code = message[at]
        sig_len = message[at + 1]
        sig = message[at + 2:at + 2 + sig_len]
        at += 3 + sig_len
        if sig in (b's', b'o'):
            at = align(at, 4)
            n, = struct.unpack_from(order + 'I', message, at)
            fields[code] = message[at + 4:at + 4 + n].decode()
            at += 5 + n
        elif sig == b'g':
            n = message[at]
            fields[code] = message[at + 1:at + 1 + n].decode()
            at += 2 + n
        elif sig == b'u':
            at = align(at, 4)
            fields[code], = struct.unpack_from(order + 'I', message, at)
            at += 4
        else:
            break
    return kind, fields


class ToWaybar:
    """The bus's messages to waybar, an early item registration held back."""

    def __init__(self, writer):
        self.writer = writer
        self.host_registered = False
        self.held = []

    def deliver(self, message):
        kind, fields = header(message)
        member = fields.get(3) if kind == METHOD_CALL else None
        if member == 'RegisterStatusNotifierItem':
            if self.host_registered:
                log(f'an item registers (from {fields.get(7)})')
                self.writer.write(message)
            else:
                log(f'an item registers before the host (from {fields.get(7)}): held')
                self.held.append(message)
            return
        if member == 'RegisterStatusNotifierHost' and not self.host_registered:
            self.host_registered = True
            log(f'the host registers, after {len(self.held)} held item registrations')
            # One write: waybar reads them at once and handles them in this order.
            self.writer.write(b''.join(self.held + [message]))
            self.held = []
            return
        self.writer.write(message)


async def pump_up(reader, writer):
    while data := await reader.read(65536):
        writer.write(data)
        await writer.drain()
    writer.close()


async def pump_down(reader, writer):
    buffer = b''
    to_waybar = ToWaybar(writer)
    authenticated = False
    while data := await reader.read(65536):
        buffer += data
        while not authenticated and buffer:
            if not buffer.startswith(AUTH_REPLIES):
                authenticated = True
                break
            line_end = buffer.find(b'\r\n')
            if line_end < 0:
                break
            line, buffer = buffer[:line_end + 2], buffer[line_end + 2:]
            # File descriptors cannot cross this relay.
            writer.write(b'ERROR\r\n' if line.startswith(b'AGREE_UNIX_FD') else line)
        while authenticated and (length := message_length(buffer)):
            message, buffer = buffer[:length], buffer[length:]
            to_waybar.deliver(message)
        await writer.drain()
    writer.close()


async def main(listen, bus):
    async def connection(client_reader, client_writer):
        bus_reader, bus_writer = await asyncio.open_unix_connection(bus)
        await asyncio.gather(pump_up(client_reader, bus_writer),
                             pump_down(bus_reader, client_writer),
                             return_exceptions=True)

    server = await asyncio.start_unix_server(connection, path=listen)
    log('listening')
    async with server:
        await server.serve_forever()


if __name__ == '__main__':
    asyncio.run(main(sys.argv[1], sys.argv[2]))
