// The widget library's bitmap routines: glyph cells, transparent drawing with its
// colour conventions, the embossed and recoloured bitmaps, the checkerboard, greyed
// image-list pictures, resources and shading.
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImageList.h"
#include "images/BitmapUtils.h"

namespace bitmap_utils_test {

// A bitmap from rows of characters, each one colour.
std::unique_ptr<TBitmap> Picture(std::initializer_list<const char*> rows) {
    auto bitmap = std::make_unique<TBitmap>();
    const int h = static_cast<int>(rows.size());
    // The first row sets the width for all, so there must be at least one row and no later row may
    // be shorter, or the loop below would read past the end of its string.
    const int w = static_cast<int>(std::strlen(*rows.begin()));
    bitmap->SetSize(w, h);
    int y = 0;
    for (const char* row : rows) {
        for (int x = 0; x < w; ++x) {
            // A character without a case stays white, so 'w' and '.' give the same pixel; the
            // pictures use both only for legibility.
            TColor c = clWhite;
            switch (row[x]) {
            case 'k': c = clBlack; break;
            case 'r': c = clRed; break;
            case 'g': c = clLime; break;
            case 'b': c = clBlue; break;
            case 'm': c = clFuchsia; break;
            default: break;
            }
            bitmap->Canvas()->SetPixels(x, y, c);
        }
        ++y;
    }
    return bitmap;
}

// FillRect leaves out the right and bottom edges, so a rectangle ending at w and h covers exactly
// the whole bitmap.
std::unique_ptr<TBitmap> Filled(int w, int h, TColor color) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(w, h);
    bitmap->Canvas()->Brush()->SetColor(color);
    bitmap->Canvas()->FillRect({0, 0, w, h});
    return bitmap;
}

TEST(BitmapUtilsTest, CellsOfAStrip) {
    auto strip = Picture({"rrggbb", "rrggbb"});
    TBitmap cell;
    // The numbers are columns, rows and cell index. Six pixels in 3 columns make cells 2 wide, so
    // cell 1 starts at column 2, the first 'g'.
    AssignBitmapCell(strip.get(), &cell, 3, 1, 1);
    EXPECT_EQ(cell.Width(), 2);
    EXPECT_EQ(cell.Height(), 2);
    EXPECT_EQ(cell.Canvas()->Pixels(0, 0), clLime);
    AssignBitmapCell(strip.get(), &cell, 0, -1, -5);  // the whole picture as cell 0
    EXPECT_EQ(cell.Width(), 6);
    EXPECT_EQ(cell.Canvas()->Pixels(5, 1), clBlue);
    // Valid cells are 0 to 2. The target still gets the size of a cell, but no pixels are copied
    // into it and it stays black.
    AssignBitmapCell(strip.get(), &cell, 3, 1, 7);  // beyond the last cell: empty
    EXPECT_EQ(cell.Width(), 2);
    EXPECT_EQ(cell.Canvas()->Pixels(0, 0), clBlack);
    AssignBitmapCell(nullptr, &cell, 3, 1, 0);  // nothing without a source
    EXPECT_EQ(cell.Width(), 2);
}

