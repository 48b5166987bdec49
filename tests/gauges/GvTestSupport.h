#pragma once
// Shared pieces of the widget tests: pixel probes on bitmaps and a shown window to
// place widgets on (widgets paint only on a window that is on the screen).
#include <memory>

#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/framework/Forms.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "support/XUserMouse.h"

namespace gvtest {

inline TColor Px(const TBitmap* bitmap, int x, int y) { return bitmap->Canvas()->Pixels(x, y); }

inline std::unique_ptr<TBitmap> Filled(int w, int h, TColor color) {
    auto b = std::make_unique<TBitmap>();
    b->SetSize(w, h);
    b->Canvas()->Brush()->SetColor(color);
    b->Canvas()->FillRect(Rect(0, 0, w, h));
    return b;
}

// Moves the pointer (no button held) to a point of the window and waits until the
// pointer's arrival has reached the program: on the X server the pointer moves on the
// server, and its move comes back as an event some time later (only as the pointer's
// entry into the window, where it left the window at that point).
inline void PointerTo(QWidget* window, const QPoint& at) {
    const xuser::PointerArrival arrival(window->mapToGlobal(at));
    QTest::mouseMove(window, at);
    if (!QTest::qWaitFor([&] { return arrival.Seen(); }, 2000)) ADD_FAILURE() << "the pointer's move never came";
}

// A borderless navy window on the screen; widgets made with it as owner go with it.
class ShownForm : public ::testing::Test {
protected:
    void SetUp() override {
        // The pointer starts off the window: where an earlier test left it, over the
        // same place of its own window, a move there would be no move at all.
        QCursor::setPos(0, 0);
        QCoreApplication::processEvents();
        form = std::make_unique<TForm>(nullptr);
        form->SetBorderStyle(bsNone);
        form->SetBounds(20, 20, 520, 420);
        form->SetColor(clNavy);
        form->Show();
        // The window the user works in has the keyboard: on the X server it becomes the
        // active window only when the window system says so, some time after it shows
        // (and focus moves inside a window that is not active come only later).
        form->SetFocus();
        if (!QTest::qWaitForWindowActive(form->Widget())) ADD_FAILURE() << "the window never became active";
    }
    void TearDown() override { form.reset(); }

    template <class W>
    W* Place(int left, int top) {
        auto* w = new W(form.get());
        w->SetParent(form.get());
        w->SetLeft(left);
        w->SetTop(top);
        return w;
    }

    // What the window's surface shows at a point of its client area.
    TColor OnWindow(int x, int y) { return form->Canvas()->Pixels(x, y); }

    std::unique_ptr<TForm> form;
};

}  // namespace gvtest
