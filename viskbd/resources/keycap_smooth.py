#!/usr/bin/env python3
"""Draws the key-cap image "KEYCAPSMOOTH": six 30 x 30 frames side by side in one 180 x 30,
8-bit palette BMP. Frames: normal key up, pressed; control key up, pressed; selected key up,
pressed. Each cap is a rounded square seen from above: a lit upper edge when up, a dark upper
edge when pressed. Run it to write keycap_smooth.bmp beside it."""
import os
import struct

SIZE = 30
RADIUS = 5
BACKGROUND = (212, 208, 200)  # the window face around the rounded corners
CAPS = [  # (body, light edge, dark edge)
    ((216, 216, 216), (250, 250, 250), (128, 128, 128)),  # normal: grey
    ((196, 188, 170), (236, 230, 214), (112, 104, 88)),  # control: beige-grey
    ((112, 152, 220), (188, 212, 248), (40, 64, 128)),  # selected: blue
]


def inside(x, y, inset):
    """Whether pixel (x, y) lies in the rounded square shrunk by `inset`."""
    lo, hi = inset, SIZE - 1 - inset
    r = RADIUS - inset
    if x < lo or x > hi or y < lo or y > hi:
        return False
    cx = min(max(x, lo + r), hi - r)
    cy = min(max(y, lo + r), hi - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r + r


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def frame(cap, pressed):
    body, light, dark = cap
    top, bottom = (dark, light) if pressed else (light, dark)
    pixels = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            if not inside(x, y, 0):
                row.append(BACKGROUND)
            elif not inside(x, y, 1):
                row.append((64, 64, 64))  # outline
            elif not inside(x, y, 3):
                # the rim: lit or shaded by the side it faces
                row.append(top if y < SIZE // 2 and y <= x + 4 and y <= SIZE - x + 2 else
                           mix(body, bottom, 0.6) if y >= SIZE // 2 else mix(body, top, 0.4))
            else:
                # the face: a gentle vertical gradient
                t = y / SIZE
                row.append(mix(mix(body, top, 0.25), mix(body, bottom, 0.15), t))
        pixels.append(row)
    return pixels


def main():
    frames = [frame(cap, pressed) for cap in CAPS for pressed in (False, True)]
    image = [[p for f in frames for p in f[y]] for y in range(SIZE)]
    palette = sorted({p for row in image for p in row})
    assert len(palette) <= 256
    index = {p: i for i, p in enumerate(palette)}
    width = SIZE * 6
    stride = (width + 3) & ~3
    data = b"".join(bytes(index[p] for p in row) + b"\0" * (stride - width)
                    for row in reversed(image))  # bottom-up rows
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    table += b"\0" * (4 * 256 - len(table))
    offset = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, SIZE, 1, 8, 0, len(data), 2835, 2835, 256, 0)
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "keycap_smooth.bmp")
    with open(out, "wb") as f:
        f.write(header + info + table + data)


if __name__ == "__main__":
    main()
