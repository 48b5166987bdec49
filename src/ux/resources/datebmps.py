# Run: python3 datebmps.py   (in this folder)
# Writes the pictures of the file, directory and date edits and of the calendar's
# stepping buttons as 4-bit BMPs; the bottom-left pixel is the transparent colour.
import struct

palette = [(0,0,0),(128,0,0),(0,128,0),(128,128,0),(0,0,128),(128,0,128),(0,128,128),(192,192,192),
           (128,128,128),(255,0,0),(0,255,0),(255,255,0),(0,0,255),(255,0,255),(0,255,255),(255,255,255)]
index = {'.':3, 'k':0, 'y':11, 'o':3, 'w':15, 'r':9, 'b':12, 'g':8, 's':7, 'n':4, 'W':15}

def write(name, rows, key=None):
    key = key or index
    H = len(rows); W = len(rows[0])
    rowbytes = ((W * 4 + 31) // 32) * 4
    pixels = b''
    for y in range(H - 1, -1, -1):
        assert len(rows[y]) == W, (name, y)
        row = [key[ch] for ch in rows[y]]
        data = bytearray()
        for i in range(0, W, 2):
            hi = row[i]; lo = row[i+1] if i+1 < W else 0
            data.append((hi << 4) | lo)
        data += b'\0' * (rowbytes - len(data))
        pixels += bytes(data)
    pal = b''.join(struct.pack('<BBBB', b, g, r, 0) for (r, g, b) in palette)
    offset = 14 + 40 + len(pal)
    header = struct.pack('<2sIHHI', b'BM', offset + len(pixels), 0, 0, offset)
    info = struct.pack('<IiiHHIIiiII', 40, W, H, 1, 4, 0, len(pixels), 3780, 3780, 16, 0)
    open(name, 'wb').write(header + info + pal + pixels)

# An open folder with a bent arrow above it, 14 x 12.
write('feditbmp.bmp', [
 ".........kkk..",
 "........k...k.",
 "............kk",
 ".kkkk......kkk",
 "kyyyyk........",
 "kywywkkkkkkk..",
 "kwyyyyyyyyyk..",
 "kyw.kkkkkkkkkk",
 "kw.kyyyyyyyyk.",
 "ky.kyyyyyyyk..",
 "kkkkkkkkkkk...",
 "..............",
])

# A calendar page showing 15, normal and greyed, two 14 x 12 images side by side.
page = [
 "..............",
 ".kkkkkkkkkkkk.",
 ".krrrrrrrrrrk.",
 ".kkkkkkkkkkkk.",
 ".kwwwwwwwwwwk.",
 ".kwwkwwkkkkwk.",
 ".kwkkwwkwwwwk.",
 ".kwwkwwkkkwwk.",
 ".kwwkwwwwwkwk.",
 ".kwkkkwkkkwwk.",
 ".kwwwwwwwwwwk.",
 ".kkkkkkkkkkkk.",
]
grey = [r.replace('k', 'g').replace('r', 'g').replace('w', 's') for r in page]
write('deditbmp.bmp', [a + b for a, b in zip(page, grey)])

# The calendar's stepping buttons, 8 x 6, black on white.
mono = {'.': 15, 'k': 0}
write('prev2.bmp', ["...k...k", "..kk..kk", ".kkk.kkk", ".kkk.kkk", "..kk..kk", "...k...k"], mono)
write('prev1.bmp', ["....k...", "...kk...", "..kkk...", "..kkk...", "...kk...", "....k..."], mono)
write('next1.bmp', ["...k....", "...kk...", "...kkk..", "...kkk..", "...kk...", "...k...."], mono)
write('next2.bmp', ["k...k...", "kk..kk..", "kkk.kkk.", "kkk.kkk.", "kk..kk..", "k...k..."], mono)
