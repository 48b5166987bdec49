// The chart's mouse: pan, zoom window, zoom by dragging, cross-hair and label drags,
// position tracking and the cursor.
#include <algorithm>
#include <cmath>

#include <QGuiApplication>

#include "platform/framework/Application.h"
#include "platform/framework/Messages.h"
#include "platform/framework/Screen.h"
#include "platform/framework/VirtualKeys.h"
#include "platform/kernel/Clock.h"
#include "platform/runtime/Numbers.h"
#include "charts/XYChart.h"

// Mouse events drive two state machines: boxState_ for the box that MouseBox waits for, and
// mouseAction_ with its drag flags for pan, zoom, cross-hair and label drags. MouseDown anchors a
// box or zoom window; for the other drags the first MouseMove with the left button held records
// the start, and later moves are applied against it. MouseUp completes boxes and stores the zoom
// state after a pan or zoom drag. Range changes go through ForceRange with painting suppressed,
// for the layers that mouseAffected_ admits. Boxes are drawn in xor, so each must be drawn again
// at its last corners to vanish.
void zel::LoadChartCursors() {
    static bool loaded = false;
    // the pictures need the window system; a chart made before it starts loads them later
    if (loaded || qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return;
    const auto load = [](TCursor id, const char* name) {
        HCURSOR shape = LoadCursor(ResourceModule(), name);
        if (!shape) throw Exception(AnsiString("The pointer ") + name + " is missing from the program");
        Screen->SetCursors(id, shape);
    };
    load(crChartHand, "CURHAND");
    load(crChartZoomWind, "CURZOOMW");
    load(crChartZoomDrag, "CURZOOMD");
    load(crChartZoomWindPos, "CURZOOMP");
    // Set after all four pictures are in, so a missing one throws again on the next call instead
    // of being skipped.
    loaded = true;
}

void TCustomXYChart::WndProc(TMessage& Message) {
    TCustomControl::WndProc(Message);
    // The base class answers first and its result is then replaced, so the dialog code names
    // arrows and Tab whatever the base returned. KeyDown relies on this answer.
    if (Message.Msg == WM_GETDLGCODE) Message.Result = DLGC_WANTARROWS | DLGC_WANTTAB;
}

void TCustomXYChart::KeyDown(WORD& Key, TShiftState Shift) {
    TCustomControl::KeyDown(Key, Shift);
    const bool arrow = Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN;
    if (!arrow && Key != VK_TAB) return;
    const LRESULT wanted = Perform(WM_GETDLGCODE);
    // a key the chart asked for was its own; the window does not move the focus with it
    if ((arrow && (wanted & DLGC_WANTARROWS)) || (Key == VK_TAB && (wanted & DLGC_WANTTAB))) Key = 0;
}

// Both edges count as inside. With a width of 400, a left rim of 50, a right rim of 20 and a
// shadow of 5, x runs from 50 to 375.
bool TCustomXYChart::InsideArea(int x, int y) const {
    return x >= lRim_ && x <= Width() - rRim_ - shadowWidth_ && y >= tRim_ && y <= Height() - bRim_ - shadowWidth_;
}

void TCustomXYChart::DrawXorBox(int x0, int y0, int x1, int y1) {
    TCanvas* c = Canvas();
    if (c == nullptr) return;
    // Xor with white inverts the pixels, so the same rectangle drawn twice restores the picture
    // without a repaint. The clear brush keeps the interior out of it.
    c->Pen()->SetMode(pmXor);
    c->Pen()->SetColor(clWhite);
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetWidth(1);
    c->Brush()->SetStyle(bsClear);
    c->Rectangle(x0, y0, x1, y1);
    c->Pen()->SetMode(pmCopy);
    c->Brush()->SetStyle(bsSolid);
}

void TCustomXYChart::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (boxState_ == 1) {
        // In the armed state the right button cancels and any other button anchors the box. The
        // moving corner, shared with the zoom window, starts on the anchor.
        if (Button == mbRight) {
            boxState_ = 0;
        } else {
            bx0_ = zx1_ = X, by0_ = zy1_ = Y;
            boxState_ = 2;
        }
    }
    if ((mouseAction_ == maZoomWind || mouseAction_ == maZoomWindPos) && !zoomWinDragging_ && Button == mbLeft &&
        InsideArea(X, Y)) {
        zoomWinDragging_ = true;
        zx0_ = zx1_ = X;
        zy0_ = zy1_ = Y;
    }
}

