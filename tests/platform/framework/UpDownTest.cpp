// The up-down: stepping within Min..Max by Increment, wrapping, OnChanging and
// OnClick, the associated edit (and the keys typed into it), loading.
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QTest>

#include "ControlTestSupport.h"
#include "platform/framework/Edit.h"
#include "platform/framework/UpDown.h"

namespace {

// Each test gets a fresh up-down on the form and a list of the OnClick calls it made, so a test
// can check both where the position ended and how many steps were announced.
class UpDownTest : public ShownForm {
protected:
    void SetUp() override {
        ShownForm::SetUp();
        updown = Place<TUpDown>(100, 10, 15, 21);
        // Position() is read while the handler runs, so an entry such as "next:5" after a start at
        // 4 also shows that the position has moved before OnClick is called.
        updown->OnClick = [this](TObject* sender, TUDBtnType button) {
            EXPECT_EQ(sender, updown);
            clicks.push_back(std::string(button == btNext ? "next:" : "prev:") + std::to_string(updown->Position()));
        };
        ShowForm();
    }

    // Clicks the arrow's own button widget, so each press goes through the same path as a user's
    // click, OnChanging and OnClick included.
    void Press(TUDBtnType button, int times = 1) {
        for (int i = 0; i < times; ++i) QTest::mouseClick(updown->ArrowButton(button), Qt::LeftButton);
    }

    TUpDown* updown = nullptr;
    std::vector<std::string> clicks;
};

struct StepCase {
    const char* name;
    int min, max, increment, start;
    bool wrap;
    TUDBtnType button;
    int presses;
    int expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of the struct's raw bytes.
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class UpDownSteps : public UpDownTest, public ::testing::WithParamInterface<StepCase> {};

// The range is set before the start position, because a position set in code is held to the range
// in force at that moment. OnClick is expected for every press, even one that leaves the position
// at its limit.
TEST_P(UpDownSteps, ArrowsStepThePositionWithinTheRange) {
    const StepCase& c = GetParam();
    updown->SetMin(c.min);
    updown->SetMax(c.max);
    updown->SetIncrement(c.increment);
    updown->SetWrap(c.wrap);
    updown->SetPosition(c.start);
    Press(c.button, c.presses);
    EXPECT_EQ(updown->Position(), c.expected);
    EXPECT_EQ(clicks.size(), static_cast<std::size_t>(c.presses));
}

// StopsAtMin goes 6, 2, then 1, since 2 - 4 falls below Min. WrapsPastMin goes from 3 to 800,
// landing on Max itself and not on a remainder. In BackwardsRange Min is above Max, and btNext
// still steps towards Max: 5, 3, 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpDownSteps,
    ::testing::Values(StepCase{"Up", 0, 10000, 100, 1000, false, btNext, 3, 1300},
                      StepCase{"Down", 0, 1000, 10, 100, false, btPrev, 2, 80},
                      StepCase{"StopsAtMax", 1, 10, 1, 9, false, btNext, 3, 10},
                      StepCase{"StopsAtMin", 1, 10, 4, 6, false, btPrev, 2, 1},
                      StepCase{"WrapsPastMax", 1, 10, 1, 10, true, btNext, 1, 1},
                      StepCase{"WrapsPastMin", 0, 800, 5, 3, true, btPrev, 1, 800},
                      StepCase{"BackwardsRange", 10, 0, 2, 5, false, btNext, 2, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpDownTest, PositionInCodeIsHeldInTheRangeAndRunsNoEvent) {
    updown->SetMax(10);
    updown->SetPosition(25);
    EXPECT_EQ(updown->Position(), 10);
    updown->SetPosition(-3);
    EXPECT_EQ(updown->Position(), 0);
    updown->SetPosition(7);
    // Narrowing the range moves a position already set: 7 becomes 5.
    updown->SetMax(5);
    EXPECT_EQ(updown->Position(), 5);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(UpDownTest, OnChangingCanRefuseAStep) {
    updown->SetPosition(4);
    int asked = 0;
    // The handler sees the position before the step: 4 allows the first press, 5 refuses the other
    // two. A refused step runs no OnClick, hence one entry for three questions.
    updown->OnChanging = [&](TObject*, bool& allow) {
        ++asked;
        allow = updown->Position() < 5;
    };
    Press(btNext, 3);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(updown->Position(), 5);
    EXPECT_EQ(clicks, std::vector<std::string>{"next:5"});
}

TEST_F(UpDownTest, TheAssociateShowsThePositionAndTypedNumbersCount) {
    auto* edit = Place<TEdit>(10, 40, 80, 21);
    updown->SetMax(10000);
    updown->SetIncrement(100);
    updown->SetPosition(1000);
    updown->SetAssociate(edit);
    EXPECT_EQ(edit->Text(), "1,000");
    // The up-down moves to the edit's right edge, 10 + 80 = 90, takes its top and height and keeps
    // its own width of 15.
    EXPECT_EQ(updown->BoundsRect(), Bounds(90, 40, 15, 21));
    updown->SetThousands(false);
    EXPECT_EQ(edit->Text(), "1000");
    edit->SetText("2500");
    EXPECT_EQ(updown->Position(), 2500);
    Press(btNext);
    EXPECT_EQ(edit->Text(), "2600");
    // Text that is no number leaves the last good position, 2600, to step from, so the press down
    // gives 2500.
    edit->SetText("not a number");
    Press(btPrev);
    EXPECT_EQ(updown->Position(), 2500);
    // The up and down keys in the edit step too.
    edit->SetFocus();
    QTest::keyClick(edit->Widget(), Qt::Key_Up);
    EXPECT_EQ(edit->Text(), "2600");
    updown->SetArrowKeys(false);
    QTest::keyClick(edit->Widget(), Qt::Key_Up);
    EXPECT_EQ(edit->Text(), "2600");
    // Deleting the edit must clear the link; the up-down then goes on alone from 2600.
    delete edit;
    EXPECT_EQ(updown->Associate(), nullptr);
    Press(btNext);
    EXPECT_EQ(updown->Position(), 2700);
}

TEST_F(UpDownTest, RangeAndPositionStoredWhileLoadingHoldInLoaded) {
    form->BeginLoading();
    auto* loading = new TUpDown(form.get());
    loading->SetParent(form.get());
    auto* edit = new TEdit(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(10, 100, 60, 21);
    loading->SetAssociate(edit);
    loading->SetPosition(1000);  // stored before Max, as a window's data holds them
    loading->SetMax(10000);
    loading->SetIncrement(100);
    // The position of 1000 survives although Max was stored after it, and the edit's text and the
    // up-down's place (10 + 60 = 70) are checked only once loading ends.
    form->EndLoading();
    EXPECT_EQ(loading->Position(), 1000);
    EXPECT_EQ(edit->Text(), "1,000");
    EXPECT_EQ(loading->Left(), 70);
}

TEST_F(UpDownTest, HorizontalArrowsPointLeftAndRight) {
    updown->SetOrientation(udHorizontal);
    updown->SetBounds(100, 10, 30, 15);
    const QAbstractButton* next = updown->ArrowButton(btNext);
    const QAbstractButton* prev = updown->ArrowButton(btPrev);
    EXPECT_GT(next->x(), prev->x());
    Press(btNext, 2);
    EXPECT_EQ(updown->Position(), 2);
}

}  // namespace
