// The hyperlink, shadow, demo, shaped and animated buttons: their faces in each state
// (pixel probes), and presses, drags and keys driven through the window system.
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "GvTestSupport.h"
#include "gauges/GvAniButton.h"
#include "gauges/GvDemoButton.h"
#include "gauges/GvHyperButton.h"
#include "gauges/GvShadowButton.h"
#include "gauges/GvShapeBtn.h"
#include "gauges/GvUtils.h"
#include "platform/runtime/Streams.h"

using gvtest::Px;

namespace {

// Drives five button widgets the way a user would and checks the outcome by reading single pixels
// of the picture each button has drawn. The fixtures place a button on a shown form, attach a
// click counter and flush the pending paints, so a test starts from a settled face. Input then
// goes through Qt events or direct message handlers, and the tests compare the button's state, its
// click count and its drawing bitmap. Points sent to the form are offset by the button's position
// of 40, 40, while pixel probes are relative to the button itself.
constexpr TColor kBackground = clFuchsia;

// Counts the pixels of a colour in an area of a bitmap.
int CountOf(const TBitmap* bitmap, const TRect& area, TColor color) {
    // Right and Bottom are exclusive, so an empty area counts 0. The wanted colour goes through
    // ColorToRGB because a system colour constant would not equal the plain RGB value read from
    // the bitmap.
    int n = 0;
    for (int y = area.Top; y < area.Bottom; ++y)
        for (int x = area.Left; x < area.Right; ++x) n += Px(bitmap, x, y) == ColorToRGB(color);
    return n;
}

class Buttons : public gvtest::ShownForm {
protected:
    QWidget* F() const { return form->Widget(); }
    // A press at from, moves along the way, the release at the last point (form coordinates).
    void Drag(QWidget* w, std::vector<QPoint> path) {
        // The path must hold at least one point, since front and back are read unconditionally.
        // The loop also moves to the last point, so the button has seen the pointer arrive there
        // before the release.
        QTest::mousePress(w, Qt::LeftButton, {}, path.front());
        for (std::size_t i = 1; i < path.size(); ++i) QTest::mouseMove(w, path[i]);
        QTest::mouseRelease(w, Qt::LeftButton, {}, path.back());
    }
    // The handler keeps a reference to the counter, not a copy, so the counter must outlive the
    // button's use of it. The fixtures pass their own clicks member.
    TNotifyEvent Counter(int& clicks) {
        return [&clicks](TObject*) { ++clicks; };
    }
};

// --- Hyperlink button ---

class Hyper : public Buttons {
protected:
    void SetUp() override {
        Buttons::SetUp();
        // Placed at 40, 40, the button covers form points 40 to 139 across and 40 to 64 down. The
        // form point 60, 50 used below is therefore 20, 10 on the face, and 300, 300 is well
        // outside.
        button = Place<TGvHyperButton>(40, 40);  // 100 x 25
        button->SetCaption("&Offen");
        button->OnClick = Counter(clicks);
        form->Update();
    }
    const TBitmap* Face() const { return button->DrawingBitmap(); }
    TGvHyperButton* button = nullptr;
    int clicks = 0;
};

TEST_F(Hyper, LightsUpWhileHoveredAndSinksWhilePressed) {
    EXPECT_EQ(Px(Face(), 0, 0), ColorToRGB(clGray)) << "resting border";
    EXPECT_EQ(Px(Face(), 50, 3), ColorToRGB(clNavy)) << "resting face: the parent's colour";
    gvtest::PointerTo(F(), QPoint(60, 50));
    EXPECT_TRUE(button->MouseInControl());
    EXPECT_EQ(Px(Face(), 50, 3), ColorToRGB(button->ColorEnter()));
    EXPECT_EQ(Px(Face(), 0, 0), ColorToRGB(clWindow)) << "raised: light top-left";
    // The last pixel of a 100 x 25 face is 99, 24. Raised and sunken differ by swapping the light
    // and dark edges, so both opposite corners are probed in both states.
    EXPECT_EQ(Px(Face(), 99, 24), ColorToRGB(clBlack));
    QTest::mousePress(F(), Qt::LeftButton, {}, QPoint(60, 50));
    EXPECT_TRUE(button->Down());
    EXPECT_EQ(Px(Face(), 0, 0), ColorToRGB(clBlack)) << "sunken: dark top-left";
    EXPECT_EQ(Px(Face(), 99, 24), ColorToRGB(clWindow));
    QTest::mouseRelease(F(), Qt::LeftButton, {}, QPoint(60, 50));
    EXPECT_EQ(clicks, 1);
    gvtest::PointerTo(F(), QPoint(300, 300));
    EXPECT_FALSE(button->MouseInControl());
    EXPECT_EQ(Px(Face(), 50, 3), ColorToRGB(clNavy));
}

TEST_F(Hyper, ClicksOnlyForAPressReleasedOverIt) {
    // Only the release point decides: this path ends outside and gives no click, while the next
    // one leaves the button too but ends at 70, 52, inside it, and does click.
    Drag(F(), {QPoint(60, 50), QPoint(300, 50), QPoint(300, 300)});
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->Down());
    Drag(F(), {QPoint(60, 50), QPoint(300, 50), QPoint(70, 52)});
    EXPECT_EQ(clicks, 1) << "dragged out and back in";
    // The ampersand in the caption makes O the accelerator. The matching character is reported as
    // handled and clicks, taking the count from 1 to 2, while x is refused and adds nothing.
    EXPECT_TRUE(button->CMDialogChar('o'));
    EXPECT_FALSE(button->CMDialogChar('x'));
    EXPECT_EQ(clicks, 2);
}

