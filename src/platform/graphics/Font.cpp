/*
 * Holds the font's property changes and the arithmetic that keeps its physical size across
 * resolutions. Only the pixel height and the resolution are stored; the point size is computed
 * from them. Setters ignore a value that is already set and otherwise end in Changed(). Changing
 * the resolution, assigning and comparing all convert heights through the same helper, so they
 * agree on rounding.
 */
#include "platform/graphics/Font.h"

#include "platform/graphics/GraphicsMath.h"

namespace {

struct FamilyMapping {
    const char* name;
    const char* family;
};

// Faces of the windows' code and the installed faces with the same metrics or look.
constexpr FamilyMapping kFamilies[] = {
    {"Arial", "Liberation Sans"},
    {"Arial Black", "Liberation Sans"},
    {"Arial Narrow", "Liberation Sans Narrow"},
    {"Helvetica", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"MS Serif", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
    {"MS Sans Serif", "DejaVu Sans"},
    {"Microsoft Sans Serif", "DejaVu Sans"},
    {"MS Shell Dlg", "DejaVu Sans"},
    {"MS Shell Dlg 2", "DejaVu Sans"},
    {"Tahoma", "DejaVu Sans"},
    {"Verdana", "DejaVu Sans"},
    {"Segoe UI", "DejaVu Sans"},
    {"System", "DejaVu Sans"},
    {"Small Fonts", "DejaVu Sans"},
    {"Default", "DejaVu Sans"},
    // A wide, squared display face of the live screens: the wide sans face is the
    // closest installed look.
    {"BankGothic Md BT", "DejaVu Sans"},
    {"Fixedsys", "DejaVu Sans Mono"},
    {"Terminal", "DejaVu Sans Mono"},
    {"Lucida Console", "DejaVu Sans Mono"},
    {"Consolas", "DejaVu Sans Mono"},
};

// The height of a font moved from one resolution to another at the same physical
// size: a height that is a whole point size stays that point size exactly.
int RescaleHeight(int height, int fromPpi, int toPpi) {
    if (fromPpi == toPpi) return height;
    // With rounding to nearest, -11 at 96 gives 8 points, and 8 points give -11 again, so at 600
    // the result is -67; scaling the pixels directly would give -69.
    const int points = -fw::detail::MulDiv(height, 72, fromPpi);
    if (-fw::detail::MulDiv(points, fromPpi, 72) == height) return -fw::detail::MulDiv(points, toPpi, 72);
    // Heights between point sizes are scaled directly: -14 at 96 fails the round trip and becomes
    // -28 at 192.
    return fw::detail::MulDiv(height, toPpi, fromPpi);
}

}  // namespace

// Compares without regard to case or surrounding blanks, so " tahoma " finds DejaVu Sans. An
// unmapped name comes back trimmed with its case kept.
AnsiString FontFamilyFor(const AnsiString& name) {
    const AnsiString wanted = name.Trim().UpperCase();
    for (const FamilyMapping& m : kFamilies)
        if (AnsiString(m.name).UpperCase() == wanted) return m.family;
    return name.Trim();
}

void TFont::SetName(const AnsiString& value) {
    if (value == name_ || value.IsEmpty()) return;
    name_ = value;
    Changed();
}

void TFont::SetHeight(int value) {
    if (value == height_) return;
    height_ = value;
    Changed();
}

// Negative for a positive (cell) height, since the sign is simply turned round.
int TFont::Size() const { return -fw::detail::MulDiv(height_, 72, pixelsPerInch_); }

void TFont::SetSize(int value) { SetHeight(-fw::detail::MulDiv(value, pixelsPerInch_, 72)); }

void TFont::SetColor(TColor value) {
    if (value == color_) return;
    color_ = value;
    Changed();
}

void TFont::SetStyle(TFontStyles value) {
    if (value == style_) return;
    style_ = value;
    Changed();
}

void TFont::SetPitch(TFontPitch value) {
    if (value == pitch_) return;
    pitch_ = value;
    Changed();
}

void TFont::SetCharset(TFontCharset value) {
    if (value == charset_) return;
    charset_ = value;
    Changed();
}

void TFont::SetPixelsPerInch(int value) {
    // Zero and negative resolutions are ignored because the stored value serves as a divisor in
    // Size and RescaleHeight.
    if (value <= 0 || value == pixelsPerInch_) return;
    // Needs the old resolution, so it must run before the next line. Writing the field directly
    // leaves a single Changed() for both updates.
    height_ = RescaleHeight(height_, pixelsPerInch_, value);
    pixelsPerInch_ = value;
    Changed();
}

void TFont::SetOrientation(int value) {
    if (value == orientation_) return;
    orientation_ = value;
    Changed();
}

// The other height is converted to this font's resolution first, as Assign does. The resolutions
// themselves are not compared, because Assign leaves this font's own in place.
bool TFont::Matches(const TFont& other) const {
    return name_ == other.name_ && height_ == RescaleHeight(other.height_, other.pixelsPerInch_, pixelsPerInch_) &&
           color_ == other.color_ && style_ == other.style_ && pitch_ == other.pitch_ && charset_ == other.charset_ &&
           orientation_ == other.orientation_;
}

void TFont::Assign(TPersistent* Source) {
    if (auto* font = dynamic_cast<TFont*>(Source)) {
        if (font == this) return;
        name_ = font->name_;
        height_ = RescaleHeight(font->height_, font->pixelsPerInch_, pixelsPerInch_);
        color_ = font->color_;
        style_ = font->style_;
        pitch_ = font->pitch_;
        charset_ = font->charset_;
        orientation_ = font->orientation_;
        Changed();
        return;
    }
    // A null source or another type fails the cast and is left to the base class.
    TGraphicsObject::Assign(Source);
}