void TCustomXYChart::PanTo(int X, int Y) {
    const bool saved = suppressPaint_;
    suppressPaint_ = true;
    const int W = AreaWidth(), H = AreaHeight();
    for (int l = 1; l <= 2; ++l) {
        // An empty plot area would divide by zero below.
        if (!mouseAffected_[l - 1] || W <= 0 || H <= 0) continue;
        // Each move is measured from the start of the drag, not from the previous move, so
        // rounding errors do not add up.
        const DragStart& s = dragStart_[l - 1];
        const TScaleProps* xp = GetScalePropsX(l);
        const TScaleProps* yp = GetScalePropsY(l);
        double xlo = xp->RangeLow(), xhi = xp->RangeHigh(), ylo = yp->RangeLow(), yhi = yp->RangeHigh();
        if (mouseAction_ != maPanVert) {
            if (!xp->Logarithmic()) {
                // With a range of 0 to 10 over 500 pixels, a move of 100 to the right gives d = 2
                // and a range of -2 to 8, so the data follows the pointer.
                const double d = (xhi - xlo) * (X - s.x) / W;
                xlo = s.xLow - d, xhi = s.xHigh - d;
            } else {
                // A logarithmic axis shifts by a factor, which keeps the ratio of its ends. For 1
                // to 100 over 400 pixels, 200 to the right gives f = 0.1 and a range of 0.1 to 10.
                const double f = std::exp(std::log(xhi / xlo) * (s.x - X) / W);
                xlo = s.xLow * f, xhi = s.xHigh * f;
            }
        }
        if (mouseAction_ != maPanHoriz) {
            if (!yp->Logarithmic()) {
                const double d = (yhi - ylo) * (Y - s.y) / H;
                // Pixel rows grow downwards while values grow upwards, hence the plus where x has
                // a minus.
                ylo = s.yLow + d, yhi = s.yHigh + d;
            } else {
                const double f = std::exp(std::log(yhi / ylo) * (Y - s.y) / H);
                ylo = s.yLow * f, yhi = s.yHigh * f;
            }
        }
        ForceRange(l, xlo, ylo, xhi, yhi, false, true);
    }
    SetSuppressPaint(saved);
    if (OnZoomPan) OnZoomPan(this);
}

void TCustomXYChart::ZoomDragTo(int X, int Y) {
    const bool saved = suppressPaint_;
    suppressPaint_ = true;
    // The factors are 1 at the start; moving right or up shrinks the range, left or down widens
    // it. At a width of 400, 100 pixels to the right give 0.75, which turns 0 to 10 into 1.25 to
    // 8.75 around the same centre.
    const double fx = 1 - double(X - dragStart_[0].x) / std::max(Width(), 1);
    const double fy = isometric_ ? fx : double(Y - dragStart_[0].y) / std::max(Height(), 1) + 1;
    for (int l = 1; l <= 2; ++l) {
        if (!mouseAffected_[l - 1]) continue;
        const DragStart& s = dragStart_[l - 1];
        const double cx = (s.xHigh + s.xLow) / 2, cy = (s.yHigh + s.yLow) / 2;
        const double hx = (s.xHigh - s.xLow) * fx / 2, hy = (s.yHigh - s.yLow) * fy / 2;
        ForceRange(l, cx - hx, cy - hy, cx + hx, cy + hy, false, true);
    }
    SetSuppressPaint(saved);
    if (OnZoomPan) OnZoomPan(this);
}

