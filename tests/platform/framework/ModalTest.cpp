// Every modal box goes through the modal layer: queued answers close message boxes,
// dialogs and modal forms; a box without a fitting answer fails the test.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "ScreenGrab.h"
#include "platform/framework/Application.h"
#include "platform/framework/Button.h"
#include "platform/framework/ColorDialog.h"
#include "platform/framework/Dialogs.h"
#include "platform/framework/FileDialogs.h"
#include "platform/framework/Flush.h"
#include "platform/framework/FontDialog.h"
#include "platform/framework/ModalAnswers.h"
#include "platform/framework/PrintDialog.h"
#include "platform/framework/QtBridge.h"
#include "platform/graphics/Printer.h"
#include "platform/graphics/Font.h"

namespace {

TEST(MessageBoxes, AQueuedAnswerClosesTheBoxAndIsLogged) {
    fw::QueueAnswer(fw::BoxAnswer::Button(IDCANCEL, "Test"));
    EXPECT_EQ(Application->MessageBox("Start new test", "Test", MB_OKCANCEL | MB_ICONQUESTION), IDCANCEL);
    ASSERT_EQ(fw::ShownBoxes().size(), 1u);
    const fw::ShownBox& box = fw::ShownBoxes()[0];
    EXPECT_EQ(box.Kind, fw::BoxKind::MessageBox);
    EXPECT_EQ(box.Caption, "Test");
    EXPECT_EQ(box.Text, "Start new test");
    EXPECT_EQ(box.Result, IDCANCEL);
    EXPECT_TRUE(box.Answered);
}

void AskUnanswered() { Application->MessageBox("Save changes?", "Editor", MB_YESNO); }

TEST(MessageBoxes, AnUnansweredBoxFailsTheTestInsteadOfBlocking) {
    EXPECT_NONFATAL_FAILURE(EXPECT_THROW(AskUnanswered(), fw::EUnansweredBox),
                            "Unanswered message box \"Editor\": Save changes?");
    EXPECT_FALSE(fw::ShownBoxes().back().Answered);
}

void AskWithFormAnswer() {
    fw::QueueAnswer(fw::BoxAnswer::Form(mrOk));
    Application->MessageBox("XP driver error", "Vandor zovi", MB_OK);
}
void AskWrongCaption() {
    fw::QueueAnswer(fw::BoxAnswer::Button(IDOK, "File error"));
    Application->MessageBox("Cannot read ini file", "Ini file", MB_OK);
}
void AskMissingButton() {
    fw::QueueAnswer(fw::BoxAnswer::Button(IDYES));
    Application->MessageBox("Done", "Test", MB_OKCANCEL);
}

TEST(MessageBoxes, AnAnswerMeantForAnotherBoxFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(EXPECT_THROW(AskWithFormAnswer(), fw::EUnansweredBox), "meant for a modal form");
    EXPECT_NONFATAL_FAILURE(EXPECT_THROW(AskWrongCaption(), fw::EUnansweredBox),
                            "meant for the caption \"File error\"");
    EXPECT_NONFATAL_FAILURE(EXPECT_THROW(AskMissingButton(), fw::EUnansweredBox), "has no button 6");
}

TEST(MessageBoxes, MessageDlgCaptionsByTypeAndAnswersAsModalResults) {
    struct Case {
        TMsgDlgType type;
        const char* caption;
    } cases[] = {{mtWarning, "Warning"}, {mtError, "Error"}, {mtInformation, "Information"},
                 {mtConfirmation, "Confirmation"}};
    for (const Case& c : cases) {
        fw::QueueAnswer(fw::BoxAnswer::Dialog(mrNo));
        EXPECT_EQ(MessageDlg("Overwrite run 2?", c.type, mbYesNoCancel), mrNo);
        EXPECT_EQ(fw::ShownBoxes().back().Caption, c.caption);
    }
    fw::QueueAnswer(fw::BoxAnswer::Dialog(mrOk));
    MessageDlg("Another instance runs", mtCustom, {mbOK});
    EXPECT_EQ(fw::ShownBoxes().back().Caption, Application->Title());
}

TEST(MessageBoxes, ShowMessageAndInputQuery) {
    fw::QueueAnswer(fw::BoxAnswer::Message());
    ShowMessage("Archive written");
    EXPECT_EQ(fw::ShownBoxes().back().Kind, fw::BoxKind::ShowMessage);
    EXPECT_EQ(fw::ShownBoxes().back().Text, "Archive written");

    AnsiString value = "1.0";
    fw::QueueAnswer(fw::BoxAnswer::Input("1.07"));
    EXPECT_TRUE(InputQuery("Correction", "Factor", value));
    EXPECT_EQ(value, "1.07");
    fw::QueueAnswer(fw::BoxAnswer::CancelInput());
    EXPECT_FALSE(InputQuery("Correction", "Factor", value));
    EXPECT_EQ(value, "1.07");
    fw::QueueAnswer(fw::BoxAnswer::CancelInput());
    EXPECT_EQ(InputBox("Correction", "Factor", "1.0"), "1.0");
}

// A small dialog window: an OK button and a close query that can refuse.
class TAskForm : public TForm {
public:
    explicit TAskForm(TComponent* owner) : TForm(owner) {
        BeginLoading();
        SetName("AskForm");
        SetCaption("Run factor");
        SetBorderStyle(bsDialog);
        SetClientWidth(240);
        SetClientHeight(120);
        ok = new TButton(this);
        ok->SetName("ok");
        ok->SetParent(this);
        ok->SetCaption("OK");
        ok->SetModalResult(mrOk);
        ok->SetBounds(150, 80, 75, 25);
        OnCloseQuery = [this](TObject*, bool& canClose) {
            ++closeQueries;
            canClose = allowClose;
        };
        OnClose = [this](TObject*, TCloseAction&) { ++closes; };
        EndLoading();
    }
    TButton* ok;
    bool allowClose = true;
    int closeQueries = 0;
    int closes = 0;
};

TEST(ModalForms, AQueuedAnswerClosesShowModalAfterItsActionWorkedInTheWindow) {
    TAskForm form(nullptr);
    bool wasShown = false;
    fw::QueueAnswer(fw::BoxAnswer::Form(mrCancel, [&](TCustomForm* f) {
        wasShown = f->Visible() && f->Modal();
        QTest::mouseClick(static_cast<TAskForm*>(f)->ok->Widget(), Qt::LeftButton);
    }));
    EXPECT_EQ(form.ShowModal(), mrOk);  // the button's result wins over the answer's
    EXPECT_TRUE(wasShown);
    EXPECT_FALSE(form.Visible());
    EXPECT_EQ(form.closes, 1);
    EXPECT_EQ(fw::ShownBoxes().back().Kind, fw::BoxKind::Form);
    EXPECT_EQ(fw::ShownBoxes().back().Caption, "Run factor");
    EXPECT_EQ(fw::ShownBoxes().back().Result, mrOk);
}

TEST(ModalForms, ARefusedCloseKeepsTheWindowForTheNextAnswer) {
    TAskForm form(nullptr);
    form.allowClose = false;
    fw::QueueAnswer(fw::BoxAnswer::Form(mrOk));
    fw::QueueAnswer(fw::BoxAnswer::Form(mrCancel, [](TCustomForm* f) { static_cast<TAskForm*>(f)->allowClose = true; }));
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_EQ(form.closeQueries, 2);
    EXPECT_EQ(fw::PendingAnswers(), 0);
}

void ShowUnansweredFromAClick(TForm* owner) {
    QTest::mouseClick(static_cast<TButton*>(owner->FindComponent("opener"))->Widget(), Qt::LeftButton);
}

TEST(ModalForms, AnUnansweredModalFormInsideAnEventHandlerFailsAndIsNotShownAsAnError) {
    TForm main(nullptr);
    auto* opener = new TButton(&main);
    opener->SetName("opener");
    opener->SetParent(&main);
    TAskForm dialog(nullptr);
    bool after = false;
    opener->OnClick = [&](TObject*) {
        dialog.ShowModal();
        after = true;
    };
    main.Show();
    EXPECT_NONFATAL_FAILURE(ShowUnansweredFromAClick(&main), "Unanswered modal form \"Run factor\"");
    EXPECT_FALSE(after);
    EXPECT_FALSE(dialog.Visible());
    EXPECT_EQ(fw::ShownBoxes().size(), 1u);  // no error box about it
}

// The interactive program's path: real modal windows and Qt's own blocking of the
// windows under them. Input reaches the windows as the window system delivers it
// (through QWindow), so a window Qt still blocks does not get it.
class RealModalWindows : public ::testing::Test {
protected:
    void SetUp() override {
        fw::SetModalMode(fw::ModalMode::Interactive);
        main = std::make_unique<TForm>(nullptr);
        main->SetCaption("Main");
        main->SetBounds(40, 40, 320, 200);
        target = new TButton(main.get());
        target->SetParent(main.get());
        target->SetBounds(20, 20, 100, 30);
        target->OnClick = [this](TObject*) { ++clicks; };
        main->Show();
        QApplication::setActiveWindow(main->Widget());
        QObject::connect(&poll, &QTimer::timeout, [this] { Poll(); });
    }
    void TearDown() override {
        main.reset();
        fw::SetModalMode(fw::ModalMode::Scripted);
    }

