"""An independent GIF reader and writer for the GIF tests (Pillow).

  gif_pillow.py check <file.gif> <expected.rgba> <width> <height> <durations,...> <loop|noloop>
      Reads every frame as Pillow composes it and compares it with the expected frames
      (RGBA, width x height each; alpha 0 means "transparent here"). Exit 0 when all match.
  gif_pillow.py make <folder>
      Writes interlaced.gif, transparent.gif and animated.gif, each beside the frames it
      should show (<name>.rgba) and its frame delays (<name>.txt).
"""
import sys

from PIL import Image


def frames_of(path):
    im = Image.open(path)
    n = getattr(im, "n_frames", 1)
    for i in range(n):
        im.seek(i)
        yield im.convert("RGBA"), im.info.get("duration", 0), im.info


def check(path, expected_path, width, height, durations, loop):
    expected = open(expected_path, "rb").read()
    size = width * height * 4
    frames = list(frames_of(path))
    problems = []
    if len(frames) * size != len(expected):
        problems.append("%d frames, expected %d" % (len(frames), len(expected) // size))
    for i, (frame, duration, info) in enumerate(frames[: len(expected) // size]):
        if frame.size != (width, height):
            problems.append("frame %d is %s" % (i, frame.size))
            continue
        got = frame.tobytes()
        want = expected[i * size:(i + 1) * size]
        for p in range(width * height):
            w = want[4 * p:4 * p + 4]
            g = got[4 * p:4 * p + 4]
            if w[3] == 0:
                if g[3] != 0:
                    problems.append("frame %d pixel %d: %s, expected transparent" % (i, p, tuple(g)))
            elif g != w:
                problems.append("frame %d pixel %d: %s, expected %s" % (i, p, tuple(g), tuple(w)))
            if len(problems) > 10:
                break
        if i < len(durations) and duration != durations[i]:
            problems.append("frame %d lasts %s ms, expected %d" % (i, duration, durations[i]))
    if loop != ("loop" in frames[0][2]):
        problems.append("loop extension %s" % ("missing" if loop else "unexpected"))
    for p in problems:
        print(p)
    return 1 if problems else 0


def palette_image(width, height, palette, index_of):
    im = Image.new("P", (width, height))
    flat = []
    for rgb in palette:
        flat.extend(rgb)
    im.putpalette(flat + [0] * (768 - len(flat)))
    im.putdata([index_of(x, y) for y in range(height) for x in range(width)])
    return im


def rgba(im, palette, transparent=None):
    out = bytearray()
    for i in im.getdata():
        r, g, b = palette[i]
        out.extend((r, g, b, 0 if i == transparent else 255))
    return bytes(out)


def make(folder):
    palette = [(0, 0, 0), (255, 255, 255), (200, 30, 40), (20, 160, 60), (30, 60, 220), (250, 210, 0),
               (120, 120, 120), (90, 0, 130)]
    w, h = 37, 29

    def write(name, images, expected, durations, **options):
        images[0].save("%s/%s.gif" % (folder, name), save_all=len(images) > 1, append_images=images[1:],
                       optimize=False, **options)
        open("%s/%s.rgba" % (folder, name), "wb").write(b"".join(expected))
        open("%s/%s.txt" % (folder, name), "w").write(" ".join(str(d) for d in durations))

    stripes = palette_image(w, h, palette, lambda x, y: (x // 3 + y) % 8)
    write("interlaced", [stripes], [rgba(stripes, palette)], [0], interlace=True)

    ring = palette_image(w, h, palette, lambda x, y: 7 if (x - 18) ** 2 + (y - 14) ** 2 < 60 else (x * y) % 7)
    write("transparent", [ring], [rgba(ring, palette, 7)], [0], transparency=7, interlace=False)

    base = palette_image(w, h, palette, lambda x, y: (x + 2 * y) % 6)
    patch = palette_image(w, h, palette, lambda x, y: 5 if 10 <= x < 20 and 8 <= y < 15 else (x + 2 * y) % 6)
    moved = palette_image(w, h, palette, lambda x, y: 2 if 3 <= x < 9 and 20 <= y < 27 else (x + 2 * y) % 6)
    # Frames after the first are written as the rectangle that differs from the frame
    # before (disposal "leave"): the reader must lay them over what is shown.
    frames = [base, patch, moved]
    write("animated", frames, [rgba(f, palette) for f in frames], [70, 120, 50], duration=[70, 120, 50],
          loop=0, disposal=1, interlace=False)


if __name__ == "__main__":
    if sys.argv[1] == "check":
        durations = [int(d) for d in sys.argv[6].split(",") if d]
        sys.exit(check(sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5]), durations,
                       sys.argv[7] == "loop"))
    make(sys.argv[2])
