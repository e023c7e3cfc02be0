#!/usr/bin/python3
"""Writes the seed pictures of the digitizer's fuzz target into scan/: small bitmaps of every BMP
flavour the reader meets (4, 8, 16, 24 and 32 bits, run-length coded, bit fields, top-down), a PNG
and a PPM, each holding a red curve on white with a blue second curve. Run it from this folder."""
import struct
import zlib

W, H = 12, 8
WHITE, RED, BLUE = (255, 255, 255), (255, 0, 0), (0, 0, 255)


def pixels():
    rows = [[WHITE] * W for _ in range(H)]
    for x in range(W):
        rows[(x * x) % H][x] = RED          # the curve to digitize, top row = row 0
        rows[H - 1 - x % H][x] = BLUE
    return rows


def bmp(bits, palette=None, compression=0, top_down=False, masks=None, data=None):
    rows = pixels()
    if data is None:
        out = b""
        for row in (rows if top_down else reversed(rows)):
            line = b""
            if bits == 24:
                line = b"".join(bytes((b, g, r)) for r, g, b in row)
            elif bits == 32:
                line = b"".join(bytes((b, g, r, 255)) for r, g, b in row)
            elif bits == 16:
                line = b"".join(struct.pack("<H", (r >> 3) << 11 | (g >> 2) << 5 | b >> 3) for r, g, b in row)
            else:
                index = [palette.index(p) for p in row]
                acc, n = 0, 0
                for i in index:
                    acc = acc << bits | i
                    n += bits
                    if n == 8:
                        line += bytes((acc,))
                        acc, n = 0, 0
                if n:
                    line += bytes((acc << (8 - n),))
            line += b"\0" * (-len(line) % 4)
            out += line
        data = out
    pal = b"".join(bytes((b, g, r, 0)) for r, g, b in (palette or []))
    extra = b"".join(struct.pack("<I", m) for m in masks) if masks else b""
    header = struct.pack("<IiiHHIIiiII", 40, W, -H if top_down else H, 1, bits, compression, len(data),
                         2835, 2835, len(palette or []), 0)
    offset = 14 + len(header) + len(extra) + len(pal)
    return b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset) + header + extra + pal + data


def rle8(palette):
    out = b""
    for row in reversed(pixels()):
        for p in row:
            out += bytes((1, palette.index(p)))
        out += b"\0\0"
    return out + b"\0\1"


def png():
    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in pixels())
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


pal = [WHITE, RED, BLUE]
files = {
    "rgb24.bmp": bmp(24),
    "argb32.bmp": bmp(32),
    "bitfields16.bmp": bmp(16, compression=3, masks=(0xF800, 0x07E0, 0x001F)),
    "indexed8.bmp": bmp(8, palette=pal),
    "indexed4.bmp": bmp(4, palette=pal + [(0, 0, 0)]),
    "rle8.bmp": bmp(8, palette=pal, compression=1, data=rle8(pal)),
    "topdown24.bmp": bmp(24, top_down=True),
    "curve.png": png(),
    "curve.ppm": b"P6\n%d %d\n255\n" % (W, H) + b"".join(bytes(p) for row in pixels() for p in row),
}
for name, data in files.items():
    open("scan/" + name, "wb").write(data)