    // How many clicks a real left click on the main window's button delivered.
    int ClicksReaching() {
        const int before = clicks;
        QTest::mouseClick(main->Widget()->windowHandle(), Qt::LeftButton, {},
                          target->Widget()->mapTo(main->Widget(), QPoint(10, 10)));
        return clicks - before;
    }

    // Once a modal window shows: checks that it blocks the main window, then lets
    // the user end it (action). Should none show, the test fails and any open
    // dialog is ended so the test does not hang.
    void WhenModalShows(std::function<void(QWidget* modal)> action) {
        whenModal = std::move(action);
        waited.start();
        poll.start(5);
    }

    std::unique_ptr<TForm> main;
    TButton* target = nullptr;
    int clicks = 0;
    int blockedClicks = -1;

private:
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            poll.stop();
            blockedClicks = ClicksReaching();
            whenModal(modal);
        } else if (waited.elapsed() > 5000) {
            poll.stop();
            ADD_FAILURE() << "no modal window showed";
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible()) dialog->reject();
            whenModal(nullptr);
        }
    }

    QTimer poll;  // stops with the test
    QElapsedTimer waited;
    std::function<void(QWidget*)> whenModal;
};

TEST_F(RealModalWindows, AClosedModalFormNoLongerBlocksTheMainWindow) {
    TAskForm dialog(nullptr);
    struct Case {
        const char* how;
        std::function<void(QWidget*)> end;
        TModalResult result;
    } cases[] = {
        {"a button with a ModalResult",
         [&](QWidget* modal) {
             if (!modal) return dialog.SetModalResult(mrOk);
             QTest::mouseClick(modal->windowHandle(), Qt::LeftButton, {},
                               dialog.ok->Widget()->mapTo(modal, QPoint(10, 10)));
         },
         mrOk},
        {"Close", [&](QWidget*) { dialog.Close(); }, mrCancel},
        {"the window's close button",
         [&](QWidget* modal) {
             if (modal) modal->windowHandle()->close();  // as the window manager asks it
             else dialog.Close();
         },
         mrCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        WhenModalShows(c.end);
        EXPECT_EQ(dialog.ShowModal(), c.result);
        EXPECT_EQ(blockedClicks, 0);  // while it showed, Qt kept input from the main window
        EXPECT_FALSE(dialog.Visible());
        EXPECT_FALSE(dialog.Widget()->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(ClicksReaching(), 1);
    }
    // Shown again the plain way, the form is an ordinary window beside the main one.
    dialog.Show();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(ClicksReaching(), 1);
}

// A window shown (not modal) from inside a modal form stays above it and takes input,
// and once hidden it is an ordinary window again.
TEST_F(RealModalWindows, AWindowShownFromAModalFormTakesInput) {
    TAskForm dialog(nullptr);
    TForm side(nullptr);
    side.SetCaption("Side");
    side.SetBounds(400, 40, 200, 120);
    auto* sideButton = new TButton(&side);
    sideButton->SetParent(&side);
    sideButton->SetBounds(10, 10, 80, 25);
    int sideClicks = 0;
    sideButton->OnClick = [&](TObject*) { ++sideClicks; };
    int reached = -1;
    QWindow* transientParent = nullptr;
    WhenModalShows([&](QWidget* modal) {
        side.Show();
        transientParent = side.Widget()->windowHandle()->transientParent();
        QTest::mouseClick(side.Widget()->windowHandle(), Qt::LeftButton, {},
                          sideButton->Widget()->mapTo(side.Widget(), QPoint(10, 10)));
        reached = sideClicks;
        if (modal) dialog.Close();
        else dialog.SetModalResult(mrCancel);
    });
    dialog.ShowModal();
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(transientParent, dialog.Widget()->windowHandle());
    EXPECT_EQ(ClicksReaching(), 1);  // the main window is free again
    side.Hide();
    EXPECT_EQ(side.Widget()->windowHandle()->transientParent(), nullptr);
    side.Show();
    EXPECT_EQ(side.Widget()->windowHandle()->transientParent(), nullptr);
}

TEST_F(RealModalWindows, MessageBoxesAndDialogsLeaveNoModalWindowBehind) {
    struct Case {
        const char* box;
        std::function<void()> ask;
    } cases[] = {
        {"message box", [] { Application->MessageBox("Start new test", "Test", MB_OKCANCEL); }},
        {"input box", [] { AnsiString value = "1.0"; InputQuery("Correction", "Factor", value); }},
        {"open dialog", [] { TOpenDialog(nullptr).Execute(); }},
        {"colour dialog", [] { TColorDialog(nullptr).Execute(); }},
        {"font dialog", [] { TFontDialog(nullptr).Execute(); }},
    };
    fw::ClearShownBoxes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        WhenModalShows([](QWidget* modal) {
            if (modal) modal->windowHandle()->close();
        });
        c.ask();
        EXPECT_EQ(blockedClicks, 0);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(ClicksReaching(), 1);
    }
    // The running program keeps nothing of the boxes it showed: a program left open
    // for months would otherwise grow with each one.
    EXPECT_TRUE(fw::ShownBoxes().empty());
}

// A box asked for right after a window opened belongs to that window, though the
// window system has not yet told the program that it is active; and while a window
// that stays on top shows (the black test screen), boxes and modal windows stay on
// top too instead of opening under it.
TEST_F(RealModalWindows, OnTheXServerBoxesStandOverTheWindowShownLastAndOverStayOnTopWindows) {
    QWindow* parent = nullptr;
    bool onTop = false;
    auto note = [&](QWidget* modal) {
        if (!modal) return;
        parent = modal->windowHandle()->transientParent();
        onTop = modal->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        modal->windowHandle()->close();
    };
    auto ask = [] { Application->MessageBox("No .mpp map has been read", "File error", MB_OK); };

    TForm link(nullptr);
    link.SetCaption("Link");
    link.SetBounds(80, 80, 300, 200);
    link.Show();
    WhenModalShows(note);
    ask();
    EXPECT_EQ(parent, link.Widget()->windowHandle());
    EXPECT_FALSE(onTop);
    link.Hide();

    TForm screen(nullptr);
    screen.SetBorderStyle(bsNone);
    screen.SetFormStyle(fsStayOnTop);
    screen.SetBounds(0, 0, 400, 300);
    screen.Show();
    QApplication::setActiveWindow(main->Widget());  // the user went back to the main window
    WhenModalShows(note);
    ask();
    EXPECT_TRUE(onTop) << "a message box";

    TAskForm dialog(nullptr);
    WhenModalShows([&](QWidget* modal) {
        onTop = modal && modal->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        dialog.Close();
    });
    dialog.ShowModal();
    EXPECT_TRUE(onTop) << "a modal form";
    EXPECT_FALSE(dialog.Widget()->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << "only for its session";
}

// The share of a shown window's pixels that the screen shows black.
double BlackShareOnScreen(const QWidget* window) {
    const QImage shot = GrabScreen(window);
    if (shot.isNull()) return 1.0;
    qsizetype black = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if ((shot.pixel(x, y) & 0xFFFFFF) == 0) ++black;
    return static_cast<double>(black) / (qsizetype{shot.width()} * shot.height());
}

// The black test screen shows (frameless, on top, over the main window) and the
// question that opens a test follows at once, before the window system has answered
// the screen's show, also while the screen's drawing is held: the operator sees the
// box drawn over the screen, its text and buttons, not the black under it.
TEST_F(RealModalWindows, OnTheXServerABoxAskedAsTheBlackScreenShowsIsDrawnOverIt) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the X server";
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "drawing held" : "drawing free");
        TForm screen(nullptr);
        screen.SetBorderStyle(bsNone);
        screen.SetFormStyle(fsStayOnTop);
        screen.SetColor(clBlack);
        screen.SetBounds(0, 0, 640, 480);
        screen.Show();
        if (held) HoldFlush();
        double black = -1;
        bool exposed = false;
        WhenModalShows([&](QWidget* modal) {
            if (!modal) return;
            exposed = QTest::qWaitForWindowExposed(modal->windowHandle(), 3000);
            QTest::qWait(300);  // what the operator looks at a moment later
            black = BlackShareOnScreen(modal);
            modal->windowHandle()->close();
        });
        Application->MessageBox("Start new test", "Test", MB_OKCANCEL | MB_ICONQUESTION);
        if (held) ReleaseFlush();
        EXPECT_TRUE(exposed);
        EXPECT_GE(black, 0.0);
        EXPECT_LT(black, 0.1) << "share of the box's pixels the screen shows black";
        screen.Hide();
    }
}

