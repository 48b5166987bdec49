// The race as the operator runs it after a main test: F2 evaluates the chosen runs,
// F6 shows the start picture (four bikes at the middle of the road) with the proposed
// end speed, "Start race" replays the runs from the start speed until one reaches the
// end speed. The picture on the window shows each racing bike in its lane at its place
// around the middle of the field; a run that never reaches the start speed stays out.
#include <QTest>
#include <QImage>
#include <QWidget>

#include <cmath>
#include <cstdlib>
#include <functional>

#include "StartupFixture.h"
#include "evaluation/EvaluationState.h"
#include "evaluation/RacePictures.h"
#include "evaluation/RaceWindow.h"
#include "platform/framework/Button.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/Edit.h"
#include "platform/framework/Image.h"
#include "platform/framework/PaintBox.h"
#include "platform/framework/RadioGroup.h"
#include "platform/graphics/Canvas.h"
#include "platform/runtime/Format.h"
#include "state/Settings.h"
#include "state/SharedBuffers.h"

using namespace apptest;

namespace {

constexpr TColor kBikeColors[4] = {0x0000FF, 0xFFFF00, 0x00FF00, 0xFF00FF};
constexpr int kBikeRows[4] = {0, 53, 105, 162};

class RaceWindowTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        StartProgram();
        RunMainTest();
    }
    void TearDown() override {
        if (Form1 != nullptr) Form1->Hide();
        StartupTest::TearDown();
    }
    static void PressF2() { QTest::keyClick(Form1->Widget(), Qt::Key_F2); }
    // F6, then `work` in the window, then "Close".
    static void InRace(std::function<void(TForm4*)> work) {
        InModalWindow<TForm4>(Qt::Key_F6, "Race", work, [](TForm4* w) { return w->closeform4; });
    }
    // The leftmost column of a colour in a lane of the race picture, or -1.
    static int BikeLeft(TForm4* w, int slot) {
        TCanvas* canvas = w->racebox1->Canvas();
        for (int x = 0; x < 780; ++x)
            for (int y = kBikeRows[slot]; y < kBikeRows[slot] + 50; ++y)
                if (canvas->Pixels(x, y) == kBikeColors[slot]) return x;
        return -1;
    }
    // Where the bike picture's own leftmost body pixel lies.
    static int BodyOffset(TForm4* w, int slot) {
        TImage* bikes[4] = {w->bike1, w->bike2, w->bike3, w->bike4};
        for (int x = 0; x < 73; ++x)
            for (int y = 0; y < 50; ++y)
                if (bikes[slot]->Canvas()->Pixels(x, y) == kBikeColors[slot]) return x;
        return -1;
    }
    static bool HasText(TPaintBox* box, int slot) {
        for (int x = 0; x < 40; ++x)
            for (int y = 20 * slot; y < 20 * slot + 16; ++y)
                if (box->Canvas()->Pixels(x, y) == clBlack) return true;
        return false;
    }
};

TEST_F(RaceWindowTest, StartPictureShowsFourBikesAtTheMiddleAndProposesTheEndSpeed) {
    // By default every slot shows its run 1: the empty sessions 2 to 4 are evaluated
    // too but hold no run, so the end speed comes from session 1's run, as it does
    // when only session 1 has a run chosen.
    PressF2();
    ASSERT_EQ(slot_evaluated[3], 1);
    ASSERT_GT(std::atoi(max_speed_text[0]), 100);
    const AnsiString proposed = AnsiString::Format("%i", std::atoi(max_speed_text[0]) / 5 * 5);
    InRace([&proposed](TForm4* w) {
        EXPECT_EQ(w->raceslut->Text(), proposed);
        QTest::mouseClick(w->startracebutton->Widget(), Qt::LeftButton);
        EXPECT_GT(w->Replay().Lane(0).distance, 10.0) << "the race runs up to the proposed end speed";
    });
    for (TRadioGroup* group : {Form1->test2group, Form1->test3group, Form1->test4group}) group->SetItemIndex(-1);
    PressF2();
    ASSERT_EQ(slot_evaluated[0], 1);
    InRace([&proposed](TForm4* w) {
        EXPECT_EQ(w->raceslut->Text(), proposed);
        EXPECT_EQ(w->racestart->Text(), AnsiString("100"));
        for (int s = 0; s < 4; ++s) EXPECT_EQ(BikeLeft(w, s), 350 + BodyOffset(w, s)) << "slot " << s;
        // Masked: the road shows around the bike (no black box).
        EXPECT_NE(w->racebox1->Canvas()->Pixels(352, 2), clBlack);
    });
}

