// Controls without a window paint on their parent's surface: their canvas has its
// origin at the control and is clipped to it, they stack in z-order, and they get
// the mouse through the parent.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QEnterEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "ScreenGrab.h"
#include "platform/framework/Flush.h"
#include "platform/framework/Forms.h"
#include "platform/framework/Image.h"
#include "platform/framework/PaintBox.h"
#include "platform/framework/Shape.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Picture.h"

namespace {

class OnSurface : public ::testing::Test {
protected:
    // The box covers the columns 50 to 149 and the rows 40 to 119 of the form's surface, and the
    // pixel checks in the tests rest on these numbers. The form is not shown here, so a test can
    // add controls and handlers first.
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        form->SetBorderStyle(bsNone);
        form->SetBounds(100, 100, 300, 200);
        form->SetColor(clWhite);
        box = new TPaintBox(form.get());
        box->SetParent(form.get());
        box->SetBounds(50, 40, 100, 80);
    }
    // Reads the form's drawing surface in memory, in the form's client coordinates, not the
    // screen.
    QRgb SurfacePixel(int x, int y) { return form->Canvas()->Image()->pixel(x, y); }

    std::unique_ptr<TForm> form;
    // Owned by the form and destroyed with it, so there is nothing to delete.
    TPaintBox* box = nullptr;
};

TEST_F(OnSurface, APaintBoxCanvasDrawsInItsOwnCoordinatesAndStaysInsideIt) {
    form->Show();
    box->Canvas()->Brush()->SetColor(clRed);
    // Far larger than the box on each side, so only clipping can keep the red inside. The checks
    // take the first and last pixel of the box and its neighbours just outside.
    box->Canvas()->FillRect(Rect(-20, -20, 500, 500));
    EXPECT_EQ(SurfacePixel(50, 40), Rgb(clRed));
    EXPECT_EQ(SurfacePixel(149, 119), Rgb(clRed));
    EXPECT_EQ(SurfacePixel(49, 40), Rgb(clWhite));
    EXPECT_EQ(SurfacePixel(150, 119), Rgb(clWhite));
    EXPECT_EQ(SurfacePixel(149, 120), Rgb(clWhite));
    box->Canvas()->Pixels(0, 0);
    EXPECT_EQ(box->Canvas()->Pixels(0, 0), clRed);
    EXPECT_EQ(box->Canvas()->Pixels(100, 0), -1);  // outside the box
}