// The window manager's minimise button on a box (openbox draws one on every frame):
// the box comes straight back instead of leaving the program waiting unseen.
TEST_F(RealModalWindows, AMinimisedBoxComesStraightBack) {
    bool minimised = true;
    WhenModalShows([&](QWidget* modal) {
        if (!modal) return;
        modal->windowHandle()->showMinimized();
        QTest::qWait(20);
        minimised = modal->isMinimized();
        modal->windowHandle()->close();
    });
    Application->MessageBox("Start new test", "Test", MB_OKCANCEL);
    EXPECT_FALSE(minimised);
}

// Another client destroys the modal window (xdotool windowclose, as a window manager's
// forced close): the modal loop ends as by the close button, the main window takes
// input again, and the form shows again in a new window.
TEST_F(RealModalWindows, OnTheXServerAModalWindowDestroyedByTheWindowSystemEndsItsLoop) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the X server";
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "needs xdotool";
    TAskForm dialog(nullptr);
    QTimer rescue;  // a loop that never ends would hang the test
    rescue.setSingleShot(true);
    QObject::connect(&rescue, &QTimer::timeout, [&] { dialog.SetModalResult(mrAbort); });
    WhenModalShows([&](QWidget* modal) {
        rescue.start(5000);
        if (!modal) return;
        QProcess::execute("xdotool", {"windowclose", QString::number(modal->winId())});
    });
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    rescue.stop();
    EXPECT_FALSE(dialog.Widget()->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(ClicksReaching(), 1);

    bool exposed = false;
    WhenModalShows([&](QWidget* modal) {
        exposed = modal && QTest::qWaitForWindowExposed(modal->windowHandle(), 2000);
        dialog.Close();
    });
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    EXPECT_TRUE(exposed) << "shown again in a window of its own";
}