TEST_F(Hyper, ADisabledButtonStillLightsUpWithItsCaptionInDisabledText) {
    button->SetEnabled(false);
    button->SetDisabledText(clRed);
    gvtest::PointerTo(F(), QPoint(60, 50));
    EXPECT_EQ(Px(Face(), 50, 3), ColorToRGB(button->ColorEnter()));
    // A loose lower bound is used because the exact number of text pixels depends on the font and
    // its rendering.
    EXPECT_GT(CountOf(Face(), button->TextBounds(), clRed), 10);
    EXPECT_FALSE(button->CMDialogChar('o'));
    // The pointer is still over the button here, so the setter itself has to redraw the face; no
    // mouse move follows to trigger it.
    button->SetDisabledAnimate(false);
    EXPECT_EQ(Px(Face(), 50, 3), ColorToRGB(clNavy)) << "no longer lights up";
    EXPECT_EQ(clicks, 0);
}

// --- Shadow button ---

class Shadow : public Buttons {
protected:
    void SetUp() override {
        Buttons::SetUp();
        button = Place<TGvShadowButton>(40, 40);  // 110 x 30, depth 4, pen 1
        button->SetStyle(ssRectangle);
        button->SetShadowColor(clGreen);
        button->SetCaption("&Schatten");
        button->OnClick = Counter(clicks);
        form->Update();
    }
    const TBitmap* Face() const { return button->DrawingBitmap(); }
    TGvShadowButton* button = nullptr;
    int clicks = 0;
};

// One shadow direction with its expected geometry, in button coordinates. The resting face is the
// 110 x 30 button less the depth of 4 on the shadow's side and less the pen of 1 all round: for
// bottom right that gives 1 to 105 across and 1 to 25 down.
struct ShadowCase {
    const char* name;
    TGvShadowDirection direction;
    TPoint shadowOnly;  // a point of the shadow the face leaves free
    TPoint faceOnly;    // a point of the face away from the shadow
    TRect face;
};
void PrintTo(const ShadowCase& c, std::ostream* os) { *os << c.name; }

class ShadowDirections : public Shadow, public ::testing::WithParamInterface<ShadowCase> {};

