#!/usr/bin/python3
"""Draws the print header picture share/defaults/vandorprint.bmp.

The graph and report printouts copy the area 0, 0 - 1600, 450 of the picture to the
head of the page. The picture is white with the program's name, a line naming the
printout and a drawn wheel on the bench's rollers, over a rule across the page.
It is stored as an 8-bit run-length encoded BMP, which keeps the file small.

Needs Pillow (Debian's python3-pil) and the Liberation fonts:
    /usr/bin/python3 scripts/make-print-header.py [output file]
"""
import os
import struct
import sys

from PIL import Image, ImageDraw, ImageFont

WIDTH, HEIGHT = 1600, 450
FONTS = "/usr/share/fonts/truetype/liberation2"
NAVY = (22, 44, 76)
STEEL = (96, 116, 140)
GREY = (90, 96, 104)
RED = (200, 36, 28)
AMBER = (200, 150, 30)
WHITE = (255, 255, 255)


def font(name, size):
    return ImageFont.truetype(os.path.join(FONTS, name), size)


def circle(draw, x, y, r, **style):
    draw.ellipse((x - r, y - r, x + r, y + r), **style)


def draw_emblem(draw, cx, floor_y):
    """A wheel resting between two rollers, a gauge on its rim."""
    roller, gap, tyre, rim = 52, 92, 130, 72
    roller_y = floor_y - roller
    wheel_y = roller_y - 157  # the tyre touches both rollers
    draw.line((cx - 210, floor_y, cx + 210, floor_y), fill=NAVY, width=6)
    for side in (-1, 1):
        circle(draw, cx + side * gap, roller_y, roller, fill=(228, 233, 240), outline=STEEL, width=5)
        circle(draw, cx + side * gap, roller_y, 9, fill=STEEL)
    circle(draw, cx, wheel_y, tyre, fill=(40, 46, 56))
    circle(draw, cx, wheel_y, tyre - 24, fill=WHITE)
    circle(draw, cx, wheel_y, rim, outline=NAVY, width=5)
    draw.arc((cx - rim + 16, wheel_y - rim + 16, cx + rim - 16, wheel_y + rim - 16), 150, 30, fill=AMBER, width=7)
    draw.line((cx, wheel_y, cx + 34, wheel_y - 40), fill=RED, width=7)
    circle(draw, cx, wheel_y, 9, fill=RED)


def draw_header():
    picture = Image.new("RGB", (WIDTH, HEIGHT), WHITE)
    draw = ImageDraw.Draw(picture)
    draw_emblem(draw, 260, 396)
    draw.text((500, 60), "Vandor", font=font("LiberationSans-Bold.ttf", 190), fill=NAVY)
    draw.text((508, 280), "Chassis dynamometer test report", font=font("LiberationSans-Regular.ttf", 60), fill=GREY)
    draw.rectangle((40, 414, WIDTH - 40, 424), fill=NAVY)
    draw.rectangle((40, 432, WIDTH - 40, 436), fill=RED)
    return picture.quantize(colors=64, dither=Image.Dither.NONE)


def rle8_rows(picture):
    """The rows bottom-up as RLE8 runs, each row closed by an end-of-line mark."""
    pixels = picture.tobytes()
    out = bytearray()
    for y in range(HEIGHT - 1, -1, -1):
        row = pixels[y * WIDTH:(y + 1) * WIDTH]
        x = 0
        while x < WIDTH:
            run = 1
            while x + run < WIDTH and run < 255 and row[x + run] == row[x]:
                run += 1
            out += bytes((run, row[x]))
            x += run
        out += b"\x00\x00"
    out[-2:] = b"\x00\x01"  # the last end-of-line becomes the end of the picture
    return bytes(out)


def write_bmp(picture, path):
    palette = picture.getpalette()[:256 * 3]
    colours = len(palette) // 3
    table = b"".join(bytes((palette[3 * k + 2], palette[3 * k + 1], palette[3 * k], 0)) for k in range(colours))
    data = rle8_rows(picture)
    offset = 14 + 40 + len(table)
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 8, 1, len(data), 3780, 3780, colours, 0)
    temporary = path + ".tmp"
    with open(temporary, "wb") as out:
        out.write(file_header + info + table + data)
    os.replace(temporary, path)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "share", "defaults", "vandorprint.bmp")
    write_bmp(draw_header(), path)
    print("Wrote", os.path.normpath(path))


if __name__ == "__main__":
    main()
