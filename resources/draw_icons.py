#!/usr/bin/env python3
"""Draws the red power symbol and writes the application icon, the title-bar picture and the
pictures of the icon in the notification area.

    python3 resources/draw_icons.py [--preview DIR]

Writes app.ico (16 to 256 pixels), title_power.ico (24 pixels at 96 dpi and larger for higher
resolutions) and tray_idle.ico, tray_counting.ico, tray_waiting.ico (the system's small icon
size, 16 pixels at 96 dpi, and its sizes at higher resolutions) next to this script; with
--preview also PNG sheets to look at. Standard library only: the symbol is described by signed
distances, which gives anti-aliased edges at any size.
"""

import argparse
import math
import os
import struct
import zlib

APP_ICON_SIZES = (16, 20, 24, 32, 40, 48, 64, 256)
TITLE_PICTURE_SIZES = (24, 30, 36, 48)
# The small icon at 96, 120, 144, 168, 192, 240 and 288 dpi.
TRAY_SIZES = (16, 20, 24, 28, 32, 40, 48)
PNG_FROM_SIZE = 30

# Geometry in units of the picture's side, y pointing down.
CENTER_Y = 0.545
RING_RADIUS = 0.335  # middle of the stroke
STROKE = 0.125
GAP_HALF_ANGLE = math.radians(40)  # half the opening at the top of the ring
BAR_TOP = 0.10  # centre of the bar's rounded top end
BAR_BOTTOM = 0.50

# Red, a little lighter at the top than at the bottom.
TOP_COLOUR = (232, 44, 36)
BOTTOM_COLOUR = (176, 18, 18)

# The notification area's pictures: grey while idle, red while counting, amber with a broken
# ring while waiting (the shape tells them apart where colours do not). Each has a thin dark
# edge so that it stands out on light and dark task bars alike.
TRAY_STYLES = {
    "tray_idle.ico": ((176, 176, 176), (128, 128, 128), False),
    "tray_counting.ico": (TOP_COLOUR, BOTTOM_COLOUR, False),
    "tray_waiting.ico": ((250, 176, 40), (214, 128, 0), True),
}
EDGE_COLOUR = (24, 24, 24)
EDGE_ALPHA = 0.75
DASHES = 4  # the waiting ring's pieces
DASH_SHARE = 0.5  # of each piece's length, the rest is gap


def stroke_width(size):
    """Stroke width in pixels: whole pixels up to 64, so that small sizes stay sharp."""
    width = STROKE * size
    return width if size > 64 else float(max(2, round(width)))


def center_x(size, stroke):
    """The bar's centre. When stroke and side differ in parity, half a pixel to the left keeps
    the bar's edges on pixel boundaries."""
    shift = 0.5 if size <= 64 and int(stroke) % 2 != size % 2 else 0.0
    return size / 2.0 - shift


def symbol_distance(x, y, size, stroke, dashed=False):
    """Signed distance in pixels from (x, y) to the symbol's edge, negative inside; dashed breaks
    the ring into DASHES pieces."""
    half_stroke = stroke / 2.0
    cx, cy = center_x(size, stroke), CENTER_Y * size
    radius = RING_RADIUS * size
    dx, dy = x - cx, y - cy
    # Angle from straight up, 0 at the top of the ring.
    angle = math.atan2(dx, -dy)
    if abs(angle) >= GAP_HALF_ANGLE:
        ring = abs(math.hypot(dx, dy) - radius) - half_stroke
        if dashed:
            # Along the ring from the gap's left end: DASHES pieces with a gap between each two,
            # the first and the last ending at the ring's ends.
            around = (angle if angle > 0 else angle + 2 * math.pi) - GAP_HALF_ANGLE
            along = around * radius
            period = (2 * math.pi - 2 * GAP_HALF_ANGLE) * radius / (DASHES - 1 + DASH_SHARE)
            dash = DASH_SHARE * period
            u = along % period
            gap = -min(u, dash - u) if u < dash else min(u - dash, period - u)
            ring = max(ring, gap)
    else:
        # Nearest of the two rounded ends of the ring.
        ex = radius * math.sin(GAP_HALF_ANGLE)
        ey = -radius * math.cos(GAP_HALF_ANGLE)
        ring = math.hypot(abs(dx) - ex, dy - ey) - half_stroke
    top, bottom = BAR_TOP * size, BAR_BOTTOM * size
    nearest_y = min(max(y, top), bottom)
    bar = math.hypot(x - cx, y - nearest_y) - half_stroke
    return min(ring, bar)


def render_tray(size, top_colour, bottom_colour, dashed):
    """The notification area's picture: the symbol in those colours with a dark edge around it,
    as rows of (r, g, b, a) tuples, straight alpha."""
    stroke = stroke_width(size)
    edge = max(1.0, size / 16.0)
    samples = 4
    offsets = [(i + 0.5) / samples for i in range(samples)]
    rows = []
    for py in range(size):
        t = py / max(size - 1, 1)
        colour = tuple(a + (b - a) * t for a, b in zip(top_colour, bottom_colour))
        row = []
        for px in range(size):
            inner = outer = 0.0
            for oy in offsets:
                for ox in offsets:
                    d = symbol_distance(px + ox, py + oy, size, stroke, dashed)
                    inner += min(max(0.5 - d * samples, 0.0), 1.0)
                    outer += min(max(0.5 - (d - edge) * samples, 0.0), 1.0)
            n = samples * samples
            inner, outer = inner / n, outer / n
            # The fill over the edge's ring: alpha of both together, colour mixed by their shares.
            edge_alpha = (outer - inner) * EDGE_ALPHA
            alpha = inner + edge_alpha
            if alpha <= 0:
                row.append((0, 0, 0, 0))
                continue
            mixed = tuple(round((c * inner + e * edge_alpha) / alpha)
                          for c, e in zip(colour, EDGE_COLOUR))
            row.append(mixed + (round(255 * alpha),))
        rows.append(row)
    return rows


