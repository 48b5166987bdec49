// Boxes a test start reads, typed and saved as the operator does on a real X server
// (xdotool's keys and clicks): a box the test start would refuse is refused already by
// "Save settings", naming it, and the file keeps what it held; the test start refuses
// the same box with the same words. The boxes the program shows are read back off the
// screen's modal box and answered with Return.
// Needs the X server (run with QT_QPA_PLATFORM=xcb) and xdotool.
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include "StartupFixture.h"
#include "files/AnalogSettingsRecord.h"
#include "files/DisplaySettingsFile.h"
#include "platform/framework/Edit.h"

using namespace apptest;

namespace {

struct SeenBox {
    std::string caption;
    std::string text;
};

class SavedBoxesOnTheXServer : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the X server";
        if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "needs xdotool";
        fw::SetModalMode(fw::ModalMode::Interactive);
        QObject::connect(&watch_, &QTimer::timeout, [this] { ReadAndAnswerABox(); });
        watch_.start(20);
        StartProgram();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1->Widget()->windowHandle(), 5000));
    }
    void TearDown() override {
        watch_.stop();
        fw::SetModalMode(fw::ModalMode::Scripted);
        StartupTest::TearDown();
    }

    // A window of the program shown beside the main window, as its button shows it.
    static void ShowBeside(TCustomForm* window) {
        window->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window->Widget()->windowHandle(), 5000));
    }
    // The operator's keys and clicks (an xdotool command line), until done and every
    // box they brought has been answered.
    void Operator(const QStringList& actions, std::size_t boxesThen) {
        QProcess user;
        user.start("xdotool", actions);
        QElapsedTimer waited;
        waited.start();
        const auto done = [&] { return user.state() == QProcess::NotRunning && seen_.size() >= boxesThen && !ABoxIsUp(); };
        while (!done() && waited.elapsed() < 60'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(done()) << "the operator's action did not come to its end";
    }
    // Clicks into a box, selects all it holds and types `text` over it.
    void TypeInto(const TControl* box, const char* text) {
        Operator(ClickOn(box) << "key" << "ctrl+a" << "type" << "--delay" << "40" << text, seen_.size());
    }
    static QStringList ClickOn(const TControl* control) {
        const TPoint at = control->ClientToScreen(Point(control->Width() / 2, control->Height() / 2));
        return {"mousemove", QString::number(at.x), QString::number(at.y), "sleep", "0.3", "click", "1", "sleep", "0.3"};
    }
    // F3 on the main window: "Start new test", answered with Return, and the test
    // stopped at once by a box that begins with `refusal`.
    void ExpectATestStartToStopOn(const std::string& refusal) {
        const std::size_t before = seen_.size();
        Operator({"windowfocus", "--sync", QString::number(Form1->Widget()->winId()), "sleep", "0.3", "key", "F3",
                  "sleep", "0.3"},
                 before + 2);
        ASSERT_EQ(seen_.size(), before + 2);
        EXPECT_EQ(seen_[before].text, "Start new test");
        EXPECT_EQ(seen_[before + 1].caption, "Test stopped");
        EXPECT_EQ(seen_[before + 1].text.rfind(refusal, 0), 0u) << seen_[before + 1].text;
    }

    std::vector<SeenBox> seen_;

private:
    static bool ABoxIsUp() {
        QWidget* modal = QApplication::activeModalWidget();
        return modal != nullptr && modal->isVisible();
    }
    // A box shown for the first time: read off the screen, then answered with Return.
    void ReadAndAnswerABox() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() || box->property("read").toBool()) return;
        box->setProperty("read", true);
        seen_.push_back({box->windowTitle().toStdString(), box->text().toStdString()});
        QProcess::startDetached("xdotool",
                                {"windowfocus", "--sync", QString::number(box->winId()), "sleep", "0.5", "key", "Return"});
    }

    QTimer watch_;
};

// The Hi Res. "Yellow" switch point holds a whole number: "2,5" is refused by the
// analog window's "Save settings" and by a test start, both naming the box.
TEST_F(SavedBoxesOnTheXServer, ASwitchPointThatIsNoWholeNumberIsRefusedWhereItIsSaved) {
    TForm8* analog = state::Window(Form8);
    ShowBeside(analog);
    const std::vector<std::uint8_t> before = Read(kAnalogSettingsFileName);
    TypeInto(analog->yellow_sw_edit, "2,5");
    ASSERT_EQ(analog->yellow_sw_edit->Text(), AnsiString("2,5"));
    Operator(ClickOn(analog->saveanasettingsbutton), 1);
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_EQ(seen_[0].caption, "File error");
    EXPECT_EQ(seen_[0].text,
              "Cannot save .ana file: Hi Res. \"Yellow\" switch point holds \"2,5\", which is no whole number");
    EXPECT_EQ(Read(kAnalogSettingsFileName), before) << "the refused save left the file as it was";

    analog->Hide();
    ExpectATestStartToStopOn("Hi Res. \"Yellow\" switch point holds \"2,5\", which is no whole number");
}

// A dial's "Min. Value" above its "Max. Value" is refused by the live-screen setup's
// "Save", naming the dial's boxes (not "Value out of range."). The live screen takes the
// dials' ranges from the settings in use, so the test start afterwards is not stopped by
// the boxes; a stored range it refuses names the dial too (the live screen's own tests).
TEST_F(SavedBoxesOnTheXServer, ADialWhoseMinIsAboveItsMaxIsRefusedWhereItIsSaved) {
    TForm13* setup = state::Window(Form13);
    ShowBeside(setup);
    const std::vector<std::uint8_t> before = Read(kDisplaySettingsFileName);
    TypeInto(setup->dials[0].max, "100");
    TypeInto(setup->dials[0].min, "120");
    Operator(ClickOn(setup->setup1024save), 1);
    const std::string refusal = "Dial 1 \"Min. Value\" holds 120, which lies above its \"Max. Value\" 100";
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_EQ(seen_[0].caption, "File error");
    EXPECT_EQ(seen_[0].text, "Cannot save ini file: " + refusal);
    EXPECT_EQ(Read(kDisplaySettingsFileName), before) << "the refused save left the file as it was";
}

}  // namespace
