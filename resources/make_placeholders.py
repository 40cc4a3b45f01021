#!/usr/bin/env python3
"""Writes the placeholder editor strips into resources/img/.

Sizes, frame counts and frame order are the ones the editor loads; the
drawings are plain stand-ins until the real artwork generator replaces them.
Run: python3 resources/make_placeholders.py
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "img")


def write_png(path, width, height, rows, alpha):
    """rows: list of bytearrays of width * (4 if alpha else 3) bytes."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    colour_type = 6 if alpha else 2
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", header))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def put(row, x, rgba):
    row[4 * x:4 * x + 4] = bytes(rgba)


def disc_coverage(dx, dy, radius):
    d = math.hypot(dx, dy)
    return max(0.0, min(1.0, radius + 0.5 - d))


def background():
    w, h = 760, 450
    boxes = [(441, 242, 491, 260), (391, 333, 441, 351), (603, 114, 721, 132),
             (603, 198, 721, 216), (440, 413, 490, 431)]
    rows = []
    for y in range(h):
        shade = 150 + (y * 7) % 9 + y * 30 // h
        row = bytearray(bytes((shade, shade, shade + 6)) * w)
        for (l, t, r, b) in boxes:
            if t <= y < b:
                row[3 * l:3 * r] = bytes((240, 210, 80)) * (r - l)
        if y in (170, 440):
            row[3 * 540:3 * 740] = bytes((90, 90, 96)) * 200
        rows.append(row)
    write_png(os.path.join(OUT, "bkg.png"), w, h, rows, alpha=False)


def button():
    w, fh, frames = 42, 42, 2
    rows = []
    for f in range(frames):
        for y in range(fh):
            row = bytearray(w * 4)
            for x in range(w):
                inside = 3 <= x < w - 3 and 3 <= y < fh - 3
                rim = f == 1 and inside and (x < 6 or x >= w - 6 or y < 6 or y >= fh - 6)
                if rim:
                    put(row, x, (255, 240, 190, 255))
                elif inside:
                    put(row, x, (200, 130, 30, 255) if f == 0 else (255, 190, 70, 255))
            rows.append(row)
    write_png(os.path.join(OUT, "button.png"), w, fh * frames, rows, alpha=True)


def led():
    w, fh, frames = 16, 16, 20
    rows = []
    for f in range(frames):
        lit = f / (frames - 1)
        red = int(90 + 165 * lit)
        glow = int(20 + 150 * lit * lit)
        for y in range(fh):
            row = bytearray(w * 4)
            for x in range(w):
                c = disc_coverage(x + 0.5 - 8, y + 0.5 - 8, 6.5)
                if c > 0:
                    put(row, x, (red, glow // 2, glow // 3, int(255 * c)))
            rows.append(row)
    write_png(os.path.join(OUT, "led.png"), w, fh * frames, rows, alpha=True)


def vumeter():
    w, fh, frames = 250, 125, 100
    face = []
    for y in range(fh):
        row = bytearray(bytes((238, 228, 196, 255)) * w)
        for x in range(w):
            if x < 2 or x >= w - 2 or y < 2 or y >= fh - 2:
                put(row, x, (60, 50, 40, 255))
        face.append(row)
    pivot_x, pivot_y = 125.0, 150.0
    for i in range(24):
        angle = math.radians(-45 + 90 * i / 23)
        for r in range(100, 108):
            x = int(pivot_x + r * math.sin(angle))
            y = int(pivot_y - r * math.cos(angle))
            if 0 <= x < w and 0 <= y < fh:
                put(face[y], x, (200, 30, 30, 255) if i > 17 else (40, 40, 40, 255))
    rows = []
    for f in range(frames):
        angle = math.radians(-45 + 90 * f / (frames - 1))
        frame = [bytearray(r) for r in face]
        for step in range(0, 115 * 4):
            r = step / 4
            x = int(pivot_x + r * math.sin(angle))
            y = int(pivot_y - r * math.cos(angle))
            if 0 <= x < w and 0 <= y < fh:
                put(frame[y], x, (20, 20, 20, 255))
        rows.extend(frame)
    write_png(os.path.join(OUT, "vumeter.png"), w, fh * frames, rows, alpha=True)


def knob():
    w, fh, frames = 120, 120, 73
    disc = []
    for y in range(fh):
        row = bytearray(w * 4)
        for x in range(w):
            c = disc_coverage(x + 0.5 - 60, y + 0.5 - 60, 44)
            if c > 0:
                shade = int(205 - 40 * (y / fh))
                put(row, x, (shade, shade, shade + 8, int(255 * c)))
        disc.append(row)
    rows = []
    for f in range(frames):
        # From about seven o'clock through twelve to about five, clockwise.
        angle = math.radians(-135 + 270 * f / (frames - 1))
        dot_x = 60 + 32 * math.sin(angle)
        dot_y = 60 - 32 * math.cos(angle)
        frame = [bytearray(r) for r in disc]
        for y in range(int(dot_y) - 6, int(dot_y) + 7):
            for x in range(int(dot_x) - 6, int(dot_x) + 7):
                c = disc_coverage(x + 0.5 - dot_x, y + 0.5 - dot_y, 4.5)
                if c > 0:
                    put(frame[y], x, (40, 40, 48, 255))
        rows.extend(frame)
    write_png(os.path.join(OUT, "knob.png"), w, fh * frames, rows, alpha=True)


def recorders():
    w, fh, frames = 180, 180, 4
    bodies = [(70, 70, 80), (120, 90, 60), (60, 90, 70), (90, 90, 110)]
    rows = []
    for f in range(frames):
        for y in range(fh):
            row = bytearray(w * 4)
            for x in range(w):
                if 10 <= x < 170 and 20 <= y < 170:
                    put(row, x, bodies[f] + (255,))
                for cx in (55, 125):
                    c = disc_coverage(x + 0.5 - cx, y + 0.5 - 65, 28)
                    if c > 0.5:
                        put(row, x, (30, 30, 30, 255) if disc_coverage(x + 0.5 - cx, y + 0.5 - 65, 6) < 0.5
                            else (200, 200, 200, 255))
            rows.append(row)
    write_png(os.path.join(OUT, "recorders.png"), w, fh * frames, rows, alpha=True)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    background()
    button()
    led()
    vumeter()
    knob()
    recorders()
