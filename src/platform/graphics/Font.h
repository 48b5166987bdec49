#pragma once
// The canvas font.
//
// Height < 0 is the character height in pixels of the device the font is used on,
// Height > 0 the cell height (characters plus internal leading); Size is in points
// and Height = -MulDiv(Size, PixelsPerInch, 72). PixelsPerInch is the resolution the
// font's pixel values refer to: 96 on screen canvases, the printer's resolution on
// the printer canvas. Changing PixelsPerInch keeps the point size (the pixel height
// is rescaled), and assigning a font from another resolution keeps its point size,
// so a font chosen on screen prints at the same size on paper.
//
// Name is the name the windows' code uses ("Arial", "MS Sans Serif", ...);
// FontFamilyFor maps it to a family this system has.
#include "platform/graphics/Colors.h"
#include "platform/graphics/GraphicsObject.h"
#include "platform/runtime/Set.h"

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = Set<TFontStyle>;

enum TFontPitch { fpDefault, fpVariable, fpFixed };

using TFontCharset = unsigned char;
constexpr TFontCharset ANSI_CHARSET = 0;
constexpr TFontCharset DEFAULT_CHARSET = 1;
constexpr TFontCharset SYMBOL_CHARSET = 2;
constexpr TFontCharset OEM_CHARSET = 255;

// Resolution of screen canvases.
constexpr int ScreenPixelsPerInch = 96;

class TFont : public TGraphicsObject {
public:
    const AnsiString& Name() const { return name_; }
    void SetName(const AnsiString& value);
    int Height() const { return height_; }
    void SetHeight(int value);
    int Size() const;
    void SetSize(int value);
    TColor Color() const { return color_; }
    void SetColor(TColor value);
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles value);
    TFontPitch Pitch() const { return pitch_; }
    void SetPitch(TFontPitch value);
    // Accepted and kept; text is drawn from Windows-1252 bytes whatever the charset.
    TFontCharset Charset() const { return charset_; }
    void SetCharset(TFontCharset value);
    int PixelsPerInch() const { return pixelsPerInch_; }
    // Keeps the point size: the pixel height is rescaled to the new resolution.
    void SetPixelsPerInch(int value);
    // Angle of the text base line in tenths of a degree, counter-clockwise (escapement).
    int Orientation() const { return orientation_; }
    void SetOrientation(int value);

    void Assign(TPersistent* Source) override;
    // Whether assigning `other` would leave this font as it is.
    bool Matches(const TFont& other) const;

private:
    AnsiString name_ = "MS Sans Serif";
    int height_ = -11;
    TColor color_ = clWindowText;
    TFontStyles style_;
    TFontPitch pitch_ = fpDefault;
    TFontCharset charset_ = DEFAULT_CHARSET;
    int pixelsPerInch_ = ScreenPixelsPerInch;
    int orientation_ = 0;
};

// The installed family that stands in for a font name of the windows' code: Arial ->
// Liberation Sans, Times New Roman -> Liberation Serif, Courier New -> Liberation Mono,
// MS Sans Serif / Tahoma / Verdana / System -> DejaVu Sans, ...; a name this table does
// not know maps to itself. The canvas draws a family that is not installed in
// DejaVu Sans (DejaVu Sans Mono for fixed pitch).
AnsiString FontFamilyFor(const AnsiString& name);
