// The main window's furniture: the gradient title bar, the shadowed headings of the
// test pages, and the information panel with its two texts and the digital clock.
#include "app/MainWindowParts.h"
#include "platform/graphics/Font.h"
#include "ux/Clock.h"
#include "ux/GradientCaption.h"
#include "ux/ShadowLabel.h"

namespace {

TUxLabel* ShadowText(TWinControl* parent, const char* caption, int left, int top, int height, TColor color,
                     TColor shadow, TFontStyles style) {
    auto* label = new TUxLabel(parent->Owner() ? parent->Owner() : parent);
    label->SetParent(parent);
    label->Font()->SetName("Arial");
    label->Font()->SetHeight(-height);
    label->Font()->SetStyle(style);
    label->Font()->SetColor(color);
    label->SetShadowColor(shadow);
    label->SetShadowPos(spRightBottom);
    label->SetTransparent(true);
    label->SetLeft(left);
    label->SetTop(top);
    label->SetCaption(caption);
    return label;
}

}  // namespace

void TForm1::BuildFurniture() {
    // Four headings, each in its colour with a lighter shadow of the same hue.
    ShadowText(testside, "Test", 820, 380, 29, clGreen, clLime, TFontStyles{fsBold});
    ShadowText(testsettingsside, "Test settings", 790, 200, 24, clRed, clYellow, TFontStyles{fsBold});
    ShadowText(remarksside, "Remarks", 820, 640, 24, clPurple, clFuchsia, TFontStyles{fsBold});
    ShadowText(weatherside, "Weather", 860, 4, 24, clBlue, clAqua, TFontStyles{fsBold});
    // The information panel: product name, series and the clock, red on black.
    auto* info = make_.Make<TPanel>(setupside, "infopanel", 684, 352, 316, 290);
    info->SetColor(clBlack);
    info->SetBevelOuter(bvNone);
    for (TUxLabel* text : {ShadowText(info, "Vandor", 20, 8, 64, clRed, clMaroon, TFontStyles{fsItalic}),
                           ShadowText(info, "zovi", 24, 84, 29, clRed, clMaroon, TFontStyles{fsItalic})}) {
        text->SetTransparent(false);
        text->SetColor(clBlack);
    }
    auto* clock = new TUxClock(this);
    clock->SetName("infoclock");
    clock->SetParent(info);
    clock->SetBounds(8, 150, 300, 110);
    clock->SetBevelOuter(bvNone);
    clock->SetBevelInner(bvNone);
    clock->SetColor(clBlack);
    clock->Font()->SetName("Arial");
    clock->Font()->SetHeight(-64);
    clock->Font()->SetColor(clRed);
    clock->SetDotsColor(clRed);
    clock->SetLeadingZero(false);
    // The title bar above the pages; the window grows by its height.
    TUxGradientCaption* caption = GradientFormCaption(this, clBlack);
    SetClientHeight(ClientHeight() + caption->Bar()->Height());
}
