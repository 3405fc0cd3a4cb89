"""A Wayland compositor that goes away while a client starts.

hanging_up_compositor.py SOCKET

Listens on SOCKET (a path), prints "ready", and serves one client: it
offers wl_compositor 4, wl_shm and xdg_wm_base on the first registry,
answers every wl_display.sync, and hangs up as soon as a second registry is
asked for, as libdecor asks for its own. The client's first round trip
goes through; everything after it finds the connection lost.
"""
import os
import socket
import struct
import sys

GLOBALS = [("wl_compositor", 4), ("wl_shm", 1), ("xdg_wm_base", 1)]


def encoded(text):
    data = text.encode() + b"\0"
    return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)


def main():
    path = sys.argv[1]
    if os.path.exists(path):
        os.unlink(path)
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.bind(path)
    server.listen(1)
    print("ready", flush=True)
    client, _ = server.accept()

    def send(target, opcode, payload):
        client.sendall(struct.pack("<II", target, (8 + len(payload)) << 16 | opcode) + payload)

    registries = 0
    pending = b""
    while True:
        # Room for the descriptors that a client may send (wl_shm pools).
        data, _, _, _ = client.recvmsg(4096, socket.CMSG_SPACE(28 * 4))
        if not data:
            return
        pending += data
        while len(pending) >= 8:
            target, word = struct.unpack("<II", pending[:8])
            size, opcode = word >> 16, word & 0xFFFF
            if len(pending) < size:
                break
            arguments, pending = pending[8:size], pending[size:]
            if target != 1:
                continue
            new = struct.unpack("<I", arguments[:4])[0]
            if opcode == 1:  # wl_display.get_registry
                registries += 1
                if registries > 1:
                    client.close()
                    return
                for name, (interface, version) in enumerate(GLOBALS, 1):
                    send(new, 0, struct.pack("<I", name) + encoded(interface) + struct.pack("<I", version))
            elif opcode == 0:  # wl_display.sync: the callback's done, then its id freed
                send(new, 0, struct.pack("<I", 0))
                send(1, 1, struct.pack("<I", new))


if __name__ == "__main__":
    main()