TEST(FileDialogs, SaveAddsTheDefaultExtensionAndCancelKeepsTheName) {
    TSaveDialog dialog(nullptr);
    dialog.SetDefaultExt("z8p");
    dialog.SetInitialDir("/tmp/tests");
    dialog.SetOptions({ofOverwritePrompt, ofEnableSizing});
    fw::QueueAnswer(fw::BoxAnswer::SaveFile("/tmp/tests/run1"));
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), "/tmp/tests/run1.z8p");
    EXPECT_EQ(fw::ShownBoxes().back().Kind, fw::BoxKind::SaveDialog);
    EXPECT_EQ(fw::ShownBoxes().back().Caption, "Save As");

    fw::QueueAnswer(fw::BoxAnswer::Cancel(fw::BoxKind::SaveDialog));
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), "/tmp/tests/run1.z8p");
}

void OpenMissingFile() {
    TOpenDialog dialog(nullptr);
    dialog.SetOptions({ofFileMustExist});
    fw::QueueAnswer(fw::BoxAnswer::OpenFile("/nonexistent/run.z8p"));
    dialog.Execute();
}

TEST(FileDialogs, OpenWithFileMustExistRefusesAMissingFile) {
    EXPECT_NONFATAL_FAILURE(EXPECT_THROW(OpenMissingFile(), fw::EUnansweredBox), "does not exist");
    const auto existing = std::filesystem::temp_directory_path() / "framework-open-test.txt";
    { std::FILE* f = std::fopen(existing.c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
    TOpenDialog dialog(nullptr);
    dialog.SetOptions({ofFileMustExist});
    fw::QueueAnswer(fw::BoxAnswer::OpenFile(AnsiString(existing.string())));
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), AnsiString(existing.string()));
    std::filesystem::remove(existing);
}