TEST(BitmapUtilsTest, TransparentDrawingAndItsColourValues) {
    auto source = Picture({"rgb", "krg", "mbk"});  // bottom-left is fuchsia
    struct Case {
        const char* what;
        TColor transparent;
        const char* expected;  // 3 x 3 after drawing onto white ('w')
    };
    // The expected strings list the pixels row by row, with 'w' where the white target shows
    // through. For clRed, the pixels at (0,0) and (1,1) drop out. clWindowFrame resolves to black
    // here, so (0,1) and (2,2) drop out.
    const Case cases[] = {
        {"no colour: a plain copy", clNone, "rgbkrgmbk"},
        {"default: the bottom-left pixel", clDefault, "rgbkrgwbk"},
        {"a colour given", clRed, "wgbkwgmbk"},
        {"a system colour turned into RGB", clWindowFrame, "rgbwrgmbw"},
    };
    auto colourOf = [](char c) {
        switch (c) {
        case 'r': return clRed;
        case 'g': return clLime;
        case 'b': return clBlue;
        case 'k': return clBlack;
        case 'm': return clFuchsia;
        default: return clWhite;
        }
    };
    for (const Case& c : cases) {
        auto target = Filled(3, 3, clWhite);
        DrawBitmapTransparent(target->Canvas(), 0, 0, source.get(), c.transparent);
        // The index runs along the rows: i = 5 is column 5 % 3 = 2 in row 5 / 3 = 1.
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(target->Canvas()->Pixels(i % 3, i / 3), colourOf(c.expected[i])) << c.what << " pixel " << i;
    }
    // A monochrome bitmap: white is transparent whatever colour is asked for.
    auto mono = Picture({"kw", "wk"});
    mono->SetMonochrome(true);
    auto target = Filled(2, 2, clRed);
    // Black is asked for as the transparent colour, yet the black pixel is drawn and the white one
    // lets the red target through.
    DrawBitmapTransparent(target->Canvas(), 0, 0, mono.get(), clBlack);
    EXPECT_EQ(target->Canvas()->Pixels(0, 0), clBlack);
    EXPECT_EQ(target->Canvas()->Pixels(1, 0), clRed);
    // Scaled: an empty source rectangle takes the whole bitmap, here twice its size.
    target = Filled(6, 6, clWhite);
    // At twice the size each source pixel covers a 2 x 2 block. Target (1,1) comes from source
    // (0,0), red; (5,5) from (2,2), black; and (1,5) from (0,2), the fuchsia pixel that clDefault
    // picks as transparent.
    StretchBitmapRectTransparent(target->Canvas(), 0, 0, 6, 6, {0, 0, 0, 0}, source.get(), clDefault);
    EXPECT_EQ(target->Canvas()->Pixels(1, 1), clRed);
    EXPECT_EQ(target->Canvas()->Pixels(5, 5), clBlack);
    EXPECT_EQ(target->Canvas()->Pixels(1, 5), clWhite) << "fuchsia left out";
    // A part of the bitmap 1:1.
    target = Filled(2, 2, clWhite);
    // The rectangle's right and bottom edges are left out, so this takes columns and rows 1 and 2.
    // Source (1,1), red, lands at (0,0), and source (2,2), black, is transparent and leaves (1,1)
    // white.
    DrawBitmapRectTransparent(target->Canvas(), 0, 0, {1, 1, 3, 3}, source.get(), clBlack);
    EXPECT_EQ(target->Canvas()->Pixels(0, 0), clRed);
    EXPECT_EQ(target->Canvas()->Pixels(1, 1), clWhite);
}

TEST(BitmapUtilsTest, EmbossedGlyphs) {
    auto glyph = Picture({"kkw.", "kww.", "wwrk", "...."});
    // The function returns a new bitmap that the caller owns, hence the unique_ptr.
    std::unique_ptr<TBitmap> disabled(CreateDisabledBitmap(glyph.get(), clBlack));
    // s shadow, h highlight, f face: black pixels in shadow, below-right of them the
    // highlight unless that is black itself, the rest the face.
    const char* expected[] = {"ssff", "shhf", "fhfs", "ffff"};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const TColor want = expected[y][x] == 's' ? clBtnShadow : expected[y][x] == 'h' ? clBtnHighlight : clBtnFace;
            // Pixels come back as plain RGB, so the system colour has to be resolved before
            // comparing.
            EXPECT_EQ(disabled->Canvas()->Pixels(x, y), ColorToRGB(want)) << x << "," << y;
        }
    // Without outline pixels it is a plain face; another outline colour picks other pixels.
    auto blank = Filled(3, 3, clLime);
    std::unique_ptr<TBitmap> plain(CreateDisabledBitmap(blank.get(), clBlack));
    EXPECT_EQ(plain->Canvas()->Pixels(1, 1), ColorToRGB(clBtnFace));
    // After the source come the outline, face, highlight and shadow colours, then whether to draw
    // the highlight. The red pixel at (2,2) therefore turns lime, and (3,3), where its blue
    // highlight would fall, stays face white.
    std::unique_ptr<TBitmap> red(CreateDisabledBitmapEx(glyph.get(), clRed, clWhite, clBlue, clLime, false));
    EXPECT_EQ(red->Canvas()->Pixels(2, 2), clLime);
    EXPECT_EQ(red->Canvas()->Pixels(3, 3), clWhite) << "no highlight when not asked";
    // A monochrome source: its black pixels are the outline.
    auto mono = Picture({"kw", "ww"});
    mono->SetMonochrome(true);
    // The outline colour given is red, which a monochrome bitmap cannot hold; it is ignored and
    // black at (0,0) gets the shadow, with the highlight at (1,1).
    std::unique_ptr<TBitmap> fromMono(CreateDisabledBitmapEx(mono.get(), clRed, clWhite, clBlue, clLime, true));
    EXPECT_EQ(fromMono->Canvas()->Pixels(0, 0), clLime);
    EXPECT_EQ(fromMono->Canvas()->Pixels(1, 1), clBlue);
}

TEST(BitmapUtilsTest, RecolouredBitmapAndCheckerboard) {
    auto glyph = Picture({"kr", "rk"});
    std::unique_ptr<TBitmap> changed(ux::ChangeBitmapColor(glyph.get(), clRed, clBlue));
    EXPECT_EQ(changed->Canvas()->Pixels(1, 0), clBlue);
    EXPECT_EQ(changed->Canvas()->Pixels(0, 0), clBlack);
    EXPECT_EQ(glyph->Canvas()->Pixels(1, 0), clRed) << "the original stays";
    std::unique_ptr<TBitmap> pattern(CreateTwoColorsBrushPattern(clRed, clBlue));
    ASSERT_EQ(pattern->Width(), 8);
    // The second colour takes the pixels where column and row are both even or both odd, so (0,0)
    // is blue and (1,0) red.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(pattern->Canvas()->Pixels(x, y), (x % 2 == y % 2) ? clBlue : clRed);
}