void TCustomXYChart::MouseMove(TShiftState Shift, int X, int Y) {
    lastMouseX_ = X, lastMouseY_ = Y;
    TCustomControl::MouseMove(Shift, X, Y);
    const int right = Width() - rRim_ - shadowWidth_, bottom = Height() - bRim_ - shadowWidth_;
    // Taken from the raw position. The clamping below changes X and Y for the rest of the method,
    // so this flag must be settled first.
    const bool inside = InsideArea(X, Y);
    if (boxState_ == 2) {
        X = std::clamp(X, lRim_, right);
        Y = std::clamp(Y, tRim_, bottom);
        // The first call erases the old box and the second draws the new one; the corners are then
        // kept for the next erase.
        DrawXorBox(bx0_, by0_, zx1_, zy1_);
        DrawXorBox(bx0_, by0_, X, Y);
        zx1_ = X, zy1_ = Y;
    }
    switch (mouseAction_) {
    case maZoomWind:
    case maZoomWindPos:
        if (zoomWinDragging_) {
            X = std::clamp(X, lRim_, right);
            // Makes the window square in pixels while keeping the side the pointer is on. From an
            // anchor of (100, 100), a pointer at (140, 90) gives y = 60 and one at (140, 110)
            // gives y = 140.
            if (isometric_) Y = (Y - zy0_) * (X - zx0_) > 0 ? zy0_ + (X - zx0_) : zy0_ - (X - zx0_);
            Y = std::clamp(Y, tRim_, bottom);
            DrawXorBox(zx0_, zy0_, zx1_, zy1_);
            DrawXorBox(zx0_, zy0_, X, Y);
            zx1_ = X, zy1_ = Y;
        }
        break;
    case maPan:
    case maPanHoriz:
    case maPanVert:
    case maZoomDrag:
    case maDragCrossH:
    case maDragLabel:
        // A move without the left button ends the drag, so the next one records a fresh start.
        if (!Shift.Contains(ssLeft)) {
            dragActive_ = false;
            break;
        }
        // The first move only records the pointer and the ranges of both layers; nothing shifts
        // until the next one.
        if (!dragActive_) {
            for (int l = 1; l <= 2; ++l) {
                dragStart_[l - 1] = {X, Y, GetScalePropsX(l)->RangeLow(), GetScalePropsY(l)->RangeLow(),
                                     GetScalePropsX(l)->RangeHigh(), GetScalePropsY(l)->RangeHigh()};
            }
            if (mouseAction_ == maDragLabel) GrabNearestLabel(X, Y);
            if (mouseAction_ == maDragCrossH) {
                double best = 1.7e308;
                grabbedCrossHair_ = 1;
                for (int n = 1; n <= 4; ++n) {
                    const TCrossHair* ch = CrossHair(n);
                    int cx = 0, cy = 0;
                    R2M(ch->Layer(), ch->PosX(), ch->PosY(), cx, cy);
                    const double dx = double(cx) - X, dy = double(cy) - Y;
                    // A vertical line is judged by its horizontal distance and a horizontal line
                    // by its vertical one. A cross-hair showing both at (100, 200) is 3 pixels
                    // from a pointer at (103, 150), not 50. Ties keep the lower number, and number
                    // 1 stays when all are off.
                    if (ch->Mode() == chVert || ch->Mode() == chBoth) {
                        if (dx * dx < best) best = dx * dx, grabbedCrossHair_ = n;
                    }
                    if (ch->Mode() == chHoriz || ch->Mode() == chBoth) {
                        if (dy * dy < best) best = dy * dy, grabbedCrossHair_ = n;
                    }
                }
            }
            dragActive_ = true;
            // Without a later pan or zoom step, MouseUp then has no new state to store.
            pushAfterDrag_ = false;
            break;
        }
        if (mouseAction_ == maDragCrossH) {
            TCrossHair* ch = CrossHair(grabbedCrossHair_);
            double wx = 0, wy = 0;
            M2R(ch->Layer(), X, Y, wx, wy);
            CrossHairSetPos(grabbedCrossHair_, wx, wy);
            if (ch->Mode() == chOff) RefreshCrossHairs();
            if (OnCrossHairMove) OnCrossHairMove(this, ch);
        } else if (mouseAction_ == maDragLabel) {
            DragLabelTo(X, Y);
        } else if (inside && mouseAction_ == maZoomDrag) {
            // Pan and zoom stand still while the pointer is outside the plot area; the cross-hair
            // and label drags above go on.
            ZoomDragTo(X, Y);
            pushAfterDrag_ = true;
        } else if (inside && mouseAction_ != maDragLabel) {
            PanTo(X, Y);
            pushAfterDrag_ = true;
        }
        break;
    default: break;
    }
    double wx = 0, wy = 0;
    M2R(activeLayer_, X, Y, wx, wy);
    // The stored position keeps the last point inside the area, while the event below also fires
    // outside and passes the flag.
    if (inside) mousePosX_ = wx, mousePosY_ = wy;
    if (OnMouseMoveInChart) OnMouseMoveInChart(this, inside, Shift, wx, wy);
    TCursor cursor = crDefault;
    if (inside && !MouseCursorFixed) {
        zel::LoadChartCursors();
        switch (mouseAction_) {
        case maNone: cursor = crCross; break;
        case maPan:
        case maPanHoriz:
        case maPanVert: cursor = crChartHand; break;
        case maZoomWind: cursor = crChartZoomWind; break;
        case maZoomWindPos: cursor = crChartZoomWindPos; break;
        case maZoomDrag: cursor = crChartZoomDrag; break;
        case maDragCrossH:
        // These two keep the default pointer set above.
        case maDragLabel: break;
        default: cursor = Cursor(); break;
        }
    }
    if (Cursor() != cursor) SetCursor(cursor);
}