TEST_F(RaceWindowTest, RunsRaceFromTheStartSpeedToTheEndSpeedAndASlowRunStaysOut) {
    // Slot 0's test into slots 1 and 2; slot 2 races run 2, slot 1 gets a slow run.
    Form1->copy12->SetChecked(true);
    Form1->copy13->SetChecked(true);
    Form1->test2group->SetItemIndex(0);
    Form1->test3group->SetItemIndex(1);
    PressF2();
    for (int i = 0; i < state::kRunSamples; ++i) slot_speed_counts[1][i] *= 3;  // a third of the speed
    PressF2();
    ASSERT_EQ(slot_evaluated[0] + slot_evaluated[1] + slot_evaluated[2], 3);
    ASSERT_LT(std::atof(max_speed_text[1]), 90.0) << "slot 1 never reaches 100 km/h";
    ASSERT_GT(std::atof(max_speed_text[0]), 160.0);
    InRace([](TForm4* w) {
        w->racestart->SetText("100");
        w->raceslut->SetText("150");
        QTest::mouseClick(w->startracebutton->Widget(), Qt::LeftButton);
        QTest::qWait(100);  // the window's events after the race: the last frame stays
        const evaluation::RaceReplay& race = w->Replay();
        EXPECT_TRUE(race.Lane(0).racing);
        EXPECT_FALSE(race.Lane(1).racing) << "left out: it never reaches the start speed";
        EXPECT_TRUE(race.Lane(2).racing);
        EXPECT_FALSE(race.Lane(3).racing);
        // The race went from 100 to 150 km/h: some seconds of race, ended by the end speed.
        EXPECT_GT(race.Clock(), 1.0);
        EXPECT_TRUE(race.CurrentSpeed(0) >= 150.0f || race.CurrentSpeed(2) >= 150.0f);
        EXPECT_LT(std::min(race.CurrentSpeed(0), race.CurrentSpeed(2)), 170.0f);
        EXPECT_GT(race.Lane(0).distance, 10.0);
        // The last frame shows both bikes where the frame before put them, around the
        // middle of the field, and no bike in lane 1 or 3.
        const int x0 = race.Lane(0).x, x2 = race.Lane(2).x;
        const double middle = (race.Lane(0).distance + race.Lane(2).distance) / 2;
        EXPECT_NEAR(x0, 350 + (race.Lane(0).distance - middle) * 29, 0.1577 * 29 * 8 + 1);
        EXPECT_NEAR(x0 + x2, 700, 1);
        EXPECT_NEAR(BikeLeft(w, 0) - BodyOffset(w, 0), x0, 0.1577 * 29 * 8 + 1);
        EXPECT_NEAR(BikeLeft(w, 2) - BodyOffset(w, 2), x2, 0.1577 * 29 * 8 + 1);
        EXPECT_EQ(BikeLeft(w, 1), -1);
        EXPECT_EQ(BikeLeft(w, 3), -1);
        EXPECT_TRUE(HasText(w->k0, 0));
        EXPECT_TRUE(HasText(w->m0, 2));
        EXPECT_FALSE(HasText(w->k0, 1));
        // The numbers stand on the window's own colour.
        for (TPaintBox* box : {w->m0, w->k0}) EXPECT_EQ(box->Canvas()->Pixels(58, 2), ColorToRGB(w->Color())) << box->Name().c_str();
    });
}

TEST_F(RaceWindowTest, WithoutAnEvaluatedSlotStartRaceDoesNothing) {
    for (int s = 0; s < 4; ++s) slot_evaluated[s] = 0;
    InRace([](TForm4* w) {
        EXPECT_EQ(w->raceslut->Text(), AnsiString("0"));
        QTest::mouseClick(w->startracebutton->Widget(), Qt::LeftButton);
        EXPECT_FALSE(w->Replay().AnyRacing());
        EXPECT_EQ(w->Replay().Clock(), 0.0);
    });
}

TEST(RacePictures, EachBikesMaskIsBlackExactlyWhereItsPictureIsNotBlack) {
    QImage image(146, 50, QImage::Format_RGB32);
    TCanvas canvas(&image);
    evaluation::DrawBikeAndMask(canvas, 0x00FF00);
    int body = 0, outside = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 73; ++x) {
            const TColor picture = canvas.Pixels(x, y), mask = canvas.Pixels(73 + x, y);
            ASSERT_TRUE(mask == clBlack || mask == clWhite) << x << "," << y;
            if (mask == clWhite) {
                EXPECT_EQ(picture, clBlack) << "the picture adds nothing outside its mask at " << x << "," << y;
            }
            body += picture == 0x00FF00;
            outside += mask == clWhite;
        }
    EXPECT_GT(body, 300);
    EXPECT_GT(outside, 73 * 50 / 2);
}

}  // namespace
