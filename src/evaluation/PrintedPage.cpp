/*
 * Draws the parts that printed pages have in common and runs the print job around them.
 * PreparePrintHeader loads the header picture into its holder on the main window and reports
 * trouble; PrintPageDecor merely copies what the holder has, so the preparation must come first.
 * What to print comes from the main window's controls and the shared slot texts. Without those
 * controls the decor shrinks to the plain frame.
 */
#include "evaluation/PrintedPage.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "evaluation/EvaluationState.h"
#include "files/TestFileSave.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/ControlValues.h"
#include "platform/framework/Dialogs.h"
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
#include "platform/graphics/Printer.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Streams.h"
#include "state/DataFiles.h"
#include "state/MainWindowControls.h"
#include "state/Settings.h"
#include "state/SharedBuffers.h"
#include "state/SlotTexts.h"

namespace evaluation {
namespace {

int X(double v) { return TruncToInt(v); }

constexpr const char* kPrintHeaderFile = "vandorprint.bmp";

// What the header picture file was when its holder was last filled from it: its
// holder, and the file's size and time of change. A holder filled otherwise (by the
// program) has no stamp.
struct HeaderStamp {
    // Null means that no holder is currently filled from the file.
    const TImage* holder = nullptr;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type changed{};
    // Compares all three fields, so another holder, another size or another time of change each
    // cause a new load.
    bool operator==(const HeaderStamp&) const = default;
};

// One stamp for the whole program: loading the file into a second holder makes the first count as
// not filled from it.
HeaderStamp& LoadedHeader() {
    static HeaderStamp stamp;
    return stamp;
}

// The error_code forms report a missing file as "no stamp" instead of throwing. Each call is
// checked, as the file can vanish between the two.
std::optional<HeaderStamp> StampOf(const TImage* holder, const AnsiString& path) {
    std::error_code error;
    const std::filesystem::path file(fw::SystemFileName(path));
    HeaderStamp stamp{holder, std::filesystem::file_size(file, error), {}};
    if (error) return std::nullopt;
    stamp.changed = std::filesystem::last_write_time(file, error);
    if (error) return std::nullopt;
    return stamp;
}

bool Holds(TImage* image) { return image->Picture()->Width() > 0 && image->Picture()->Height() > 0; }

// The header picture "vandorprint.bmp" of the program's folder in its holder: read when
// a page first prints it and again when the file has changed since. "" when the holder
// holds it, else why the page is printed without it (no file, a file that cannot be
// read); the holder is then empty. A holder the program filled itself keeps its
// picture while there is no file.
AnsiString LoadPrintHeader(TImage* image) {
    const AnsiString path = state::InProgramDir(kPrintHeaderFile);
    const std::optional<HeaderStamp> stamp = StampOf(image, path);
    // Tells a picture read from the file from one the program put there; only the former is
    // dropped when the file is gone.
    const bool fromFile = LoadedHeader().holder == image;
    if (!stamp) {
        if (Holds(image) && !fromFile) return AnsiString();
        image->Picture()->SetGraphic(nullptr);
        LoadedHeader() = {};
        return "The print header \"" + path + "\" is missing: the page is printed without it.";
    }
    if (Holds(image) && fromFile && *stamp == LoadedHeader()) return AnsiString();
    // Cleared before the load, so a failed attempt leaves no stamp behind and the next page tries
    // again.
    LoadedHeader() = {};
    try {
        image->Picture()->LoadFromFile(path);
        // This stamp was taken before reading. If the file changes during the load, the stamp no
        // longer matches and the next page reads it again.
        LoadedHeader() = *stamp;
        return AnsiString();
    } catch (const Exception& failure) {
        image->Picture()->SetGraphic(nullptr);
        AnsiString why = failure.Message;
        // AnsiString counts from 1, so Length() is the index of the last character; the test for
        // an empty text must come first.
        if (!why.IsEmpty() && why[why.Length()] != '.') why += ".";
        return "The print header \"" + path + "\" cannot be printed: " + why + "\nThe page is printed without it.";
    }
}

// The logo printed in the graph frame, drawn into its holder when a page first prints
// it (the window does not hold its pixels before). A holder that holds a picture keeps it.
void DrawLogo(TImage* image) {
    if (image->Picture()->Width() > 0 && image->Picture()->Height() > 0) return;
    TBitmap* logo = image->Picture()->Bitmap();
    // The size must agree with the 300 x 201 source and target rectangles in PrintPageDecor. Once
    // it is set the holder counts as filled, so the drawing is done only once.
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

// Call it after any change of brush: a solid style set later replaces bsClear, which is why
// PrintPageDecor sets its white brush first.
void TransparentText(TCanvas& canvas) {
    canvas.Brush()->SetStyle(bsClear);
    SetBkMode(canvas.Handle(), TRANSPARENT);
}

void PrintFrame(TCanvas& canvas, const PageFrame& f, int frameWidth) {
    canvas.Pen()->SetColor(clBlack);
    canvas.Pen()->SetWidth(frameWidth);
    canvas.Brush()->SetStyle(bsClear);
    canvas.Rectangle(X(f.left), X(f.top), X(f.right), X(f.bottom));
    // Puts the pen back to 1, so that the frame's width does not carry over to lines drawn later.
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
    // Source and target are both 1600 x 450, so the picture is not scaled. It is centred across
    // the page: at a width of 4800 it runs from 1600 to 3200.
    if (fw::CheckedOf(c->printheaderbox) && c->prtimage2 != nullptr) {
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

void PreparePrintHeader() {
    TForm1Controls* c = Form1Controls;
    // With the box unchecked the file is not even looked for, so a missing picture raises no
    // warning when it would not be printed.
    if (c == nullptr || c->prtimage2 == nullptr || !fw::CheckedOf(c->printheaderbox)) return;
    const AnsiString leftOff = LoadPrintHeader(c->prtimage2);
    if (!leftOff.IsEmpty()) MessageDlg(leftOff, mtWarning, TMsgDlgButtons{mbOK}, 0);
}

// BeginDoc stands outside the try, so Abort is called only for a job that did begin. After an
// exception from `draw` the job is dropped, EndDoc is skipped and the caller gets the exception.
void PrintDocument(const AnsiString& title, const std::function<void(TPrinter&)>& draw) {
    TPrinter* printer = Printer();
    printer->SetTitle(title);
    printer->BeginDoc();
    try {
        draw(*printer);
    } catch (...) {
        printer->Abort();
        throw;
    }
    printer->EndDoc();
    if (!printer->WaitingNote().IsEmpty()) MessageDlg(printer->WaitingNote(), mtInformation, TMsgDlgButtons{mbOK}, 0);
}

namespace {
// One block per thread. A second GridDots on the same thread shares it, and its constructor
// empties the squares of the first.
std::vector<TRect>& KeptGridSquares() {
    thread_local std::vector<TRect> squares;
    return squares;
}
}  // namespace

// clear() keeps the vector's capacity, so a later grid of similar size needs no new memory.
GridDots::GridDots() : squares_(KeptGridSquares()) { squares_.clear(); }

// Leaves a solid black brush on the canvas; text printed afterwards needs TransparentText again,
// as PrintSlotLegend does.
void GridDots::Print(TCanvas& canvas) const {
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(clBlack);
    canvas.FillRects(squares_);
}

// Gives 0 when the edit is not there. The number is not limited here.
int CurvePenWidth() {
    TForm1Controls* c = Form1Controls;
    return c != nullptr && c->printlinewidth_edit != nullptr ? LeadingWhole(c->printlinewidth_edit->Text().str()) : 0;
}

void PrintSlotLegend(TCanvas& canvas, int slot, double pageWidth, const PageFrame& f, double offset) {
    if (slot < 0 || slot > 3) return;
    // The header texts are copied only in the call for slot 0; legends of the other slots print
    // what was copied last, so slot 0 goes first.
    if (slot == 0) copy_header_texts();
    TForm1Controls* c = Form1Controls;
    const double col = pageWidth / 48, x0 = f.left - 30, y0 = f.bottom + offset, u = f.unit;
    canvas.Font()->SetColor(kPaperColors[slot]);
    TransparentText(canvas);
    // Places text by columns of 1/48 page width and rows of the frame's unit. On a page 4800 wide
    // a column is 100 pixels, so captions at 33 start 3300 and values at 40 start 4000 right of
    // x0.
    auto at = [&](double columns, double rows, const AnsiString& text) {
        canvas.TextOut(X(x0 + columns * col), X(y0 + rows * u), text);
    };
    at(0, 10, state::GetSlotText(stMake, slot));
    at(7, 10, state::GetSlotText(stModel, slot));
    at(14, 10, state::GetSlotText(stOwner, slot));
    // Only the caption depends on the unit; max_power_text is printed as it stands and must have
    // been made for the same unit.
    at(33, 10, show_power_kw == 1 ? "Maxkw" : "Maxhp");
    at(40, 10, max_power_text[slot]);
    const SlotTextField remarks[3] = {stRemark1, stRemark2, stRemark3};
    // Lines go to rows 12.5, 15 and 17.5; a choice of 2 fills the first two, and a count above 3
    // still prints three.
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
    // Stands outside the branch because the torque value has the same place under either caption.
    at(40, 12.5, max_torque_text[slot]);
    // Shares row 17.5 with the third remark line, which starts at column 0, while this begins at
    // column 33.
    at(33, 17.5, StandardName(slot_header_words[slot][5]));
    at(40, 17.5, Format("%.3f", corr_factor[slot]));
}

}  // namespace evaluation
