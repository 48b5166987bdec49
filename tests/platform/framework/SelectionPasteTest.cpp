// The middle button pastes the X primary selection into every kind of text control:
// nothing when no program owns the selection (the program goes on), the owner's text
// when one does. On the X server (run with QT_QPA_PLATFORM=xcb), with xdotool and xclip.
#include <functional>
#include <memory>
#include <string>

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "ControlTestSupport.h"
#include "platform/framework/ComboBox.h"
#include "platform/framework/Dialogs.h"
#include "platform/framework/Edit.h"
#include "platform/framework/Memo.h"
#include "platform/framework/ModalAnswers.h"
#include "platform/framework/StringGrid.h"
#include "platform/runtime/Strings.h"
#include "support/SelectionPaste.h"

namespace {

using selectionpaste::Pasted;

struct TextControl {
    const char* name;
    int width, height;
    std::function<TWinControl*(TForm*)> make;
    // Once the window shows: where to click and what the control holds.
    std::function<Pasted(TWinControl*)> ready;
};

void PrintTo(const TextControl& c, std::ostream* os) { *os << c.name; }

// A text control of the memo's or the edits' kind, read by its Text.
template <class T>
TextControl TextCase(const char* name, int width, int height, TPoint at, std::function<void(T*)> prepare = {}) {
    return {name, width, height,
            [prepare](TForm* form) -> TWinControl* {
                auto* c = new T(form);
                if (prepare) prepare(c);
                return c;
            },
            [at](TWinControl* c) {
                auto* text = static_cast<T*>(c);
                return Pasted{c->ClientToScreen(at), [text] { return text->Text(); }};
            }};
}

// The grid's editor, open over cell (1, 1).
TextControl GridEditorPaste() {
    return {"GridEditor", 340, 130,
            [](TForm* form) -> TWinControl* {
                auto* grid = new TStringGrid(form);
                grid->SetOptions(grid->Options() << goEditing);
                grid->SetDefaultColWidth(160);
                return grid;
            },
            [](TWinControl* c) {
                auto* grid = static_cast<TStringGrid*>(c);
                grid->SetFocus();
                grid->SetEditorMode(true);
                return Pasted{grid->ClientToScreen(Point(160 + 60, 24 + 12)), [grid] { return grid->Cells(1, 1); }};
            }};
}

class SelectionPaste : public ShownForm, public ::testing::WithParamInterface<TextControl> {
protected:
    void SetUp() override {
        if (!selectionpaste::CanRun()) GTEST_SKIP() << "needs the X server, xdotool and xclip";
        ShownForm::SetUp();
    }
};

TEST_P(SelectionPaste, OnTheXServerTheMiddleButtonPastesWhatAnotherProgramSelected) {
    const TextControl& kind = GetParam();
    TWinControl* control = kind.make(form.get());
    control->SetParent(form.get());
    control->SetBounds(20, 20, kind.width, kind.height);
    ShowForm();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form->Widget()));
    selectionpaste::ExpectTheMiddleButtonPastesTheSelection(kind.ready(control));
}

INSTANTIATE_TEST_SUITE_P(
    TextControls, SelectionPaste,
    ::testing::Values(TextCase<TMemo>("Memo", 300, 120, Point(150, 60), [](TMemo* m) { m->SetText("Selected file"); }),
                      TextCase<TEdit>("Edit", 300, 24, Point(150, 12)),
                      TextCase<TComboBox>("ComboField", 300, 24, Point(100, 12),
                                          [](TComboBox* c) { c->Items()->Add("Dyno 1"); }),
                      GridEditorPaste()),
    [](const auto& info) { return std::string(info.param.name); });

// The input box is a dialog of its own: the user's clicks go into its field while it runs.
TEST(SelectionPasteInputBox, OnTheXServerTheMiddleButtonPastesWhatAnotherProgramSelected) {
    if (!selectionpaste::CanRun()) GTEST_SKIP() << "needs the X server, xdotool and xclip";
    fw::SetModalMode(fw::ModalMode::Interactive);
    struct Scripted {
        ~Scripted() { fw::SetModalMode(fw::ModalMode::Scripted); }
    } scriptedAgain;
    bool done = false;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = nullptr;
        const bool shown = selectionpaste::WaitFor([&] {
            dialog = QApplication::activeModalWidget();
            return dialog && dialog->isActiveWindow();
        });
        auto* field = dialog ? dialog->findChild<QLineEdit*>() : nullptr;
        if (shown && field) {
            const QPoint at = field->mapToGlobal(QPoint(field->width() / 2, field->height() / 2));
            selectionpaste::ExpectTheMiddleButtonPastesTheSelection(
                {Point(at.x(), at.y()), [field] { return AnsiString(field->text().toStdString()); }});
        } else {
            ADD_FAILURE() << "the input box never came up";
        }
        done = true;
        if (dialog) static_cast<QDialog*>(dialog)->accept();
    });
    AnsiString value = "Run 1";
    EXPECT_TRUE(InputQuery("Test name", "Name of the test:", value));
    EXPECT_TRUE(done);
    EXPECT_NE(value.Pos("7"), 0) << value.str();
}

}  // namespace