TEST(BitmapUtilsTest, ImageListPictureGreyed) {
    TCustomImageList images(3, 2);
    // With fuchsia masked out, only (0,0) and (2,0) are opaque. Their own colours, black and red,
    // must not matter in the greyed result.
    auto picture = Picture({"kmr", "mmm"});
    images.AddMasked(picture.get(), clFuchsia);
    auto target = Filled(5, 4, clWhite);
    // Drawn at (1,1), the opaque pixels land at (1,1) and (3,1) and their highlights at (2,2) and
    // (4,2). The target is 5 wide so that the last highlight still fits.
    ImageListDrawDisabled(&images, target->Canvas(), 1, 1, 0, clBlue, clLime, true);
    EXPECT_EQ(target->Canvas()->Pixels(1, 1), clLime) << "opaque pixels in grey";
    EXPECT_EQ(target->Canvas()->Pixels(3, 1), clLime);
    EXPECT_EQ(target->Canvas()->Pixels(2, 2), clBlue) << "highlight below-right of an opaque pixel";
    EXPECT_EQ(target->Canvas()->Pixels(2, 1), clWhite) << "transparent: the canvas stays";
    EXPECT_EQ(target->Canvas()->Pixels(4, 2), clBlue);
    // The list holds one picture, so index 3 does not exist; the call must simply return without
    // an exception.
    ImageListDrawDisabled(&images, target->Canvas(), 0, 0, 3, clBlue, clLime, true);  // no such picture
}

TEST(BitmapUtilsTest, ResourcesAndMissingOnes) {
    std::unique_ptr<TBitmap> keys(MakeBitmap("CALCBTNS"));
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->Width(), 84);
    EXPECT_EQ(keys->Height(), 13);
    EXPECT_EQ(MakeBitmap("NO_SUCH_PICTURE"), nullptr) << "a missing one is no exception";
    std::unique_ptr<TBitmap> arrow(MakeModuleBitmap(nullptr, MAKEINTRESOURCE(OBM_COMBO)));
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->Canvas()->Pixels(7, 7), clBlack);
    EXPECT_EQ(MakeModuleBitmap(nullptr, MAKEINTRESOURCE(1)), nullptr);
    EXPECT_EQ(MakeIcon("NO_SUCH_ICON"), nullptr);
    try {
        // A resource can be named by a number packed into the pointer, which must not be read as
        // text. The message has to show the number itself, and for a real name, as below, the
        // name.
        ResourceNotFound(MAKEINTRESOURCE(4711));
        // Reached only if the call returns, which it must not: it reports the missing resource by
        // throwing.
        FAIL();
    } catch (const EResNotFound& e) {
        EXPECT_NE(std::string(e.Message.c_str()).find("4711"), std::string::npos);
    }
    try {
        ResourceNotFound("PREV2");
        FAIL();
    } catch (const EResNotFound& e) {
        EXPECT_NE(std::string(e.Message.c_str()).find("PREV2"), std::string::npos);
    }
}

TEST(BitmapUtilsTest, ShadeDarkensEveryFourthDiagonal) {
    auto target = Filled(8, 4, clWhite);
    ShadeRect(target->Canvas(), {0, 0, 8, 4});
    // A pixel is black where column plus row leaves 3 when divided by 4: (3,0), (2,1), (1,2) and
    // (0,3) form the first diagonal, and the next starts at (7,0).
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(target->Canvas()->Pixels(x, y), (x + y) % 4 == 3 ? clBlack : clWhite) << x << "," << y;
    // The low three bytes are the button face resolved to RGB, and the high byte 02 marks a
    // palette-relative colour, as PALETTERGB does.
    EXPECT_EQ(PaletteColor(clBtnFace), static_cast<TColor>(0x02C0C0C0));
}

TEST(BitmapUtilsTest, PaletteEntriesCountsTheBitmapsPalette) {
    EXPECT_EQ(PaletteEntries(nullptr), 0);
    auto bitmap = Filled(2, 2, clWhite);
    EXPECT_EQ(PaletteEntries(bitmap.get()), 0);
    bitmap->SetPixelFormat(pf8bit);
    bitmap->SetPalette({0xFF000000, 0xFFFFFFFF, 0xFFFF0000});
    // The result is the number of entries set, 3, and not the 256 that an 8-bit format has room
    // for.
    EXPECT_EQ(PaletteEntries(bitmap.get()), 3);
}

}  // namespace bitmap_utils_test