def render(size):
    """Rows of (r, g, b, a) tuples, straight (not premultiplied) alpha."""
    stroke = stroke_width(size)
    # Coverage from the distance at a few sample points per pixel: smooth at any size.
    samples = 4
    offsets = [(i + 0.5) / samples for i in range(samples)]
    rows = []
    for py in range(size):
        t = py / max(size - 1, 1)
        colour = tuple(round(a + (b - a) * t) for a, b in zip(TOP_COLOUR, BOTTOM_COLOUR))
        row = []
        for px in range(size):
            coverage = 0.0
            for oy in offsets:
                for ox in offsets:
                    d = symbol_distance(px + ox, py + oy, size, stroke)
                    coverage += min(max(0.5 - d * samples, 0.0), 1.0)
            alpha = round(255 * coverage / (samples * samples))
            row.append(colour + (alpha,) if alpha else (0, 0, 0, 0))
        rows.append(row)
    return rows


def png_bytes(rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(c for pixel in row for c in pixel) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def dib_bytes(rows):
    """A 32-bit BGRA icon image: header, colour rows bottom-up, then the 1-bit AND mask (set
    where fully transparent, for systems that ignore alpha)."""
    size = len(rows)
    mask_stride = (size + 31) // 32 * 4
    colour = bytearray()
    mask = bytearray()
    for row in reversed(rows):
        mask_row = bytearray(mask_stride)
        for x, (r, g, b, a) in enumerate(row):
            colour += bytes((b, g, r, a))
            if a == 0:
                mask_row[x // 8] |= 0x80 >> (x % 8)
        mask += mask_row
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, len(colour) + len(mask),
                         0, 0, 0, 0)
    return header + bytes(colour) + bytes(mask)


def write_ico(path, sizes, draw=None):
    images = []
    for size in sizes:
        rows = (draw or render)(size)
        # Larger images are stored compressed (supported from Windows Vista on), which keeps the
        # executable small; the small ones stay plain bitmaps.
        images.append((size, png_bytes(rows) if size >= PNG_FROM_SIZE else dib_bytes(rows)))
    offset = 6 + 16 * len(images)
    directory = struct.pack("<HHH", 0, 1, len(images))
    for size, data in images:
        side = size if size < 256 else 0  # 0 stands for 256
        directory += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(path, "wb") as out:
        out.write(directory + b"".join(data for _, data in images))


def write_preview(path, sizes, scale, draw=None):
    """All sizes side by side, enlarged, on a light and on a dark checkerboard."""
    draw = draw or render
    gap = 8
    width = sum(min(s, 64) * scale + gap for s in sizes) + gap
    height = 2 * (64 * scale + gap) + gap
    sheet = [[(0, 0, 0, 255)] * width for _ in range(height)]
    for band, (light, dark) in enumerate((((255, 255, 255), (230, 230, 230)),
                                          ((60, 60, 60), (45, 45, 45)))):
        top = gap + band * (64 * scale + gap)
        for y in range(top - gap // 2, top + 64 * scale + gap // 2):
            for x in range(width):
                base = light if ((x // 8) + (y // 8)) % 2 == 0 else dark
                sheet[y][x] = base + (255,)
        left = gap
        for size in sizes:
            rows = draw(size)
            factor = scale if size <= 64 else 1
            shown = min(size * factor, 64 * scale)
            for y in range(shown):
                for x in range(shown):
                    r, g, b, a = rows[y // factor][x // factor]
                    br, bg, bb, _ = sheet[top + y][left + x]
                    k = a / 255.0
                    sheet[top + y][left + x] = (round(r * k + br * (1 - k)),
                                                round(g * k + bg * (1 - k)),
                                                round(b * k + bb * (1 - k)), 255)
            left += min(size, 64) * scale + gap
    with open(path, "wb") as out:
        out.write(png_bytes(sheet))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--preview", metavar="DIR", help="also write PNG previews into DIR")
    args = parser.parse_args()
    here = os.path.dirname(os.path.abspath(__file__))
    write_ico(os.path.join(here, "app.ico"), APP_ICON_SIZES)
    write_ico(os.path.join(here, "title_power.ico"), TITLE_PICTURE_SIZES)
    for name, (top, bottom, dashed) in TRAY_STYLES.items():
        def draw(size, top=top, bottom=bottom, dashed=dashed):
            return render_tray(size, top, bottom, dashed)
        write_ico(os.path.join(here, name), TRAY_SIZES, draw)
        if args.preview:
            write_preview(os.path.join(args.preview, name.replace(".ico", "_preview.png")),
                          TRAY_SIZES, 6, draw)
    if args.preview:
        write_preview(os.path.join(args.preview, "app_icon_preview.png"), APP_ICON_SIZES, 4)
        write_preview(os.path.join(args.preview, "title_power_preview.png"), TITLE_PICTURE_SIZES, 4)
        with open(os.path.join(args.preview, "power_256.png"), "wb") as out:
            out.write(png_bytes(render(256)))


if __name__ == "__main__":
    main()
