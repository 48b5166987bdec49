// What a user types or pastes into any kind of edit shows as the program will read it:
// a character Windows-1252 lacks shows as the '?' the program gets, at once. Typed and
// pasted by xdotool on the X server (run with QT_QPA_PLATFORM=xcb).
#include <functional>
#include <memory>
#include <string>

#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include "ControlTestSupport.h"
#include "KeyboardLayout.h"
#include "ScreenGrab.h"
#include "platform/framework/Button.h"
#include "platform/framework/ComboBox.h"
#include "platform/framework/Edit.h"
#include "platform/framework/Memo.h"
#include "platform/framework/QtBridge.h"
#include "platform/framework/StringGrid.h"
#include "platform/runtime/Strings.h"

namespace {

using fw::detail::AnsiText;
using fw::detail::QText;

// An edit of one kind on the window: where the user clicks to type into it (client
// coordinates), what its widget shows, what the program reads, and how the program
// sets its text in code.
struct Typed {
    TWinControl* control = nullptr;
    TPoint at;
    std::function<QString()> shown;
    std::function<AnsiString()> read;
    std::function<void(const AnsiString&)> set;
    std::function<bool()> modified;  // where the control tells
};

struct EditKind {
    const char* name;
    std::function<Typed(TForm*)> build;
};

void PrintTo(const EditKind& c, std::ostream* os) { *os << c.name; }

template <class T>
T* PlaceOn(TForm* form, int width, int height) {
    auto* c = new T(form);
    c->SetParent(form);
    c->SetBounds(20, 20, width, height);
    return c;
}

Typed EditCase(TForm* form) {
    auto* edit = PlaceOn<TEdit>(form, 300, 24);
    return {edit, Point(10, 12), [edit] { return edit->LineEdit()->displayText(); }, [edit] { return edit->Text(); },
            [edit](const AnsiString& s) { edit->SetText(s); }, [edit] { return edit->Modified(); }};
}

Typed MemoCase(TForm* form) {
    auto* memo = PlaceOn<TMemo>(form, 300, 120);
    return {memo, Point(10, 10), [memo] { return memo->TextEdit()->toPlainText(); }, [memo] { return memo->Text(); },
            [memo](const AnsiString& s) { memo->SetText(s); }, [memo] { return memo->Modified(); }};
}

Typed ComboBoxCase(TForm* form) {
    auto* combo = PlaceOn<TComboBox>(form, 300, 24);
    combo->Items()->Add("Dyno 1");
    return {combo, Point(10, 12), [combo] { return combo->ComboBox()->lineEdit()->displayText(); },
            [combo] { return combo->Text(); }, [combo](const AnsiString& s) { combo->SetText(s); }};
}

// The grid's editor, opened on cell (1, 1) by the first character typed there.
Typed GridEditorCase(TForm* form) {
    auto* grid = PlaceOn<TStringGrid>(form, 340, 130);
    grid->SetOptions(grid->Options() << goEditing);
    grid->SetDefaultColWidth(160);
    return {grid, Point(160 + 20, 24 + 12), [grid] { return grid->InplaceEditor()->displayText(); },
            [grid] { return grid->Cells(1, 1); }, [grid](const AnsiString& s) { grid->SetCells(1, 1, s); }};
}

class TypedText : public ShownForm, public ::testing::WithParamInterface<EditKind> {
protected:
    // Runs xdotool, then waits until it has ended and what it did has arrived.
    static void User(const QStringList& actions, const std::function<bool()>& arrived) {
        QProcess user;
        user.start("xdotool", actions);
        QElapsedTimer timer;
        timer.start();
        while ((user.state() != QProcess::NotRunning || !arrived()) && timer.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the X server";
        if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "needs xdotool";
        ShownForm::SetUp();
    }
};

// The screen's pixels under the control once its picture has settled: the same in two
// reads apart (at most 5 s).
QImage SettledPicture(const TControl* control) {
    QImage before = GrabScreen(control);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 5000) {
        QTest::qWait(100);
        QImage now = GrabScreen(control);
        if (now == before) break;
        before = std::move(now);
    }
    return before;
}

// "Привет!" typed on a Russian user's keyboard (the US keys and the Russian ones), then
// " Grüße Привет" pasted from another program's clipboard with Ctrl+V.
TEST_P(TypedText, OnTheXServerTheEditShowsWhatTheProgramReads) {
    const KeyboardLayout russian("us,ru");
    ASSERT_TRUE(russian.Holds()) << "setxkbmap (x11-xkb-utils) sets the X server's keyboard";
    const Typed typed = GetParam().build(form.get());
    auto* elsewhere = new TButton(form.get());
    elsewhere->SetParent(form.get());
    elsewhere->SetBounds(20, 250, 80, 25);
    ShowForm();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form->Widget()));
    QGuiApplication::clipboard()->setText(QString::fromUtf16(u" Gr\u00FC\u00DFe \u041F\u0440\u0438\u0432\u0435\u0442"));
    const AnsiString expected = "??????" "! Gr\xFC\xDF" "e ??????";  // apart: no trigraph

    const TPoint at = typed.control->ClientToScreen(typed.at);
    const QString x = QString::number(at.x), y = QString::number(at.y);
    // xdotool types the rest of its command line: the paste is a command of its own, once
    // the typed keys have all arrived.
    User({"mousemove", x, y, "sleep", "0.3", "click", "1", "sleep", "0.5", "type", "--delay", "50",
          QString::fromUtf16(u"\u041F\u0440\u0438\u0432\u0435\u0442!")},
         [&] { return typed.read().Length() >= 7; });
    EXPECT_EQ(typed.shown().toStdString(), "??????" "!") << "the edit shows what the program does not read";
    User({"key", "ctrl+v"}, [&] { return typed.read() == expected; });
    EXPECT_EQ(typed.read(), expected);
    EXPECT_EQ(typed.shown().toStdString(), QText(expected).toStdString()) << "the edit shows what the program does not read";
    if (typed.modified) {
        EXPECT_TRUE(typed.modified()) << "changed by the user";
    }

    // The picture: the same as with the program's text set in code (the caret elsewhere).
    elsewhere->SetFocus();
    const QImage afterTyping = SettledPicture(typed.control);
    const AnsiString held = typed.read();
    typed.set("");
    typed.set(held);
    const QImage fromCode = SettledPicture(typed.control);
    EXPECT_TRUE(afterTyping == fromCode) << "the picture differs from the program's text";
}

INSTANTIATE_TEST_SUITE_P(Edits, TypedText,
                         ::testing::Values(EditKind{"Edit", EditCase}, EditKind{"Memo", MemoCase},
                                           EditKind{"ComboBox", ComboBoxCase},
                                           EditKind{"GridEditor", GridEditorCase}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
