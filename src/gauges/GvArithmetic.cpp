// Percent arithmetic, rectangle, text and object helpers of the widgets.
#include <cctype>
#include <cmath>

#include "gauges/GvUtils.h"
#include "platform/runtime/Numbers.h"

namespace gv::detail {

// Cuts toward zero, so 2.9 gives 2 and -2.9 gives -2. NaN and values outside the int range are
// caught first, because converting them would be undefined behaviour.
int TruncExtended(long double value) {
    if (std::isnan(value)) return kIndefiniteInt32;
    const long double t = std::trunc(value);
    if (t < static_cast<long double>(INT32_MIN) || t > static_cast<long double>(INT32_MAX)) return kIndefiniteInt32;
    return static_cast<int>(t);
}

// Returns the character after the first single ampersand, or 0 if there is none: "A && &B" gives
// 'B'. An ampersand at the very end marks nothing.
char AccelChar(const AnsiString& Caption) {
    const std::string& s = Caption.str();
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        if (s[i] != '&') continue;
        if (s[i + 1] != '&') return s[i + 1];
        ++i;  // "&&" is a plain ampersand
    }
    return 0;
}

bool IsAccel(char Key, const AnsiString& Caption) {
    const char accel = AccelChar(Caption);
    // Without the test for 0, a Key of 0 would match a caption that has no accelerator. The casts
    // keep negative char values out of toupper.
    return accel != 0 && std::toupper(static_cast<unsigned char>(accel)) == std::toupper(static_cast<unsigned char>(Key));
}

}  // namespace gv::detail

using gv::detail::TruncExtended;

int SolveForX(int Percent, int Total) {
    // 0.01L is the extended value nearest to one hundredth (a little below it); the
    // segment counts and zone limits rely on the truncation that follows from it.
    const long double share = static_cast<long double>(Percent) * 0.01L;
    return TruncExtended(static_cast<long double>(Total) * share);
}

int SolveForY(std::int64_t Value, std::int64_t Total) {
    if (Total == 0) return 0;
    // The product is formed in long double, so a large Value cannot overflow the 64-bit integer. 1
    // of 3 gives 33.
    return TruncExtended(static_cast<long double>(Value) * 100.0L / static_cast<long double>(Total));
}

int Percent(int Value, int Total) {
    if (Total == 0) return 0;
    // Dividing first in double can land just below a whole number: 29 of 100 comes to 28.999...,
    // where SolveForY multiplies first and gets 29.
    return TruncToInt(static_cast<double>(Value) / Total * 100.0);
}

int MinIntVal(int A, int B) { return A < B ? A : B; }
int MaxIntVal(int A, int B) { return A > B ? A : B; }
bool InRange(int Value, int Min, int Max) { return Min <= Value && Value <= Max; }

void AdjustRange(int& Value, int Min, int Max) {
    if (Value < Min) Value = Min;
    else if (Value > Max) Value = Max;
}

bool CompareRect(const TRect& A, const TRect& B) { return A == B; }

TRect BitmapRect(const TBitmap* Bitmap) { return Rect(0, 0, Bitmap->Width(), Bitmap->Height()); }

TRect GlyphRect(const TBitmap* Bitmap, int Index, int NumGlyphs) {
    if (NumGlyphs <= 1) return BitmapRect(Bitmap);
    const int w = Bitmap->Width() / NumGlyphs;
    // Glyphs lie side by side: in a bitmap 64 wide with 4 glyphs, index 2 starts at 32 and is 16
    // wide. Index is not checked.
    return Bounds(w * Index, 0, w, Bitmap->Height());
}

AnsiString GetStrParam(AnsiString& S, char Separator) {
    const std::string& text = S.str();
    const std::size_t at = text.find(Separator);
    if (at == std::string::npos) {
        AnsiString all = S;
        S = AnsiString();
        return all;
    }
    // The head is copied out before S is overwritten, since text may refer into S. "a;b;c" returns
    // "a" and leaves "b;c".
    AnsiString head(text.substr(0, at));
    S = AnsiString(text.substr(at + 1));
    return head;
}

TPoint GetTextSize(TCanvas* Canvas, const AnsiString& Text) {
    TRect r = Rect(0, 0, 0, 0);
    Canvas->DrawText(Text, r, DT_CALCRECT);
    return Point(r.Width(), r.Height());
}

// High is the last index, not a count, and the span's size limits it too.
void AllocateBitmaps(std::span<TBitmap*> Bitmaps, int High) {
    for (int i = 0; i <= High && i < static_cast<int>(Bitmaps.size()); ++i) Bitmaps[static_cast<std::size_t>(i)] = new TBitmap;
}

void DeallocateBitmaps(std::span<TBitmap*> Bitmaps, int High) {
    for (int i = 0; i <= High && i < static_cast<int>(Bitmaps.size()); ++i) FreeObject(Bitmaps[static_cast<std::size_t>(i)]);
}

// Climbs the owners and returns the outermost window control of an unbroken run, so a button owned
// by a panel owned by a form gives the form. The first owner of another kind ends the climb.
TWinControl* GetOwnerControl(TComponent* Component) {
    TWinControl* found = nullptr;
    for (TComponent* owner = Component ? Component->Owner() : nullptr; owner; owner = owner->Owner()) {
        auto* control = dynamic_cast<TWinControl*>(owner);
        if (!control) break;
        found = control;
    }
    return found;
}