TEST_F(OnSurface, WhatIsDrawnStaysUntilTheWindowRepaintsAndOnPaintRedraws) {
    int paints = 0;
    box->OnPaint = [&](TObject*) {
        ++paints;
        box->Canvas()->Brush()->SetColor(clBlue);
        box->Canvas()->FillRect(Rect(0, 0, 10, 10));
    };
    form->Show();
    EXPECT_EQ(paints, 1);
    // The box's point 5, 5 lies at 50 + 5, 40 + 5 on the surface, inside the square of 10 that
    // OnPaint fills.
    EXPECT_EQ(SurfacePixel(55, 45), Rgb(clBlue));
    // Drawn outside any paint handler, at row 150 and so below the box, which ends at row 119. A
    // repaint of the box's area leaves the line alone; a repaint of the window erases it.
    form->Canvas()->Pen()->SetColor(clLime);
    form->Canvas()->MoveTo(0, 150);
    form->Canvas()->LineTo(300, 150);
    box->Invalidate();  // a later repaint of the box's area only
    // Invalidate only marks the area, so the handler has not run again until the events are
    // processed.
    EXPECT_EQ(paints, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(paints, 2);
    EXPECT_EQ(SurfacePixel(10, 150), Rgb(clLime));
    form->Repaint();  // the whole window now: the line is gone
    // Repaint works at once, with no events processed in between.
    EXPECT_EQ(paints, 3);
    EXPECT_EQ(SurfacePixel(10, 150), Rgb(clWhite));
    EXPECT_EQ(GrabScreen(form.get()), *form->Canvas()->Image());
}

TEST_F(OnSurface, ControlsAboveAreRepaintedOverOneThatRepaintsItself) {
    auto* shape = new TShape(form.get());
    shape->SetParent(form.get());
    // The shape covers the columns 100 to 199 and the rows 60 to 159. So 120, 80 lies in both
    // controls, 60, 50 only in the box and 180, 150 only in the shape.
    shape->SetBounds(100, 60, 100, 100);  // overlaps the right part of the box
    shape->Brush()->SetColor(clYellow);
    shape->Pen()->SetColor(clBlack);
    box->SetControlStyle(box->ControlStyle() << csOpaque);
    box->OnPaint = [&](TObject*) {
        box->Canvas()->Brush()->SetColor(clNavy);
        box->Canvas()->FillRect(box->ClientRect());
    };
    form->Show();
    EXPECT_EQ(SurfacePixel(60, 50), Rgb(clNavy));
    EXPECT_EQ(SurfacePixel(120, 80), Rgb(clYellow));  // the shape covers the box there
    box->Canvas()->Brush()->SetColor(clRed);
    // Drawing directly on the box's canvas is clipped to the box but not to the controls above it,
    // so the red covers the shape too until the next repaint.
    box->Canvas()->FillRect(box->ClientRect());
    EXPECT_EQ(SurfacePixel(120, 80), Rgb(clRed));
    box->Repaint();  // opaque: the box and the shape above it, at once
    EXPECT_EQ(SurfacePixel(60, 50), Rgb(clNavy));
    EXPECT_EQ(SurfacePixel(120, 80), Rgb(clYellow));
    // Changes the stacking order, so after the repaint the box wins at the shared point, while the
    // shape still shows where it stands alone.
    shape->SendToBack();
    form->Repaint();
    EXPECT_EQ(SurfacePixel(120, 80), Rgb(clNavy));
    EXPECT_EQ(SurfacePixel(180, 150), Rgb(clYellow));
}

TEST_F(OnSurface, DrawingOnAnImageShowsAtOnce) {
    auto* image = new TImage(form.get());
    image->SetParent(form.get());
    image->SetBounds(160, 20, 120, 100);
    form->Show();
    TCanvas* c = image->Canvas();
    // Asking for the canvas of an image without a picture gives it a bitmap of the control's size,
    // here 120 wide.
    EXPECT_EQ(image->Picture()->Width(), 120);
    c->Brush()->SetColor(clFuchsia);
    c->FillRect(Rect(10, 10, 30, 30));
    // The image's point 15, 15 is at 160 + 15, 20 + 15 on the surface, within the filled square
    // from 10 to 29.
    EXPECT_EQ(SurfacePixel(175, 35), Rgb(clFuchsia));
    // Brings what was drawn on the surface to the screen, so that the grab below can see it.
    FlushScreen();
    EXPECT_EQ(GrabScreen(form.get()).pixel(175, 35), Rgb(clFuchsia));
    image->SetStretch(true);
    image->Picture()->Bitmap()->SetSize(60, 50);  // now drawn at twice the size
    // Works off the repaint caused by the new size, so that the pixel checked next comes from the
    // drawing itself.
    QCoreApplication::processEvents();
    image->Canvas()->Brush()->SetColor(clAqua);
    image->Canvas()->FillRect(Rect(0, 0, 5, 5));
    // A bitmap of 60 by 50 in a control of 120 by 100 is doubled: the filled pixels 0 to 4 become
    // 0 to 9, and 9 is the last one covered.
    EXPECT_EQ(SurfacePixel(160 + 9, 20 + 9), Rgb(clAqua));
}

TEST_F(OnSurface, AnImageShowsABmpFileAndTakesItsSizeWithAutoSize) {
    TBitmap picture;
    picture.SetSize(30, 20);
    picture.Canvas()->Brush()->SetColor(clGreen);
    picture.Canvas()->FillRect(Rect(0, 0, 30, 20));
    const std::string path = (std::filesystem::temp_directory_path() / "framework-image.bmp").string();
    picture.SaveToFile(path.c_str());
    auto* image = new TImage(form.get());
    image->SetParent(form.get());
    image->SetBounds(200, 100, 80, 80);
    // Set before the picture is loaded, so that loading shrinks the control from 80 by 80 to the
    // picture's 30 by 20: right 200 + 30 = 230, bottom 100 + 20 = 120.
    image->SetAutoSize(true);
    image->Picture()->LoadFromFile(path.c_str());
    EXPECT_EQ(image->BoundsRect(), Rect(200, 100, 230, 120));
    form->Show();
    EXPECT_EQ(SurfacePixel(210, 110), Rgb(clGreen));
    // Lies just past the new right edge but inside the old one, so it shows that the control no
    // longer takes up its former width.
    EXPECT_EQ(SurfacePixel(231, 110), Rgb(clWhite));
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // The text begins with the two letters that mark a BMP file, so a loader that looked only
        // at these would accept it.
        std::fputs("BM not really", f);
        std::fclose(f);
    }
    EXPECT_ANY_THROW(image->Picture()->LoadFromFile(path.c_str()));
    EXPECT_EQ(image->Picture()->Width(), 30);  // the old picture stays
    std::filesystem::remove(path);
}

