# The 16-colour BMP writer of the library's picture scripts (calcbtns.py, datebmps.py).
import struct

# The standard 16-colour palette.
PALETTE = [(0,0,0),(128,0,0),(0,128,0),(128,128,0),(0,0,128),(128,0,128),(0,128,128),(192,192,192),
           (128,128,128),(255,0,0),(0,255,0),(255,255,0),(0,0,255),(255,0,255),(0,255,255),(255,255,255)]

def write(name, rows, index):
    """Writes rows of characters (top row first) as a 4-bit BMP; index maps a character
    to its palette entry."""
    H = len(rows); W = len(rows[0])
    rowbytes = ((W * 4 + 31) // 32) * 4
    pixels = b''
    for y in range(H - 1, -1, -1):
        assert len(rows[y]) == W, (name, y)
        row = [index[ch] for ch in rows[y]]
        data = bytearray()
        for i in range(0, W, 2):
            hi = row[i]; lo = row[i+1] if i+1 < W else 0
            data.append((hi << 4) | lo)
        data += b'\0' * (rowbytes - len(data))
        pixels += bytes(data)
    pal = b''.join(struct.pack('<BBBB', b, g, r, 0) for (r, g, b) in PALETTE)
    offset = 14 + 40 + len(pal)
    header = struct.pack('<2sIHHI', b'BM', offset + len(pixels), 0, 0, offset)
    info = struct.pack('<IiiHHIIiiII', 40, W, H, 1, 4, 0, len(pixels), 3780, 3780, 16, 0)
    open(name, 'wb').write(header + info + pal + pixels)