void TCustomXYChart::FinishZoomWindow(TMouseButton Button) {
    DrawXorBox(zx0_, zy0_, zx1_, zy1_);
    zoomWinDragging_ = false;
    // Another button, or a window without width or height, cancels the zoom; it would otherwise
    // give an empty range. The box is already erased by then.
    if (Button != mbLeft || zx0_ == zx1_ || zy0_ == zy1_) return;
    const bool saved = suppressPaint_;
    suppressPaint_ = true;
    for (int l = 1; l <= 2; ++l) {
        if (!mouseAffected_[l - 1]) continue;
        double wx0 = 0, wy0 = 0, wx1 = 0, wy1 = 0;
        M2R(l, zx0_, zy0_, wx0, wy0);
        M2R(l, zx1_, zy1_, wx1, wy1);
        // Here the corners are put in the direction the scale already has, so the drag direction
        // does not matter. On a scale of 0 to 10, dragging from 8 to 3 gives 3 to 8; the plain
        // zoom window keeps 8 to 3 and so reverses the axis.
        if (mouseAction_ == maZoomWindPos) {
            const TScaleProps* xp = GetScalePropsX(l);
            const TScaleProps* yp = GetScalePropsY(l);
            if ((xp->RangeLow() < xp->RangeHigh()) != (wx0 <= wx1)) std::swap(wx0, wx1);
            if ((yp->RangeLow() < yp->RangeHigh()) != (wy0 <= wy1)) std::swap(wy0, wy1);
        }
        // The height follows from the width in world units, so the second corner's y value is
        // dropped, even if clamping had cut the square short.
        if (isometric_) wy1 = wy0 + IsoHeight(wx1 - wx0);
        ForceRange(l, wx0, wy0, wx1, wy1, true, false);
    }
    SetSuppressPaint(saved);
    if (OnZoomPan) OnZoomPan(this);
}

