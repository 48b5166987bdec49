// The main window's function keys: F6 and F7 open the race and the numerical table,
// F2, F3, F5, F8 and F9 run their actions once each, F4 and F10 to F12 do nothing.
#include <QTest>
#include <QWidget>

#include "StartupFixture.h"

using namespace apptest;

namespace {

void Press(Qt::Key key) { QTest::keyClick(Form1->Widget(), key); }

TEST_F(StartupTest, FunctionKeysReachTheirHandlers) {
    ConnectBench();
    CopyShippedDefaults();
    Start();
    Form1->Show();
    int graphPage = 0, startTest = 0, saveTestFile = 0, redraw = 0, print = 0;
    Form1->functionKeys.graphPage = [&] { ++graphPage; };
    Form1->functionKeys.startTest = [&] { ++startTest; };
    Form1->functionKeys.saveTestFile = [&] { ++saveTestFile; };
    Form1->functionKeys.redrawGraphs = [&] { ++redraw; };
    Form1->functionKeys.print = [&] { ++print; };

    fw::QueueAnswer(fw::BoxAnswer::Form(mrOk, {}, "Race"));
    Press(Qt::Key_F6);
    fw::QueueAnswer(fw::BoxAnswer::Form(mrOk, {}, "Numerical graph representation"));
    Press(Qt::Key_F7);
    for (Qt::Key key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F5, Qt::Key_F8, Qt::Key_F9}) Press(key);
    for (Qt::Key key : {Qt::Key_F4, Qt::Key_F10, Qt::Key_F11, Qt::Key_F12, Qt::Key_F1}) Press(key);

    EXPECT_EQ(graphPage, 1);
    EXPECT_EQ(startTest, 1);
    EXPECT_EQ(saveTestFile, 1);
    EXPECT_EQ(redraw, 1);
    EXPECT_EQ(print, 1);
    ASSERT_EQ(fw::ShownBoxes().size(), 2u);
    EXPECT_EQ(fw::ShownBoxes()[0].Kind, fw::BoxKind::Form);
    EXPECT_EQ(fw::ShownBoxes()[1].Caption, AnsiString("Numerical graph representation"));
    Form1->Hide();
}

}  // namespace

namespace {

// F5 is bound to the test-file save: it asks for the file's name.
TEST_F(StartupTest, F5AsksWhereToSaveTheTestFile) {
    ConnectBench();
    CopyShippedDefaults();
    Start();
    Form1->Show();
    fw::QueueAnswer(fw::BoxAnswer::Cancel(fw::BoxKind::SaveDialog));
    Press(Qt::Key_F5);
    ASSERT_EQ(fw::ShownBoxes().size(), 1u);
    EXPECT_EQ(fw::ShownBoxes()[0].Kind, fw::BoxKind::SaveDialog);
    Form1->Hide();
}

}  // namespace
