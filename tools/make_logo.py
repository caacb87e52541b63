#!/usr/bin/env python3
"""Draws the client's small logo (assets/ui/logo.png): two town houses under a round sky."""
import struct
import sys
import zlib

W = H = 64
SKY, GROUND = (86, 156, 214, 255), (92, 160, 84, 255)
WALL, ROOF = (238, 214, 170, 255), (196, 74, 58, 255)
WINDOW, DOOR = (250, 236, 140, 255), (120, 80, 50, 255)


def draw():
    px = [[(0, 0, 0, 0)] * W for _ in range(H)]

    def inside(x, y):
        return (x - 32) ** 2 + (y - 32) ** 2 <= 31 * 31

    def rect(x0, y0, x1, y1, c):
        for y in range(y0, y1):
            for x in range(x0, x1):
                if inside(x, y):
                    px[y][x] = c

    for y in range(H):
        for x in range(W):
            if inside(x, y):
                px[y][x] = SKY if y < 46 else GROUND
    rect(12, 30, 28, 46, WALL)
    rect(36, 22, 52, 46, WALL)
    for i in range(9):
        rect(11 + i, 30 - i, 29 - i, 31 - i, ROOF)
        rect(35 + i, 22 - i, 53 - i, 23 - i, ROOF)
    rect(15, 34, 19, 38, WINDOW)
    rect(22, 34, 26, 38, WINDOW)
    rect(39, 27, 43, 31, WINDOW)
    rect(45, 27, 49, 31, WINDOW)
    rect(39, 35, 43, 39, WINDOW)
    rect(45, 38, 49, 46, DOOR)
    rect(17, 40, 22, 46, DOOR)
    return px


def png(px):
    raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in px)

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))

    head = struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "assets/ui/logo.png"
    with open(out, "wb") as f:
        f.write(png(draw()))