TEST_P(ShadowDirections, TheShadowFallsTowardItsCornerAndPressingMovesTheFaceThere) {
    const ShadowCase& c = GetParam();
    button->SetDirection(c.direction);
    EXPECT_EQ(button->FaceRect(), c.face);
    EXPECT_EQ(Px(Face(), c.shadowOnly.x, c.shadowOnly.y), ColorToRGB(clGreen));
    EXPECT_EQ(Px(Face(), c.faceOnly.x, c.faceOnly.y), ColorToRGB(clBlack));
    // The middle of the button lies on the face in all four directions, both at rest and after the
    // shift, so the press and the release both hit it.
    const QPoint centre(40 + 55, 40 + 15);
    QTest::mousePress(F(), Qt::LeftButton, {}, centre);
    // A face starting at 1 has its shadow on the far side and moves by +2, one starting at 5 moves
    // by -2. With the depth of 4 each of the four cases ends at the same pressed rectangle: 1, 5,
    // 105, 29 becomes 3, 3, 107, 27, and so does 5, 5, 109, 29.
    const int dx = c.face.Left == 1 ? 2 : -2, dy = c.face.Top == 1 ? 2 : -2;
    EXPECT_EQ(button->FaceRect(), gv::detail::MovedRect(c.face, dx, dy));
    QTest::mouseRelease(F(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(button->FaceRect(), c.face);
    EXPECT_EQ(clicks, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Corners, ShadowDirections,
    ::testing::Values(ShadowCase{"BottomRight", sdBottomRight, {107, 27}, {3, 3}, {1, 1, 105, 25}},
                      ShadowCase{"TopLeft", sdTopLeft, {2, 2}, {106, 26}, {5, 5, 109, 29}},
                      ShadowCase{"TopRight", sdTopRight, {107, 2}, {3, 26}, {1, 5, 105, 29}},
                      ShadowCase{"BottomLeft", sdBottomLeft, {2, 27}, {106, 3}, {5, 1, 109, 25}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Shadow, DepthAboveTwoOnlyAndNoClickOffTheFace) {
    // A depth of 2 is refused and the old value of 4 stays, rather than being clamped to the
    // smallest allowed one; 3 is the first value accepted.
    button->SetDepth(2);
    EXPECT_EQ(button->Depth(), 4);
    button->SetDepth(3);
    EXPECT_EQ(button->Depth(), 3);
    Drag(F(), {QPoint(60, 50), QPoint(60, 120), QPoint(60, 130)});
    EXPECT_FALSE(button->Down()) << "rose when dragged off";
    EXPECT_EQ(clicks, 0);
    QTest::mouseClick(F(), Qt::LeftButton, {}, QPoint(40 + 108, 40 + 28));  // the shadow, not the face
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(button->CMDialogChar('s'));
    EXPECT_EQ(clicks, 1);
}

// --- Demo button ---

class Demo : public Buttons {
protected:
    void SetUp() override {
        Buttons::SetUp();
        button = Place<TGvDemoButton>(40, 40);  // 150 x 25, outline 1, bevel 2
        button->SetCaption("&Demo");
        button->SetTabStop(true);
        button->OnClick = Counter(clicks);
        form->Update();
    }
    // This button has a window of its own, unlike the ones driven through the form, so points sent
    // to it are relative to the button and need no offset of 40.
    QWidget* W() const { return button->Widget(); }
    const TBitmap* Face() const { return button->DrawingBitmap(); }
    void Hover(bool in) {
        // Sends the enter or leave event straight to the widget, so hovering does not depend on
        // where the real pointer is. sendEvent delivers before it returns, which lets the event
        // live on the stack and the face be probed right after.
        QEvent e(in ? QEvent::Enter : QEvent::Leave);
        QApplication::sendEvent(W(), &e);
    }
    TGvDemoButton* button = nullptr;
    int clicks = 0;
};

TEST_F(Demo, AFlatButtonShowsItsBevelOnlyWhenHoveredAndSunkenWhenPressed) {
    // With an outline of 1, pixel 1, 1 is the top-left corner of the bevel, and 0, 0 belongs to
    // the outline, which turns blue once the button has the focus.
    EXPECT_EQ(Px(Face(), 1, 1), ColorToRGB(clBtnHighlight)) << "raised";
    button->SetFlat(true);
    EXPECT_EQ(Px(Face(), 1, 1), ColorToRGB(clBtnFace)) << "flat: no bevel";
    Hover(true);
    EXPECT_EQ(Px(Face(), 1, 1), ColorToRGB(clBtnHighlight));
    QTest::mousePress(W(), Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(Px(Face(), 1, 1), ColorToRGB(clBtnShadow)) << "sunken";
    EXPECT_EQ(Px(Face(), 0, 0), ColorToRGB(clBlue)) << "the press took the focus";
    QTest::mouseRelease(W(), Qt::LeftButton, {}, QPoint(20, 10));
    Hover(false);
    EXPECT_EQ(Px(Face(), 1, 1), ColorToRGB(clBtnFace));
    EXPECT_EQ(clicks, 1);
}

TEST_F(Demo, TheHoverFontIsUsedOverTheButton) {
    button->FontEnter()->SetColor(clRed);
    button->FontLeave()->SetColor(clBlack);
    // The 150 x 25 face less 4 pixels on each side, which leaves out the outline of 1 and the
    // bevel of 2, so that only the caption area is counted.
    const TRect inner = Rect(4, 4, 146, 21);
    EXPECT_EQ(CountOf(Face(), inner, clRed), 0);
    Hover(true);
    EXPECT_GT(CountOf(Face(), inner, clRed), 10);
}

TEST_F(Demo, SpaceClicksOnceWithoutRepeatAndADragOutDoesNot) {
    button->SetFocus();
    QTest::keyPress(W(), Qt::Key_Space);
    EXPECT_TRUE(button->Down());
    // Two presses and a single release must still add up to one click.
    QTest::keyPress(W(), Qt::Key_Space, {}, -1);  // auto-repeat of the held key
    QTest::keyRelease(W(), Qt::Key_Space);
    EXPECT_EQ(clicks, 1);
    Drag(W(), {QPoint(20, 10), QPoint(20, 60), QPoint(-30, 60)});
    EXPECT_EQ(clicks, 1);
    Drag(W(), {QPoint(20, 10), QPoint(20, 60), QPoint(30, 12)});
    EXPECT_EQ(clicks, 2) << "dragged out and back";
    EXPECT_TRUE(button->CMDialogChar('d'));
    EXPECT_EQ(clicks, 3);
}

// --- Shaped button ---

// A w x h shape: a red ellipse on fuchsia (the transparent colour, bottom-left).
std::unique_ptr<TBitmap> EllipseShape(int w, int h) {
    auto shape = gvtest::Filled(w, h, kBackground);
    shape->Canvas()->Brush()->SetColor(clRed);
    shape->Canvas()->Pen()->SetColor(clRed);
    // Keeping the ellipse 2 pixels away from the edges matters because the bevel adds two
    // one-pixel rings around the shape, which would otherwise be cut off.
    shape->Canvas()->Ellipse(2, 2, w - 2, h - 2);  // room for the bevel
    return shape;
}

TEST(GvShapeBevel, TwoRingsFollowTheOutlineLitFromTheTopLeft) {
    auto square = gvtest::Filled(10, 10, kBackground);
    square->Canvas()->Brush()->SetColor(clRed);
    // The square fills pixels 2 to 7, so ring 1 lies at 1 and 8 and ring 2 at 0 and 9. Pressing
    // swaps highlight and shadow on ring 1, while on ring 2 only the right and bottom change, from
    // black to the background.
    square->Canvas()->FillRect(Rect(2, 2, 8, 8));
    TBitmap up, down;
    TGvShapeBtn::Create3DBitmap(square.get(), false, &up);
    TGvShapeBtn::Create3DBitmap(square.get(), true, &down);
    struct Probe {
        const char* where;
        int x, y;
        TColor up, down;
    } probes[] = {
        {"inside", 5, 5, clRed, clRed},
        {"ring 1 right", 8, 5, clBtnShadow, clBtnHighlight},
        {"ring 1 bottom", 5, 8, clBtnShadow, clBtnHighlight},
        {"ring 1 left", 1, 5, clBtnHighlight, clBtnShadow},
        {"ring 1 top", 5, 1, clBtnHighlight, clBtnShadow},
        {"ring 1 top-right corner", 8, 1, clBtnShadow, clBtnHighlight},
        {"ring 2 right", 9, 5, clBlack, kBackground},
        {"ring 2 bottom", 5, 9, clBlack, kBackground},
        {"ring 2 left", 0, 5, clBlack, clBlack},
        {"ring 2 top", 5, 0, clBlack, clBlack},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.where);
        EXPECT_EQ(Px(&up, p.x, p.y), ColorToRGB(p.up));
        EXPECT_EQ(Px(&down, p.x, p.y), ColorToRGB(p.down));
    }
}

class Shape : public Buttons {
protected:
    void SetUp() override {
        Buttons::SetUp();
        button = Place<TGvShapeBtn>(40, 40);
        button->SetColor(kBackground);
        // The temporary shape is destroyed at the end of this statement, so the button must not go
        // on referring to it.
        button->SetBitmap(EllipseShape(64, 40).get());
        button->OnClick = Counter(clicks);
        form->Update();
    }
    const TBitmap* Face() const { return button->DrawingBitmap(); }
    TGvShapeBtn* button = nullptr;
    int clicks = 0;
};

TEST_F(Shape, TakesTheShapesSizeAndKeepsIt) {
    EXPECT_EQ(button->Width(), 64);
    EXPECT_EQ(button->Height(), 40);
    // The new position is accepted but the requested 100 x 100 is not: the size stays that of the
    // 64 x 40 shape.
    button->SetBounds(10, 20, 100, 100);
    EXPECT_EQ(button->Width(), 64);
    EXPECT_EQ(button->Height(), 40);
    EXPECT_EQ(button->Left(), 10);
}

TEST_F(Shape, OutsideTheShapeShowsColourOrWhenTransparentTheParent) {
    EXPECT_EQ(Px(Face(), 1, 1), ColorToRGB(kBackground));
    button->SetTransparent(true);
    EXPECT_EQ(Px(Face(), 1, 1), ColorToRGB(clNavy));
    EXPECT_EQ(Px(Face(), 32, 20), ColorToRGB(clRed));
}

TEST_F(Shape, OnlyTheShapeTakesPressesAndADragOffItRaisesItWithoutAClick) {
    QTest::mouseClick(F(), Qt::LeftButton, {}, QPoint(40 + 1, 40 + 1));  // transparent corner
    EXPECT_EQ(clicks, 0);
    const QPoint centre(40 + 32, 40 + 20);
    EXPECT_EQ(Px(Face(), 32, 20), ColorToRGB(clRed));
    EXPECT_EQ(Px(Face(), 1, 20), ColorToRGB(clBtnHighlight)) << "raised: lit on the left";
    QTest::mousePress(F(), Qt::LeftButton, {}, centre);
    EXPECT_TRUE(button->Down());
    // Down: the sunken image, one pixel to the right and down.
    EXPECT_EQ(Px(Face(), 2, 21), ColorToRGB(clBtnShadow));
    // This point is still inside the button's rectangle but off the ellipse, so it is the shape,
    // not the bounds, that decides whether the button rises.
    QTest::mouseMove(F(), QPoint(40 + 1, 40 + 1));
    EXPECT_FALSE(button->Down());
    QTest::mouseRelease(F(), Qt::LeftButton, {}, QPoint(40 + 1, 40 + 1));
    EXPECT_EQ(clicks, 0);
    QTest::mouseClick(F(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Shape, TheBevelledImagesSurviveTheFormStorageAndARebuild) {
    TMemoryStream stream;
    button->WriteBitmapData(&stream);
    // Writing leaves the position at the end of the data; without rewinding, the second button
    // would have nothing to read.
    stream.SetPosition(0);
    TGvShapeBtn loaded(nullptr);
    loaded.ReadBitmapData(&stream);
    // Compares up with up and down with down, sampling every third pixel along row 20, which
    // crosses the middle of the ellipse and both of its side edges.
    for (auto [mine, theirs] : {std::pair{button->BitmapUp(), loaded.BitmapUp()}, {button->BitmapDown(), loaded.BitmapDown()}}) {
        ASSERT_EQ(theirs->Width(), 64);
        for (int x = 0; x < 64; x += 3) EXPECT_EQ(Px(theirs, x, 20), Px(mine, x, 20)) << x;
    }
    const TColor edge = Px(button->BitmapUp(), 0, 20);
    // Spoils one bevel pixel on purpose. The bevel uses system colours, so a system colour change
    // must build the images again, and the original edge colour returning proves that it did.
    button->BitmapUp()->Canvas()->SetPixels(0, 20, clLime);
    button->CMSysColorChange();
    EXPECT_EQ(Px(button->BitmapUp(), 0, 20), edge) << "rebuilt";
}

// --- Animated button ---

constexpr TColor kFrames[] = {clRed, clGreen, clBlue, clYellow};

// A strip of four 30 x 20 frames, and a mask whose left half is the button.
class Ani : public Buttons {
protected:
    void SetUp() override {
        Buttons::SetUp();
        list = new TGvBitmapList(form.get());
        // Each frame is one plain colour, so a single pixel tells which frame is shown. The strip
        // and the mask are freed when SetUp ends, so the list must hold pictures of its own after
        // Add.
        auto strip = gvtest::Filled(120, 20, clWhite);
        for (int i = 0; i < 4; ++i) {
            strip->Canvas()->Brush()->SetColor(kFrames[i]);
            strip->Canvas()->FillRect(Bounds(i * 30, 0, 30, 20));
        }
        list->Bitmaps()->Add(strip.get());
        auto mask = gvtest::Filled(30, 20, clWhite);
        mask->Canvas()->Brush()->SetColor(clBlack);
        mask->Canvas()->FillRect(Rect(0, 0, 15, 20));
        list->Bitmaps()->Add(mask.get());
        button = Place<TGvAniButton>(40, 40);
        button->SetThreaded(false);
        button->SetInterval(100000);  // the tests below step the frames themselves
        button->SetAutoSize(true);
        button->SetBitmapList(list);
        button->SetBitmapIndex(0);
        button->SetImageCount(4);
        button->OnClick = Counter(clicks);
        form->Update();
    }
    TColor Shown() const { return Px(button->DrawingBitmap(), 15, 10); }
    // Frames shown after each tick until the animation stops.
    std::vector<int> Run() {
        std::vector<int> frames;
        // The limit of 20 ticks keeps an animation that fails to stop from hanging the test. The
        // tick that ends the animation is recorded too, which is why the expected sequences repeat
        // their last frame.
        for (int i = 0; i < 20 && button->Animating(); ++i) {
            button->TimerEvent(nullptr);
            frames.push_back(button->FrameIndex());
        }
        return frames;
    }
    TGvBitmapList* list = nullptr;
    TGvAniButton* button = nullptr;
    int clicks = 0;
};

TEST_F(Ani, FramesFollowTheStripAndAutoSize) {
    EXPECT_EQ(button->FrameWidth(), 30);
    EXPECT_EQ(button->Width(), 30);
    EXPECT_EQ(button->Height(), 20);
    EXPECT_EQ(Shown(), ColorToRGB(clRed));
    // The list holds only bitmaps 0 and 1, so index 5 is out of range and must give a cleared face
    // instead of an error or the old frame.
    button->SetBitmapIndex(5);
    EXPECT_EQ(Shown(), ColorToRGB(clBtnFace)) << "no such bitmap: cleared";
    button->SetBitmapIndex(0);
    button->SetImageCount(0);
    EXPECT_EQ(Shown(), ColorToRGB(clBtnFace)) << "no frames: cleared";
}

TEST_F(Ani, APushClickRunsForwardAndBackAndStopsOneTickAfterFrameZero) {
    QTest::mousePress(F(), Qt::LeftButton, {}, QPoint(45, 50));
    EXPECT_TRUE(button->Animating());
    EXPECT_EQ(clicks, 0);
    QTest::mouseRelease(F(), Qt::LeftButton, {}, QPoint(300, 300));
    EXPECT_EQ(clicks, 1) << "at the release, wherever it is";
    std::vector<int> seen;
    // The first three ticks are stepped by hand to check the picture as well as the index. Run
    // then adds 2, 1, 0 and the stopping tick's second 0.
    for (int i = 0; i < 3; ++i) {
        button->TimerEvent(nullptr);
        seen.push_back(button->FrameIndex());
        EXPECT_EQ(Shown(), ColorToRGB(kFrames[button->FrameIndex()]));
    }
    for (int f : Run()) seen.push_back(f);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 2, 1, 0, 0}));
    EXPECT_FALSE(button->Down());
}

TEST_F(Ani, ASwitchStaysDownUntilTheNextClick) {
    button->SetSwitchStyle(true);
    QTest::mouseClick(F(), Qt::LeftButton, {}, QPoint(45, 50));
    // A switch stops at the last frame instead of running back. The next click starts from there,
    // so its sequence begins at 2.
    EXPECT_EQ(Run(), (std::vector<int>{1, 2, 3, 3}));
    EXPECT_TRUE(button->Down());
    EXPECT_EQ(Shown(), ColorToRGB(clYellow));
    QTest::mouseClick(F(), Qt::LeftButton, {}, QPoint(45, 50));
    EXPECT_EQ(Run(), (std::vector<int>{2, 1, 0, 0}));
    EXPECT_FALSE(button->Down());
    EXPECT_EQ(clicks, 2);
}

TEST_F(Ani, DownIsForSwitchesOnly) {
    button->SetDown(true);
    EXPECT_FALSE(button->Down());
    button->SetSwitchStyle(true);
    // Setting the state from code goes straight to the last frame, yellow, with no ticks in
    // between.
    button->SetDown(true);
    EXPECT_TRUE(button->Down());
    EXPECT_EQ(Shown(), ColorToRGB(clYellow));
    button->SetSwitchStyle(false);
    EXPECT_FALSE(button->Down()) << "leaving switch style raises it";
}

TEST_F(Ani, TheMaskDecidesWhatIsTheButtonAndTheListMayGoFirst) {
    button->SetMaskIndex(1);
    // The mask is black for columns 0 to 14 and white from 15 on. Column 20 is therefore not part
    // of the button although it lies inside its bounds, while column 5 is.
    QTest::mouseClick(F(), Qt::LeftButton, {}, QPoint(40 + 20, 50));  // white half of the mask
    EXPECT_FALSE(button->Animating());
    EXPECT_EQ(clicks, 0);
    QTest::mouseClick(F(), Qt::LeftButton, {}, QPoint(40 + 5, 50));
    EXPECT_TRUE(button->Animating());
    EXPECT_EQ(clicks, 1);
    // The list is freed while the animation is still running. The button must drop its pointer and
    // clear its face, since it outlives the list and will still be painted.
    delete list;
    EXPECT_EQ(button->BitmapList(), nullptr);
    EXPECT_EQ(Shown(), ColorToRGB(clBtnFace));
}

}  // namespace
