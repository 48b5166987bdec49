/*
 * Builds the dialog that holds the remark-line choices and the printer font. The controls
 * themselves are the storage: the font chosen stays in fontdialogudprint, where the printing code
 * reads it, and OK merely closes the window with mrOk.
 */
#include "evaluation/PrintSettingsWindow.h"

#include "bench/WindowDesign.h"
#include "platform/framework/Button.h"
#include "platform/framework/FontDialog.h"
#include "platform/framework/PrintDialog.h"
#include "platform/framework/RadioGroup.h"
#include "platform/graphics/Font.h"
#include "platform/runtime/Strings.h"

namespace {

// A remark-line group is wide enough for its four choices in one row, each caption
// whole and clear of the next choice's circle and of the frame.
constexpr int kGroupWidth = 304;
constexpr int kGroupGap = 8;

// The items must stay in this order, because an item's index equals its number of lines: 0 is
// none, 3 is three lines.
TRadioGroup* RemarkGroup(TForm5& form, const char* name, const char* caption, TColor color, int left, int top) {
    auto* group = new TRadioGroup(&form);
    group->SetName(name);
    group->SetParent(&form);
    group->SetBounds(left, top, kGroupWidth, 60);
    group->SetCaption(caption);
    group->Font()->SetColor(color);
    group->SetColumns(4);
    for (const char* item : {" None   ", " 1 Line ", " 2 Lines", " 3 Lines"}) group->Items()->Add(item);
    group->SetItemIndex(0);
    return group;
}

TButton* Button(TForm5& form, const char* name, const char* caption, int left, int top, int width) {
    auto* button = new TButton(&form);
    button->SetName(name);
    button->SetParent(&form);
    button->SetBounds(left, top, width, 28);
    button->SetCaption(caption);
    return button;
}

}  // namespace

TForm5::TForm5(TComponent* AOwner) : TForm(AOwner) {
    BeginLoading();
    // Left edge of the second column: 8 + 304 + 8 = 320, which makes the window 320 + 304 + 8 =
    // 632 wide.
    constexpr int kRight = kGroupGap + kGroupWidth + kGroupGap;
    bench::ApplyWindowDesign(*this, {"Form5", "Choose number of remarklines to print", bsDialog,
                                     kRight + kGroupWidth + kGroupGap, 200});
    prt1 = RemarkGroup(*this, "prt1", "Test 1 (red)", clRed, kGroupGap, 8);
    prt2 = RemarkGroup(*this, "prt2", "Test 2 (blue)", clBlue, kRight, 8);
    prt3 = RemarkGroup(*this, "prt3", "Test 3 (green)", clGreen, kGroupGap, 76);
    prt4 = RemarkGroup(*this, "prt4", "Test 4 (purple)", clPurple, kRight, 76);
    Button1 = Button(*this, "Button1", "OK", 8, 160, 120);
    fontbutton = Button(*this, "fontbutton", "Change printfont", 140, 160, 160);
    PrintDialog1 = new TPrintDialog(this);
    PrintDialog1->SetName("PrintDialog1");
    fontdialogudprint = new TFontDialog(this);
    fontdialogudprint->SetName("fontdialogudprint");
    fontdialogudprint->SetDevice(fdPrinter);
    fontdialogudprint->Font()->SetName("Times New Roman");
    Button1->OnClick = [this](TObject* Sender) { Button1Click(Sender); };
    fontbutton->OnClick = [this](TObject* Sender) { fontbuttonClick(Sender); };
    EndLoading();
    // Called directly as the last step, since it sets the font size on fontdialogudprint, which
    // must exist by then.
    FormCreate(this);
}

// Gives null for a slot outside 0..3, so a caller with an unchecked slot has to test the result.
TRadioGroup* TForm5::RemarkChoice(int slot) const {
    TRadioGroup* groups[4] = {prt1, prt2, prt3, prt4};
    return slot >= 0 && slot < 4 ? groups[slot] : nullptr;
}

void TForm5::FormCreate(TObject*) { fontdialogudprint->Font()->SetSize(10); }

void TForm5::Button1Click(TObject*) { SetModalResult(mrOk); }

// The result of the dialog needs no handling, because the font is read from the dialog when a
// report is printed.
void TForm5::fontbuttonClick(TObject*) { fontdialogudprint->Execute(); }
