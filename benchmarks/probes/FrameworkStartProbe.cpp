// Windows of the program's shape built from the framework's controls alone: a main
// window of 1024 x 768 and fourteen windows made at start-up but not shown, each with
// aligned panels, a page control whose sheets hold group boxes of labels, edits and
// buttons, and a paint box - about two hundred surfaces, laid out while hidden. The
// main window is shown up to its first paint; then each other window is shown for
// the first time and hidden again (see StartProbe.h).
#include <vector>

#include "FormShow.h"
#include "StartProbe.h"
#include "platform/framework/Application.h"
#include "platform/framework/Button.h"
#include "platform/framework/Edit.h"
#include "platform/framework/Forms.h"
#include "platform/framework/GroupBox.h"
#include "platform/framework/Label.h"
#include "platform/framework/PageControl.h"
#include "platform/framework/PaintBox.h"
#include "platform/framework/Panel.h"

namespace {

constexpr int kOtherWindows = 14;

template <class C>
C* Make(TWinControl* parent, TAlign align = alNone) {
    C* control = new C(parent);
    control->SetParent(parent);
    if (align != alNone) control->SetAlign(align);
    return control;
}

void FillSheet(TTabSheet* sheet) {
    for (int box = 0; box < 3; ++box) {
        auto* group = Make<TGroupBox>(sheet);
        group->SetBounds(8 + box * 200, 8, 190, 180);
        group->SetCaption("Settings");
        for (int row = 0; row < 4; ++row) {
            auto* label = Make<TLabel>(group);
            label->SetBounds(8, 20 + row * 36, 80, 16);
            label->SetCaption("Value");
            auto* edit = Make<TEdit>(group);
            edit->SetBounds(90, 18 + row * 36, 90, 22);
        }
    }
    auto* box = Make<TPaintBox>(sheet);
    box->SetBounds(8, 200, 590, 120);
}

TForm* BuildWindow(int width, int height, int sheets) {
    auto* form = new TForm(Application);
    form->SetBounds(20, 20, width, height);
    auto* top = Make<TPanel>(form, alTop);
    top->SetHeight(40);
    auto* ok = Make<TButton>(top);
    ok->SetBounds(8, 8, 75, 25);
    ok->SetCaption("OK");
    auto* bottom = Make<TPanel>(form, alBottom);
    bottom->SetHeight(24);
    auto* pages = Make<TPageControl>(form, alClient);
    for (int i = 0; i < sheets; ++i) {
        auto* sheet = new TTabSheet(pages);
        sheet->SetPageControl(pages);
        sheet->SetCaption("Page");
        FillSheet(sheet);
    }
    return form;
}

}  // namespace

int main(int argc, char** argv) {
    Application->Initialize(argc, argv);
    TForm* main = BuildWindow(1024, 768, 6);
    std::vector<TForm*> others;
    for (int i = 0; i < kOtherWindows; ++i) others.push_back(BuildWindow(640, 480, 3));
    probe::PaintWatch watch;
    main->Show();
    probe::WaitForPaint(main->Widget(), watch);
    probe::ReportPainted();
    probe::ReportFinished();

    probe::ReportFirstShows(others, watch, probe::ShowForm, probe::HideForm);
    probe::ReportDone();
    return 0;
}
