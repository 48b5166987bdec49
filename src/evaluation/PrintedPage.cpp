#include "evaluation/PrintedPage.h"

#include <iostream>
#include <vector>

#include "evaluation/EvaluationState.h"
#include "files/TestFileSave.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/ControlValues.h"
#include "platform/framework/Edit.h"
#include "platform/framework/Image.h"
#include "platform/framework/Label.h"
#include "platform/framework/RadioGroup.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/Pen.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/Picture.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/SysFiles.h"
#include "state/DataFiles.h"
#include "state/MainWindowControls.h"
#include "state/Settings.h"
#include "state/SharedBuffers.h"
#include "state/SlotTexts.h"

namespace evaluation {
namespace {

int X(double v) { return TruncToInt(v); }

constexpr const char* kPrintHeaderFile = "vandorprint.bmp";

// The header picture in its holder, read from the program's folder when a page first
// prints it (start-up does not decode it). Without the file, or with one that cannot
// be read, the holder stays empty and the page is printed without a header; the error
// output says why. A holder that holds a picture keeps it.
void LoadPrintHeader(TImage* image) {
    if (image->Picture()->Width() > 0 && image->Picture()->Height() > 0) return;
    const AnsiString path = state::InProgramDir(kPrintHeaderFile);
    if (!FileExists(path)) {
        std::cerr << "The print header \"" << path.c_str() << "\" is missing: the page is printed without it\n";
        return;
    }
    try {
        image->Picture()->LoadFromFile(path);
    } catch (const Exception& failure) {
        std::cerr << "The print header stays empty: " << failure.Message.c_str() << '\n';
    }
}

// The logo printed in the graph frame, drawn into its holder when a page first prints
// it (the window does not hold its pixels before). A holder that holds a picture keeps it.
void DrawLogo(TImage* image) {
    if (image->Picture()->Width() > 0 && image->Picture()->Height() > 0) return;
    TBitmap* logo = image->Picture()->Bitmap();
    logo->SetSize(300, 201);
    TCanvas* canvas = logo->Canvas();
    canvas->Brush()->SetColor(clWhite);
    canvas->FillRect(Rect(0, 0, 300, 201));
    canvas->Pen()->SetColor(clBlack);
    canvas->Pen()->SetWidth(3);
    canvas->Brush()->SetStyle(bsClear);
    canvas->Rectangle(4, 4, 296, 197);
    canvas->Font()->SetName("Arial");
    canvas->Font()->SetStyle(TFontStyles{fsBold});
    canvas->Font()->SetSize(40);
    canvas->TextOut(40, 40, "Vandor");
    canvas->Font()->SetSize(28);
    canvas->Font()->SetStyle(TFontStyles{});
    canvas->TextOut(96, 112, "zovi");
}

// A picture copied one image pixel per device pixel; an empty holder prints nothing.
void CopyPicture(TCanvas& canvas, TImage* image, const TRect& dest, const TRect& source) {
    if (image == nullptr || image->Picture()->Width() <= 0 || image->Picture()->Height() <= 0) return;
    canvas.CopyRect(dest, image->Picture()->Bitmap()->Canvas(), source);
}

}  // namespace

void TransparentText(TCanvas& canvas) {
    canvas.Brush()->SetStyle(bsClear);
    SetBkMode(canvas.Handle(), TRANSPARENT);
}

void PrintFrame(TCanvas& canvas, const PageFrame& f, int frameWidth) {
    canvas.Pen()->SetColor(clBlack);
    canvas.Pen()->SetWidth(frameWidth);
    canvas.Brush()->SetStyle(bsClear);
    canvas.Rectangle(X(f.left), X(f.top), X(f.right), X(f.bottom));
    canvas.Pen()->SetWidth(1);
}

void PrintPageDecor(TCanvas& canvas, double pageWidth, const PageFrame& f, int frameWidth) {
    TForm1Controls* c = Form1Controls;
    PrintFrame(canvas, f, frameWidth);
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(clWhite);
    canvas.SetCopyMode(cmSrcCopy);
    TransparentText(canvas);
    if (c == nullptr) return;
    if (fw::CheckedOf(c->printheaderbox) && c->prtimage2 != nullptr) {
        LoadPrintHeader(c->prtimage2);
        CopyPicture(canvas, c->prtimage2, TRect(X(pageWidth * 0.5 - 800), 50, X(pageWidth * 0.5 + 800), 500),
                    TRect(0, 0, 1600, 450));
    }
    if (c->prtimage1 != nullptr) {
        DrawLogo(c->prtimage1);
        CopyPicture(canvas, c->prtimage1, TRect(X(f.left + 7), X(f.top + 15), X(f.left + 307), X(f.top + 216)),
                    TRect(0, 0, 300, 201));
    }
    if (fw::CheckedOf(c->printownerbox)) {
        const bool prenda = fw::ItemIndexOf(c->zovi_series_group) == 1;
        canvas.Font()->SetColor(clBlack);
        canvas.TextOut(X(f.left - 30), X(f.bottom + 6 * f.unit),
                       FooterText(fw::TextOf(c->companylabel).str(), fw::TextOf(c->tlflabel).str(), prenda).c_str());
    }
}

void PrintGridDots(TCanvas& canvas, std::span<const TPoint> centres) {
    std::vector<TRect> dots;
    dots.reserve(centres.size());
    for (const TPoint& c : centres) dots.emplace_back(c.x - 1, c.y - 1, c.x + 2, c.y + 2);
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(clBlack);
    canvas.FillRects(dots);
}

int CurvePenWidth() {
    TForm1Controls* c = Form1Controls;
    return c != nullptr && c->printlinewidth_edit != nullptr ? LeadingWhole(c->printlinewidth_edit->Text().str()) : 0;
}

void PrintSlotLegend(TCanvas& canvas, int slot, double pageWidth, const PageFrame& f, double offset) {
    if (slot < 0 || slot > 3) return;
    if (slot == 0) copy_header_texts();
    TForm1Controls* c = Form1Controls;
    const double col = pageWidth / 48, x0 = f.left - 30, y0 = f.bottom + offset, u = f.unit;
    canvas.Font()->SetColor(kPaperColors[slot]);
    TransparentText(canvas);
    auto at = [&](double columns, double rows, const AnsiString& text) {
        canvas.TextOut(X(x0 + columns * col), X(y0 + rows * u), text);
    };
    at(0, 10, state::GetSlotText(stMake, slot));
    at(7, 10, state::GetSlotText(stModel, slot));
    at(14, 10, state::GetSlotText(stOwner, slot));
    at(33, 10, show_power_kw == 1 ? "Maxkw" : "Maxhp");
    at(40, 10, max_power_text[slot]);
    const SlotTextField remarks[3] = {stRemark1, stRemark2, stRemark3};
    for (int k = 0; k < 3 && k < remark_lines_to_print[slot]; ++k) at(0, 12.5 + 2.5 * k, state::GetSlotText(remarks[k], slot));
    if (graph_x_is_speed == 1) {
        at(33, 12.5, "Roll.tq");
        at(33, 15, speed_in_mph == 1 ? "Maxmph" : "Maxkph");
        at(40, 15, max_speed_text[slot]);
    } else {
        at(33, 12.5, c != nullptr && fw::CheckedOf(c->torquebox) ? "Max Ft.lbs" : "Max Nm");
        at(33, 15, "Maxrpm");
        at(40, 15, max_rpm_text[slot]);
    }
    at(40, 12.5, max_torque_text[slot]);
    at(33, 17.5, StandardName(slot_header_words[slot][5]));
    at(40, 17.5, Format("%.3f", corr_factor[slot]));
}

}  // namespace evaluation