TEST_F(OnSurface, MouseEventsReachTheGraphicControlUnderThePointer) {
    std::vector<std::string> events;
    box->OnMouseDown = [&](TObject*, TMouseButton b, TShiftState s, int x, int y) {
        // The coordinates are those of the box: a click at 60, 45 in the window gives 60 - 50, 45
        // - 40, so "10,5". The button is logged as a number, 0 for left and 1 for right.
        events.push_back("down " + std::to_string(b) + " " + std::to_string(x) + "," + std::to_string(y) +
                         (s.Contains(ssLeft) ? " left" : ""));
    };
    box->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
        events.push_back("up " + std::to_string(x) + "," + std::to_string(y));
    };
    box->OnClick = [&](TObject*) { events.push_back("click"); };
    // Expected only for the third click, at 10, 10 outside the box; the presses on the box must
    // not reach the form as well.
    form->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
        events.push_back("form " + std::to_string(x) + "," + std::to_string(y));
    };
    form->Show();
    QTest::mouseClick(form->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 45));
    // The right button gives a press and a release but no "click".
    QTest::mouseClick(form->Widget(), Qt::RightButton, Qt::NoModifier, QPoint(55, 50));
    QTest::mouseClick(form->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(events, (std::vector<std::string>{"down 0 10,5 left", "click", "up 10,5", "down 1 5,10", "up 5,10",
                                                "form 10,10"}));
}

class TSwatch : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    // Counts the calls of Paint, which tells a repaint that is only pending from one that has run.
    int paints = 0;

protected:
    void Paint() override {
        ++paints;
        Canvas()->Brush()->SetColor(Color());
        // The fill has to come before the line, or it would cover it.
        Canvas()->FillRect(ClientRect());
        Canvas()->Pen()->SetColor(clBlack);
        Canvas()->MoveTo(0, 0);
        Canvas()->LineTo(10, 0);
    }
};

