// The middle button pastes the X primary selection into the spin and date edits: nothing
// when no program owns the selection (the program goes on), the owner's text when one
// does. On the X server (run with QT_QPA_PLATFORM=xcb), with xdotool and xclip.
#include <functional>
#include <memory>
#include <string>

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/framework/Forms.h"
#include "support/SelectionPaste.h"
#include "widgets/DateEdit.h"
#include "widgets/SpinEdit.h"

namespace {

using selectionpaste::Pasted;

struct Editor {
    const char* name;
    std::function<TCustomEdit*(TForm*)> build;
};

void PrintTo(const Editor& c, std::ostream* os) { *os << c.name; }

class SelectionPasteInEditors : public ::testing::TestWithParam<Editor> {
protected:
    void SetUp() override {
        if (!selectionpaste::CanRun()) GTEST_SKIP() << "needs the X server, xdotool and xclip";
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(100, 100, 300, 120);
    }
    std::unique_ptr<TForm> form;
};

TEST_P(SelectionPasteInEditors, OnTheXServerTheMiddleButtonPastesWhatAnotherProgramSelected) {
    TCustomEdit* edit = GetParam().build(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(10, 10, 200, 24);
    form->Show();
    QApplication::setActiveWindow(form->Widget());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form->Widget()));
    selectionpaste::ExpectTheMiddleButtonPastesTheSelection(
        {edit->ClientToScreen(Point(20, 12)), [edit] { return edit->Text(); }});
}

INSTANTIATE_TEST_SUITE_P(Editors, SelectionPasteInEditors,
                         ::testing::Values(Editor{"SpinEdit", [](TForm* f) -> TCustomEdit* { return new TUxSpinEdit(f); }},
                                           Editor{"DateEdit", [](TForm* f) -> TCustomEdit* { return new TDateEdit(f); }}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
