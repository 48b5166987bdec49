// The Weather page's "Calculator": the pocket calculator opens modally from the button,
// keeps its value and memory from one use to the next, and Cancel takes nothing back.
#include <QTest>

#include "StartupFixture.h"
#include "app/MainWindow.h"
#include "platform/framework/Button.h"
#include "platform/framework/ModalAnswers.h"
#include "widgets/Calculator.h"

using namespace apptest;

namespace calculator_button_test {

TEST_F(StartupTest, CalculatorButtonOpensThePocketCalculator) {
    ConnectBench();
    CopyShippedDefaults();
    Start();
    Form1->Show();
    TUxCalculator* calculator = Form1->UxCalculator1;
    ASSERT_NE(calculator, nullptr);
    EXPECT_EQ(calculator->Name(), AnsiString("UxCalculator1"));
    fw::QueueAnswer(fw::BoxAnswer::Form(mrNone, [](TCustomForm* form) {
        auto* dialog = dynamic_cast<TUxCalculatorForm*>(form);
        ASSERT_NE(dialog, nullptr);
        QTest::keyClicks(form->Widget(), "6*7=");
        dialog->CalcPanel()->Engine().ButtonAction(ux::cbMS);
        dialog->CalcPanel()->Engine().ButtonAction(ux::cbOk);
    }, "Calculator"));
    QTest::mouseClick(Form1->calculator_button->Widget(), Qt::LeftButton);
    EXPECT_EQ(calculator->Value(), 42.0);
    EXPECT_EQ(calculator->Memory(), 42.0);
    // The next use starts from them; Cancel leaves them.
    fw::QueueAnswer(fw::BoxAnswer::Form(mrNone, [](TCustomForm* form) {
        auto* dialog = dynamic_cast<TUxCalculatorForm*>(form);
        EXPECT_EQ(dialog->DisplayLabel()->Caption(), AnsiString("42"));
        EXPECT_EQ(dialog->CalcPanel()->MemoryLabel()->Caption(), AnsiString("M"));
        QTest::keyClicks(form->Widget(), "1+1=");
        dialog->CalcPanel()->Engine().ButtonAction(ux::cbCancel);
    }, "Calculator"));
    QTest::mouseClick(Form1->calculator_button->Widget(), Qt::LeftButton);
    EXPECT_EQ(calculator->Value(), 42.0);
    EXPECT_TRUE(Form1->Showing()) << "the main window goes on after the dialog";
    Form1->Hide();
}

}  // namespace calculator_button_test