// The program's names are Windows-1252, the disk's UTF-8: an existing file with an
// umlaut counts as existing, and a name the dialog hands back that Windows-1252
// cannot hold is refused with a box instead of becoming a '?' name.
TEST(FileDialogs, ChosenNamesCrossByTheRuleOfTheSystemText) {
    const auto existing = std::filesystem::temp_directory_path() / "framework-open-pr\xC3\xBC" "fung.z8p";
    { std::FILE* f = std::fopen(existing.c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
    const AnsiString programName = AnsiString(std::filesystem::temp_directory_path().string()) + "/framework-open-pr\xFC" "fung.z8p";
    TOpenDialog dialog(nullptr);
    dialog.SetOptions({ofFileMustExist});
    fw::QueueAnswer(fw::BoxAnswer::OpenFile(programName));
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), programName);
    std::filesystem::remove(existing);

    AnsiString name("unchanged");
    EXPECT_TRUE(fw::detail::HeldName(QString::fromUtf8("/tmp/w\xC3\xB6rk/pr\xC3\xBC" "fung.z8p"), "The file", "Open", name));
    EXPECT_EQ(name, "/tmp/w\xF6rk/pr\xFC" "fung.z8p");
    fw::QueueAnswer(fw::BoxAnswer::Button(IDOK, "Open"));
    EXPECT_FALSE(fw::detail::HeldName(QString::fromUtf8("/tmp/\xE6\x97\xA5.z8p"), "The file", "Open", name));
    EXPECT_EQ(name, "/tmp/w\xF6rk/pr\xFC" "fung.z8p");
    EXPECT_EQ(fw::ShownBoxes().back().Text, "The file \"/tmp/?.z8p\" cannot be used: it holds the character U+65E5, "
                                            "which the program's text (Windows-1252) cannot hold");
}

