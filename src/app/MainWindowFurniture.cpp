// The main window's furniture: the gradient title bar, the shadowed headings of the
// test pages, and the information panel with its two texts and the digital clock.
//
// The title bar lies in the row of page tabs, from right of the last tab to the
// window's right edge: that strip is empty, while the pages below use their whole
// height (the graph pages down to 5 pixels from the bottom). A bar of its own above
// the pages would make the window taller than a 1024 x 768 screen holds under the
// window manager's title, and taking its height from the pages would cut them.
#include "app/MainWindowParts.h"
#include "platform/framework/PageControl.h"
#include "platform/graphics/Font.h"
#include "widgets/Clock.h"
#include "widgets/GradientCaption.h"
#include "widgets/ShadowLabel.h"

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

// Four headings, each in its colour with a lighter shadow of the same hue: the "Test"
// page's here, with the title bar.
void TForm1::BuildTitleAndTestHeading() {
    ShadowText(testside, "Test", 820, 380, 29, clGreen, clLime, TFontStyles{fsBold});
    // The title bar in the free part of the tab row, over the page control.
    TUxGradientCaption* caption = GradientFormCaption(this, clBlack);
    TCustomControl* bar = caption->Bar();
    bar->SetAlign(alNone);
    const TRect tabs = PageControl1->TabsRect();
    const int left = PageControl1->Left() + tabs.Right + 6;
    bar->SetBounds(left, PageControl1->Top() + tabs.Top, ClientWidth() - left, HeightOf(tabs));
    bar->BringToFront();
}

void TForm1::BuildLaterPagesFurniture() {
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
}
