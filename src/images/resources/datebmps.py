# Run: python3 datebmps.py   (in this folder)
# Writes the pictures of the file, directory and date edits and of the calendar's
# stepping buttons as 4-bit BMPs; the bottom-left pixel is the transparent colour.
import bmp4

index = {'.':3, 'k':0, 'y':11, 'w':15, 'r':9, 'g':8, 's':7}

def write(name, rows, key=None):
    bmp4.write(name, rows, key or index)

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

# The calendar's stepping buttons, 8 x 6, black on white (the bottom-left pixel white).
mono = {'.': 15, 'k': 0}
write('prev2.bmp', ["...k...k", "..kk..kk", ".kkk.kkk", ".kkk.kkk", "..kk..kk", "...k...k"], mono)
write('prev1.bmp', ["....k...", "...kk...", "..kkk...", "..kkk...", "...kk...", "....k..."], mono)
write('next1.bmp', ["...k....", "...kk...", "...kkk..", "...kkk..", "...kk...", "...k...."], mono)
write('next2.bmp', [".k...k..", ".kk..kk.", ".kkk.kkk", ".kkk.kkk", ".kk..kk.", ".k...k.."], mono)