TEST(CustomControl, PaintsItsOwnSurfaceAndRepaintsWhenInvalidatedOrShownAgain) {
    TForm form(nullptr);
    form.SetBorderStyle(bsNone);
    form.SetBounds(300, 300, 200, 150);
    auto* swatch = new TSwatch(&form);
    swatch->SetParent(&form);
    swatch->SetBounds(10, 10, 50, 40);
    swatch->SetColor(clRed);
    form.Show();
    EXPECT_EQ(swatch->paints, 1);
    // Grabs the swatch alone, so the pixels are counted from its own corner, not the form's.
    QImage shot = GrabScreen(swatch);
    EXPECT_EQ(shot.pixel(20, 20), Rgb(clRed));
    EXPECT_EQ(shot.pixel(5, 0), Rgb(clBlack));
    EXPECT_EQ(shot.pixel(10, 0), Rgb(clRed));  // the line leaves out its end pixel
    swatch->SetColor(clBlue);
    // The new colour only requests a repaint; the count rises once the events are processed.
    EXPECT_EQ(swatch->paints, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(swatch->paints, 2);
    EXPECT_EQ(GrabScreen(swatch).pixel(20, 20), Rgb(clBlue));
    swatch->Hide();
    // The colour changes while the control is hidden, so showing it again must paint afresh and
    // not bring back the blue picture.
    swatch->SetColor(clLime);
    QCoreApplication::processEvents();
    swatch->Show();
    QCoreApplication::processEvents();
    EXPECT_EQ(GrabScreen(swatch).pixel(20, 20), Rgb(clLime));
}

TEST_F(OnSurface, TheMouseEntersAndLeavesGraphicControls) {
    std::vector<std::string> events;
    box->OnMouseEnter = [&](TObject*) { events.push_back("enter"); };
    box->OnMouseLeave = [&](TObject*) { events.push_back("leave"); };
    box->OnMouseMove = [&](TObject*, TShiftState, int x, int y) {
        events.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    };
    form->Show();
    // (On an X display the pointer moves asynchronously: let each move arrive.)
    for (const QPoint p : {QPoint(10, 10), QPoint(60, 50), QPoint(70, 50), QPoint(200, 150)}) {
        QTest::mouseMove(form->Widget(), p);
        QTest::qWait(50);
    }
    EXPECT_EQ(events, (std::vector<std::string>{"enter", "move 10,10", "move 20,10", "leave"}));
}

// The pointer can come to rest over a graphic control without a move: a window shown
// under it, or the pointer back where it left the window (the window system reports the
// move there as no move at all). The control is under the mouse at once all the same.
TEST_F(OnSurface, APointerThatEntersTheWindowOverAGraphicControlEntersIt) {
    std::vector<std::string> events;
    box->OnMouseEnter = [&](TObject*) { events.push_back("enter"); };
    box->OnMouseLeave = [&](TObject*) { events.push_back("leave"); };
    form->Show();
    QWidget* window = form->Widget();
    const QPoint overBox(60, 50);
    // Built by hand and sent without any mouse move, so "enter" can come only from the window's
    // handling of this event. sendEvent delivers at once, so there is nothing to wait for.
    QEnterEvent enter(overBox, overBox, window->mapToGlobal(overBox));
    QCoreApplication::sendEvent(window, &enter);
    EXPECT_EQ(events, std::vector<std::string>{"enter"});
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(window, &leave);
    EXPECT_EQ(events, (std::vector<std::string>{"enter", "leave"}));
    // Enters the window at a point outside the box, so neither "enter" nor "leave" may be added to
    // the two entries.
    QEnterEvent besideBox(QPoint(10, 10), QPoint(10, 10), window->mapToGlobal(QPoint(10, 10)));
    QCoreApplication::sendEvent(window, &besideBox);
    EXPECT_EQ(events.size(), 2u) << "entered beside the control";
}

TEST_F(OnSurface, FontChangesReachChildrenThatFollowTheParentFont) {
    auto* own = new TPaintBox(form.get());
    own->SetParent(form.get());
    // Setting a name on the control's own font ends its following of the parent, so the later
    // changes to the form's font pass it by.
    own->Font()->SetName("Courier New");
    form->Font()->SetName("Arial");
    form->Font()->SetSize(12);
    EXPECT_EQ(box->Font()->Name(), "Arial");
    EXPECT_EQ(box->Font()->Size(), 12);
    EXPECT_TRUE(box->ParentFont());
    EXPECT_EQ(own->Font()->Name(), "Courier New");
    EXPECT_FALSE(own->ParentFont());
    // The box has had no colour of its own set, so it takes the form's colour in the same way.
    form->SetColor(clGray);
    EXPECT_EQ(box->Color(), clGray);
}

// A form of hundreds of controls tells each of its parent's font when it is inserted
// and again when it is loaded: a control that has that font already hears of no change
// (it neither measures itself nor repaints again).
TEST_F(OnSurface, AParentFontAlreadyFollowedIsNoChange) {
    struct FontWatcher : TPaintBox {
        using TPaintBox::TPaintBox;
        int changes = 0;
        // Counts each notice before passing it on, so the base class still does its normal work.
        void CMFontChanged() override {
            ++changes;
            TPaintBox::CMFontChanged();
        }
    };
    // Changed before the watcher exists, so that its insertion brings it a font different from the
    // one it starts with and the count reaches 1.
    form->Font()->SetName("Arial");
    auto* watcher = new FontWatcher(form.get());
    watcher->SetParent(form.get());
    EXPECT_EQ(watcher->changes, 1) << "the parent's font taken on insertion";
    // Sends the parent's message directly, with no change to the font behind it.
    watcher->Perform(CM_PARENTFONTCHANGED);
    watcher->Perform(CM_PARENTFONTCHANGED);
    EXPECT_EQ(watcher->changes, 1) << "the same font told again";
    form->Font()->SetSize(14);
    EXPECT_EQ(watcher->changes, 2);
    EXPECT_EQ(watcher->Font()->Size(), 14);
    // The colour is part of the font, so a new one counts as a change and is passed on like a new
    // size.
    form->Font()->SetColor(clRed);
    EXPECT_EQ(watcher->changes, 3);
    EXPECT_EQ(watcher->Font()->Color(), clRed);
}

}  // namespace