void TCustomXYChart::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseUp(Button, Shift, X, Y);
    if (boxState_ == 2) {
        DrawXorBox(bx0_, by0_, zx1_, zy1_);
        if (Button == mbRight) {
            boxState_ = 0;
        } else {
            bx1_ = X, by1_ = Y;
            // State 3 releases the loop in MouseBox, which then reads the two corners.
            boxState_ = 3;
        }
    }
    switch (mouseAction_) {
    case maPan:
    case maPanHoriz:
    case maPanVert:
    case maZoomDrag:
        // One entry is stored per drag rather than per move, and none when no range was changed.
        if (pushAfterDrag_) ZoomStateOnStack();
        pushAfterDrag_ = false;
        break;
    case maZoomWind:
    case maZoomWindPos:
        if (zoomWinDragging_) FinishZoomWindow(Button);
        break;
    default: break;
    }
}

// The visible label whose pixel position is nearest (label 1 when there is none).
void TCustomXYChart::GrabNearestLabel(int X, int Y) {
    grabbedLabel_ = 1;
    double best = 1.7e308;
    for (int n = 1; n <= 30; ++n) {
        const TTextLabel* l = labels_[n - 1].get();
        if (!l->Visible() || l->Mode() == tlOff) continue;
        // A label position is in pixels unless attached to the data, and each axis is decided
        // separately. With tlamXOnly, x comes from R2M and y stays a pixel value.
        int px = RoundToInt(l->PosX()), py = RoundToInt(l->PosY()), wx = 0, wy = 0;
        R2M(l->Layer(), l->PosX(), l->PosY(), wx, wy);
        if (l->AttachToData() == tlamXOnly || l->AttachToData() == tlamBoth) px = wx;
        if (l->AttachToData() == tlamYOnly || l->AttachToData() == tlamBoth) py = wy;
        const double dx = double(px) - X, dy = double(py) - Y;
        if (dx * dx + dy * dy < best) best = dx * dx + dy * dy, grabbedLabel_ = n;
    }
}

void TCustomXYChart::DragLabelTo(int X, int Y) {
    TTextLabel* l = labels_[grabbedLabel_ - 1].get();
    double wx = 0, wy = 0;
    M2R(l->Layer(), X, Y, wx, wy);  // a label layer beyond 2 reads as layer 2
    const bool worldX = l->AttachToData() == tlamXOnly || l->AttachToData() == tlamBoth;
    const bool worldY = l->AttachToData() == tlamYOnly || l->AttachToData() == tlamBoth;
    // The handler is detached so that the two setters do not each report a change; one Paint and
    // one move event follow once both coordinates are in place.
    auto keep = l->OnChange;
    l->OnChange = nullptr;
    l->SetTxtLblPosX(worldX ? wx : X);
    l->SetTxtLblPosY(worldY ? wy : Y);
    l->OnChange = keep;
    Paint();
    if (OnTextLabelMove) OnTextLabelMove(this, l);
}

bool TCustomXYChart::MouseBox(double& X1, double& Y1, double& X2, double& Y2) {
    // States run from 1 (waiting for a press) through 2 (dragging) to 3 (finished), with 0 for
    // cancelled. The mouse handlers advance them while this method pumps messages.
    boxState_ = 1;
    // A message may destroy the chart inside the loop. This local copy keeps the flag itself
    // readable, and it must be tested before any member is used after ProcessMessages.
    const std::shared_ptr<bool> alive = alive_;
    while (*alive && (boxState_ == 1 || boxState_ == 2) && !Application->Terminated()) {
        Application->ProcessMessages();
        // The second test avoids a pause once the box is finished; otherwise 5 milliseconds of
        // sleep keep the wait from occupying the processor.
        if (*alive && (boxState_ == 1 || boxState_ == 2)) Sleep(5);
    }
    if (!*alive) return false;
    const bool done = boxState_ == 3;
    boxState_ = 0;
    // Cancelling or ending the program returns here with the caller's four values unchanged.
    if (!done) return false;
    M2R(activeLayer_, bx0_, by0_, X1, Y1);
    M2R(activeLayer_, bx1_, by1_, X2, Y2);
    // Sorted so that the first corner holds the smaller values, whichever way the user dragged.
    if (X1 > X2) std::swap(X1, X2);
    if (Y1 > Y2) std::swap(Y1, Y2);
    return true;
}
