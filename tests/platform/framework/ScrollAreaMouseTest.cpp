// Parts of a control's widget that take the mouse themselves - a list box's lines, a
// memo's text, a combo box's edit field, a page control's tabs, an up-down's arrows:
// a user's real presses, releases, double clicks, moves and wheel turns there
// (xdotool on the X server) still reach the control's OnMouseDown, OnMouseUp,
// OnDblClick, OnMouseMove and OnMouseWheel, at the control's client coordinates, each
// once whether the part takes them or leaves them to the control; a double click is
// OnDblClick, then OnMouseDown with ssDouble, then OnMouseUp; a right click asks
// OnContextPopup once and opens the popup menu once unless the handler kept it closed.
#include <functional>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "ControlTestSupport.h"
#include "platform/framework/ComboBox.h"
#include "platform/framework/ListBox.h"
#include "platform/framework/Memo.h"
#include "platform/framework/Menus.h"
#include "platform/framework/PageControl.h"
#include "platform/framework/UpDown.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/Strings.h"
#include "support/XUserMouse.h"

namespace {

class ScrollAreaMouse : public ShownForm {
protected:
    void SetUp() override {
        if (!xuser::CanPlay()) GTEST_SKIP() << "needs the X server and xdotool";
        ShownForm::SetUp();
    }

    // What the control heard, a line per event.
    void Listen(TControl* c, bool handlesPopup) {
        c->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState shift, int x, int y) {
            heard.push_back("down " + Button(b) + (shift.Contains(ssDouble) ? " double " : " ") + std::to_string(x) +
                            "," + std::to_string(y));
        };
        c->OnMouseUp = [this](TObject*, TMouseButton b, TShiftState, int x, int y) {
            heard.push_back("up " + Button(b) + " " + std::to_string(x) + "," + std::to_string(y));
        };
        c->OnDblClick = [this](TObject*) { heard.push_back("double click"); };
        c->OnMouseMove = [this](TObject*, TShiftState, int x, int y) { lastMove = Point(x, y); };
        c->OnClick = [this](TObject*) { ++clicks; };
        c->OnMouseWheel = [this](TObject*, TShiftState, int, TPoint, bool&) { ++wheelTurns; };
        c->OnContextPopup = [this, handlesPopup](TObject*, TPoint, bool& handled) {
            ++popupsAsked;
            handled = handlesPopup;
        };
    }
    static std::string Button(TMouseButton b) { return b == mbLeft ? "left" : b == mbRight ? "right" : "middle"; }

    // A popup menu that counts its openings and closes again at once.
    TPopupMenu* CountingMenu() {
        auto* menu = new TPopupMenu(form.get());
        auto* item = new TMenuItem(form.get());
        item->SetCaption("&Zoom");
        menu->Items()->Add(item);
        menu->OnPopup = [this](TObject*) {
            ++menusOpened;
            QTimer::singleShot(50, [] {
                if (auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget())) shown->close();
            });
        };
        return menu;
    }

    // The user's left click, a double click, a right click and the wheel turned twice,
    // at a point of the control's client area, each apart from the one before by more
    // than the double-click time.
    void ClickAndTurnAt(const TControl* c, TPoint at) {
        xuser::Play(xuser::MoveTo(c->ClientToScreen(at)) +
                        QStringList{"sleep", "0.3", "click", "1", "sleep", "0.6", "click", "--repeat", "2", "--delay",
                                    "80", "1", "sleep", "0.6", "click", "3", "sleep", "0.6", "click", "5", "sleep",
                                    "0.3", "click", "5", "sleep", "0.3"},
                    form->ClientToScreen(Point(390, 290)));
    }

    std::vector<std::string> heard;
    TPoint lastMove{-1, -1};
    int clicks = 0;
    int wheelTurns = 0;
    int popupsAsked = 0;
    int menusOpened = 0;
};

TEST_F(ScrollAreaMouse, OnTheXServerTheMouseOverAControlsPartsReachesTheControlOnce) {
    struct Case {
        const char* what;
        std::function<TWinControl*()> place;
        TPoint at;
        int clicks;         // OnClick runs
        bool handlesPopup;  // OnContextPopup keeps the menu closed
    };
    const Case cases[] = {
        {"list box", [this] {
             auto* list = Place<TListBox>(20, 20, 200, 150);
             for (int i = 0; i < 30; ++i) list->Items()->Add("run" + IntToStr(i + 1) + ".z8p");
             return list;
         },
         Point(41, 37), 1 /* the choice of the line */, false},
        {"memo", [this] {
             auto* memo = Place<TMemo>(240, 20, 150, 150);
             memo->Lines()->Add("Remark: second gear, 70.52 hp");
             return memo;
         },
         Point(41, 37), 2 /* the click and the first click of the double click */, false},
        {"combo box's edit field", [this] { return Place<TComboBox>(20, 200, 150, 24); }, Point(30, 12), 2, false},
        {"page control's tab", [this] {
             auto* pages = Place<TPageControl>(20, 20, 300, 200);
             for (const char* caption : {"Speed", "Force"}) {
                 auto* page = new TTabSheet(form.get());
                 page->SetPageControl(pages);
                 page->SetCaption(caption);
             }
             pages->SetActivePageIndex(0);
             return pages;
         },
         Point(20, 10), 0, false},
        {"up-down's upper arrow, its handler keeping the menu closed", [this] { return Place<TUpDown>(200, 200, 20, 40); },
         Point(10, 8), 0, true},
    };
    ShowForm();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TWinControl* control = c.place();
        control->SetPopupMenu(CountingMenu());
        Listen(control, c.handlesPopup);
        heard.clear();
        clicks = wheelTurns = popupsAsked = menusOpened = 0;
        if (!QTest::qWaitFor([&] { return control->Widget()->isVisible(); })) ADD_FAILURE() << "never shown";
        const std::string x = std::to_string(c.at.x), y = std::to_string(c.at.y);
        const std::string at = x + "," + y;
        ClickAndTurnAt(control, c.at);
        EXPECT_EQ(heard, (std::vector<std::string>{"down left " + at, "up left " + at, "down left " + at,
                                                   "up left " + at, "double click", "down left double " + at,
                                                   "up left " + at, "down right " + at, "up right " + at}));
        EXPECT_EQ(lastMove.x, c.at.x);
        EXPECT_EQ(lastMove.y, c.at.y);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(popupsAsked, 1);
        EXPECT_EQ(menusOpened, c.handlesPopup ? 0 : 1);
        EXPECT_EQ(wheelTurns, 2);  // a list that scrolls, a memo that has nothing to scroll
        delete control;
    }
}

}  // namespace
