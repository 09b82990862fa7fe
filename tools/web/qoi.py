"""The generated art's picture format (QOI) read in Python, for the few pictures the site's own
files are made from (the home-screen icons come from the loading logo). The game reads the
format with engine/render/QoiCodec; this is the same stream, decoded the slow and simple way."""

import struct
import zlib


def decode(data):
    """(width, height, RGBA bytes) of a QOI file; ValueError for one that is damaged."""
    if len(data) < 22 or data[:4] != b"qoif":
        raise ValueError("not a QOI picture")
    width, height = struct.unpack(">II", data[4:12])
    count = width * height
    out = bytearray(count * 4)
    index = [(0, 0, 0, 0)] * 64
    r, g, b, a = 0, 0, 0, 255
    at, i, end = 14, 0, len(data) - 8
    while i < count:
        if at >= end:
            raise ValueError("QOI picture cut short")
        op = data[at]
        at += 1
        if op == 0xFE:
            r, g, b = data[at], data[at + 1], data[at + 2]
            at += 3
        elif op == 0xFF:
            r, g, b, a = data[at], data[at + 1], data[at + 2], data[at + 3]
            at += 4
        elif op >> 6 == 0:
            r, g, b, a = index[op]
        elif op >> 6 == 1:
            r = (r + ((op >> 4) & 3) - 2) & 255
            g = (g + ((op >> 2) & 3) - 2) & 255
            b = (b + (op & 3) - 2) & 255
        elif op >> 6 == 2:
            second = data[at]
            at += 1
            dg = (op & 63) - 32
            r = (r + dg - 8 + (second >> 4)) & 255
            g = (g + dg) & 255
            b = (b + dg - 8 + (second & 15)) & 255
        else:
            run = min((op & 63) + 1, count - i)
            out[i * 4:(i + run) * 4] = bytes((r, g, b, a)) * run
            i += run
            continue
        index[(r * 3 + g * 5 + b * 7 + a * 11) % 64] = (r, g, b, a)
        out[i * 4:i * 4 + 4] = bytes((r, g, b, a))
        i += 1
    return width, height, bytes(out)


def png(width, height, rgba):
    """A PNG file of RGBA pixels (no filters), for tools that read no QOI."""
    rows = b"".join(b"\0" + rgba[y * width * 4:(y + 1) * width * 4] for y in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 6)) +
            chunk(b"IEND", b""))
