#!/usr/bin/env python3
"""Rewrites 8-bit RGB or RGBA PNG files in place with every row unfiltered.

rsvg-convert picks a filter per row, mostly Paeth, which the decoder must undo
pixel by pixel; for the program's flat-coloured pictures unfiltered rows
compress as well and decode in less than half the time. The pixels stay the
same: the script checks that the new file decodes to the old rows.

usage: unfilter_png.py FILE...
"""
import struct
import sys
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
CHANNELS = {2: 3, 6: 4}  # by colour type: RGB, RGBA


def chunks(data):
    at = len(SIGNATURE)
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at : at + 8])
        yield kind, data[at + 8 : at + 8 + length]
        at += 12 + length


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def unfiltered_rows(data, height, stride, step):
    """The image's rows with each row's filter undone."""
    rows, prior = [], bytearray(stride)
    for y in range(height):
        at = y * (stride + 1)
        kind, row = data[at], bytearray(data[at + 1 : at + 1 + stride])
        for i in range(stride):
            left = row[i - step] if i >= step else 0
            up, corner = prior[i], prior[i - step] if i >= step else 0
            row[i] = (row[i] + (0, left, up, (left + up) // 2, paeth(left, up, corner))[kind]) & 0xFF
        rows.append(bytes(row))
        prior = row
    return rows


def decode(data):
    header = next(body for kind, body in chunks(data) if kind == b"IHDR")
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", header)
    if depth != 8 or colour not in CHANNELS or interlace:
        sys.exit("only 8-bit, non-interlaced RGB or RGBA files")
    step = CHANNELS[colour]
    idat = b"".join(body for kind, body in chunks(data) if kind == b"IDAT")
    return unfiltered_rows(zlib.decompress(idat), height, width * step, step)


def rewrite(path):
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(SIGNATURE):
        sys.exit(f"{path}: not a PNG file")
    rows = decode(data)
    pixels = zlib.compress(b"".join(b"\0" + row for row in rows), 9)
    out = SIGNATURE
    for kind, body in chunks(data):
        if kind == b"IDAT":
            if pixels:
                out += chunk(b"IDAT", pixels)
                pixels = b""
        else:
            out += chunk(kind, body)
    if decode(out) != rows:
        sys.exit(f"{path}: the rewritten file decodes differently")
    with open(path, "wb") as f:
        f.write(out)


for name in sys.argv[1:]:
    rewrite(name)