TEST(FileDialogs, FiltersBecomeQtNameFilters) {
    struct Case {
        const char* filter;
        std::vector<AnsiString> expected;
    } cases[] = {
        {"", {}},
        {"Test files|*.z8p", {"Test files (*.z8p)"}},
        {"Tests|*.z8p;*.z8e;*.z6p|All files|*.*", {"Tests (*.z8p *.z8e *.z6p)", "All files (*.*)"}},
        {"Presets (*.prs)|*.prs|dangling", {"Presets (*.prs) (*.prs)"}},
    };
    for (const Case& c : cases) EXPECT_EQ(fw::detail::QtNameFilters(c.filter), c.expected) << c.filter;
    EXPECT_EQ(fw::detail::WithDefaultExt("/a.b/run", "z8p"), "/a.b/run.z8p");
    EXPECT_EQ(fw::detail::WithDefaultExt("/a/run.txt", "z8p"), "/a/run.txt");
    EXPECT_EQ(fw::detail::WithDefaultExt("/a/run", ""), "/a/run");
}

TEST(OtherDialogs, PrintDialogChoosesWhereThePrinterPrints) {
    TPrintDialog dialog(nullptr);
    dialog.SetCopies(2);
    fw::QueueAnswer(fw::BoxAnswer::Cancel(fw::BoxKind::PrintDialog));
    EXPECT_FALSE(dialog.Execute());
    fw::QueueAnswer(fw::BoxAnswer::Print());  // PDF files
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(Printer()->PrinterName(), "");
    EXPECT_EQ(Printer()->Copies(), 2);
    EXPECT_EQ(fw::ShownBoxes().back().Caption, "Print");
    EXPECT_EQ(fw::ShownBoxes().back().Text, "PDF");
    // A PDF file chosen takes the next job, and the dialog offers it the next time.
    fw::QueueAnswer(fw::BoxAnswer::PrintToFile("/tmp/chosen/report.pdf"));
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(Printer()->OutputFileName(), "/tmp/chosen/report.pdf");
    fw::QueueAnswer(fw::BoxAnswer::Cancel(fw::BoxKind::PrintDialog));
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(fw::ShownBoxes().back().Text, "/tmp/chosen/report.pdf") << "the last choice offered";
    Printer()->SetOutputFileName("", TPrinter::kForNextJob);
    Printer()->SetOutputFileName("");
    Printer()->SetCopies(1);
}

TEST(OtherDialogs, FontAndColourAnswersChangeTheDialogsValue) {
    TFontDialog fonts(nullptr);
    fonts.Font()->SetName("Times New Roman");
    fonts.Font()->SetSize(10);
    fw::QueueAnswer(fw::BoxAnswer::ChooseFont([](TFont* f) {
        f->SetSize(12);
        f->SetStyle({fsBold});
    }));
    ASSERT_TRUE(fonts.Execute());
    EXPECT_EQ(fonts.Font()->Size(), 12);
    EXPECT_TRUE(fonts.Font()->Style().Contains(fsBold));
    EXPECT_EQ(fw::ShownBoxes().back().Text, "Times New Roman, 10");

    TColorDialog colours(nullptr);
    fw::QueueAnswer(fw::BoxAnswer::ChooseColor("clLime"));
    ASSERT_TRUE(colours.Execute());
    EXPECT_EQ(colours.Color(), clLime);
    fw::QueueAnswer(fw::BoxAnswer::Cancel(fw::BoxKind::ColorDialog));
    EXPECT_FALSE(colours.Execute());
    EXPECT_EQ(colours.Color(), clLime);
}

}  // namespace
