// The tray icon against a stand-in for the desktop's tray: what it adds, changes and
// removes, the hint it shows, and the events the tray's mouse messages become.
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include "StandInTray.h"
#include "TrayProgram.h"
#include "gauges/GvTrayIcon.h"
#include "platform/framework/Application.h"
#include "platform/framework/Forms.h"
#include "platform/framework/Menus.h"

namespace {

// Logs what the component asks of the tray.
class LoggingTray : public gv::TrayHost {
public:
    LoggingTray(std::vector<std::string>& log, bool available) : log_(log), available_(available) {}
    bool Available() const override { return available_; }
    void Add(const TIcon& icon, const AnsiString& tip) override {
        log_.push_back("add " + std::to_string(icon.Width()) + " " + tip.c_str());
    }
    void Modify(const TIcon&, const AnsiString& tip) override { log_.push_back(std::string("modify ") + tip.c_str()); }
    void Delete() override { log_.push_back("delete"); }

private:
    std::vector<std::string>& log_;
    bool available_;
};

std::unique_ptr<TIcon> SomeIcon(Qt::GlobalColor colour = Qt::red) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    auto icon = std::make_unique<TIcon>();
    icon->SetImage(image);
    return icon;
}

class Tray : public ::testing::Test {
protected:
    void SetUp() override {
        tray = std::make_unique<TGvTrayIcon>(nullptr);
        tray->SetTrayHost(std::make_unique<LoggingTray>(log, true));
        tray->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState, int, int) { events.push_back("down " + Name(b)); };
        tray->OnMouseUp = [this](TObject*, TMouseButton b, TShiftState, int, int) { events.push_back("up " + Name(b)); };
        tray->OnClick = [this](TObject*) { events.push_back("click"); };
        tray->OnDblClick = [this](TObject*) { events.push_back("double"); };
    }
    static std::string Name(TMouseButton b) { return b == mbLeft ? "left" : b == mbRight ? "right" : "middle"; }
    void Tell(UINT mouseMessage) { SendMessage(tray->Handle(), WM_GV_TRAYICON, 0, static_cast<LPARAM>(mouseMessage)); }
    // A popup menu that logs its showing; whoever shows it closes it at once.
    TPopupMenu* Menu() {
        menu = std::make_unique<TPopupMenu>(nullptr);
        auto* item = new TMenuItem(menu.get());
        item->SetCaption("&Beenden");
        menu->Items()->Add(item);
        menu->OnPopup = [this](TObject*) {
            events.push_back("menu");
            QTimer::singleShot(0, [] {
                if (auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget())) shown->close();
            });
        };
        return menu.get();
    }

    std::vector<std::string> log;
    std::vector<std::string> events;
    std::unique_ptr<TPopupMenu> menu;
    std::unique_ptr<TGvTrayIcon> tray;
};

TEST_F(Tray, NothingIsAddedWithoutAnIconUntilOneIsAssigned) {
    tray->SetVisible(true);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(tray->Added());
    tray->SetIcon(SomeIcon().get());
    EXPECT_EQ(log, (std::vector<std::string>{"add 16 "}));
    EXPECT_TRUE(tray->Added());
    tray->SetVisible(false);
    tray->SetVisible(false);
    EXPECT_EQ(log.back(), "delete");
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(Tray, TheHintShowsItsFirst63CharactersAndOnlyWithShowHint) {
    tray->SetIcon(SomeIcon().get());
    tray->SetVisible(true);
    const std::string hundred(100, 'h');
    tray->SetHint(hundred.c_str());
    EXPECT_EQ(tray->Tip(), "");
    tray->SetShowHint(true);
    EXPECT_EQ(std::string(tray->Tip().c_str()), hundred.substr(0, 63));
    EXPECT_EQ(log.back(), "modify " + hundred.substr(0, 63));
    tray.reset();
    EXPECT_EQ(log.back(), "delete") << "the icon leaves the tray with the component";
}

TEST_F(Tray, ADesktopWithoutATrayShowsNothing) {
    tray->SetTrayHost(std::make_unique<LoggingTray>(log, false));
    tray->SetIcon(SomeIcon().get());
    tray->SetVisible(true);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(tray->Added());
    EXPECT_TRUE(tray->Visible());
}

TEST_F(Tray, TheTraysMouseMessagesBecomeEventsInOrder) {
    struct Case {
        const char* what;
        std::vector<UINT> messages;
        bool leftPopup;
        bool enabled;
        std::vector<std::string> events;
    } cases[] = {
        {"left click", {WM_LBUTTONDOWN, WM_LBUTTONUP}, false, true, {"down left", "click", "up left"}},
        {"left click with the menu on the left", {WM_LBUTTONDOWN, WM_LBUTTONUP}, true, true,
         {"down left", "menu", "up left"}},
        {"right click", {WM_RBUTTONDOWN, WM_RBUTTONUP}, false, true, {"down right", "menu", "up right"}},
        {"double clicks", {WM_LBUTTONDBLCLK, 0x0206, 0x0209}, false, true, {"double", "double", "double"}},
        {"middle button", {0x0207, 0x0208}, false, true, {"down middle", "up middle"}},
        {"disabled", {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN}, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        events.clear();
        tray->SetPopupMenu(Menu());
        tray->SetLeftBtnPopup(c.leftPopup);
        tray->SetEnabled(c.enabled);
        for (UINT m : c.messages) Tell(m);
        EXPECT_EQ(events, c.events);
    }
}

TEST_F(Tray, AFreedMenuIsForgotten) {
    tray->SetPopupMenu(Menu());
    menu.reset();
    EXPECT_EQ(tray->PopupMenu(), nullptr);
    Tell(WM_RBUTTONDOWN);
    EXPECT_EQ(events, (std::vector<std::string>{"down right"}));
}

TEST_F(Tray, MinimisingTheMainWindowWithHideTaskBtnHidesItAndShowsTheIcon) {
    TForm* main = nullptr;
    Application->CreateForm(main);
    main->SetBounds(30, 30, 300, 200);
    main->Show();
    tray->SetIcon(SomeIcon().get());
    tray->SetHideTaskBtn(true);
    main->SetWindowState(wsMinimized);
    QApplication::processEvents();
    EXPECT_TRUE(tray->Visible());
    EXPECT_EQ(log, (std::vector<std::string>{"add 16 "}));
    EXPECT_FALSE(main->Widget()->isVisible());
    tray->ShowMainForm();
    EXPECT_TRUE(main->Widget()->isVisible());
    delete main;
}

// On the X server, against a stand-in XEmbed tray: the icon docks as the program's own
// window, and xdotool's moves, presses and releases over it arrive one by one, at the
// pointer's place on the screen.
TEST(DockedTrayIcon, OnTheXServerPressesReleasesAndMovesArriveAsTheUserMakesThem) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the X server";
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "needs xdotool";
    gvtest::StandInTray desktop(QPoint(900, 700));
    ASSERT_TRUE(desktop.Serving());
    TGvTrayIcon tray(nullptr);
    std::vector<std::string> events;
    QPoint lastAt;
    auto note = [&](const std::string& what, int x, int y) {
        if (!events.empty() && events.back() == what && what == "move") return;  // a run of moves counts once
        events.push_back(what);
        lastAt = QPoint(x, y);
    };
    tray.OnMouseMove = [&](TObject*, TShiftState, int x, int y) { note("move", x, y); };
    tray.OnMouseDown = [&](TObject*, TMouseButton b, TShiftState, int x, int y) {
        note(b == mbLeft ? "down left" : "down other", x, y);
    };
    tray.OnMouseUp = [&](TObject*, TMouseButton b, TShiftState, int x, int y) {
        note(b == mbLeft ? "up left" : "up other", x, y);
    };
    tray.OnClick = [&](TObject*) { events.push_back("click"); };
    auto waitFor = [&](auto done, int ms) {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            desktop.Pump();
        }
        return done();
    };

    tray.SetIcon(SomeIcon().get());
    tray.SetVisible(true);
    ASSERT_TRUE(tray.Added());
    ASSERT_TRUE(waitFor([&] { return desktop.Docked() == 1; }, 3000)) << "the icon asks the tray to dock it";
    EXPECT_EQ(desktop.LeastSize(0), QSize(22, 22)) << "the icon's size hints keep it whole";
    QCoreApplication::processEvents();
    const QPoint centre = desktop.IconCentre(0);
    auto xdotool = [&](const QStringList& arguments) {
        QProcess user;
        user.start("xdotool", arguments);
        ASSERT_TRUE(user.waitForFinished(5000));
    };
    xdotool({"mousemove", QString::number(centre.x() - 5), QString::number(centre.y()), "sleep", "0.2", "mousemove",
             QString::number(centre.x()), QString::number(centre.y())});
    ASSERT_TRUE(waitFor([&] { return !events.empty(); }, 3000)) << "a move over the icon";
    EXPECT_EQ(events, std::vector<std::string>{"move"});
    EXPECT_EQ(lastAt, QCursor::pos());

    events.clear();
    xdotool({"mousedown", "1"});
    ASSERT_TRUE(waitFor([&] { return !events.empty(); }, 3000));
    EXPECT_EQ(events, std::vector<std::string>{"down left"}) << "the press comes alone, before the release";
    EXPECT_EQ(lastAt, centre);
    xdotool({"mouseup", "1"});
    ASSERT_TRUE(waitFor([&] { return events.size() >= 3; }, 3000));
    EXPECT_EQ(events, (std::vector<std::string>{"down left", "click", "up left"}));

    events.clear();
    xdotool({"click", "2", "mousemove", QString::number(centre.x() + 4), QString::number(centre.y() + 3)});
    ASSERT_TRUE(waitFor([&] { return events.size() >= 3; }, 3000));
    EXPECT_EQ(events, (std::vector<std::string>{"down other", "up other", "move"}));
    EXPECT_EQ(lastAt, centre + QPoint(4, 3));

    tray.SetVisible(false);
    EXPECT_FALSE(tray.Added());
}

// An icon shown while the desktop has no tray yet docks in the tray that starts later.
TEST(DockedTrayIcon, OnTheXServerAnIconShownBeforeTheTrayDocksWhenItStarts) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the X server";
    TGvTrayIcon tray(nullptr);
    tray.SetIcon(SomeIcon().get());
    tray.SetVisible(true);
    QCoreApplication::processEvents();
    gvtest::StandInTray desktop(QPoint(900, 650));
    ASSERT_TRUE(desktop.Serving());
    QElapsedTimer waited;
    waited.start();
    while (desktop.Docked() == 0 && waited.elapsed() < 3000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        desktop.Pump();
    }
    ASSERT_EQ(desktop.Docked(), 1);
    EXPECT_TRUE(tray.Added());
    EXPECT_EQ(desktop.LeastSize(0), QSize(22, 22));
    tray.SetVisible(false);
}

// The icon's place on the screen and the same place beside it in the tray, both in one
// picture of the screen (trayer's strip ends at the screen's edge, the stand-in's first
// place is the icon's): the icon's see-through parts show what the tray shows beside it.
struct IconAndBeside {
    IconAndBeside(gvtest::TrayProgram::Kind kind, const QRect& icon) {
        const int step = kind == gvtest::TrayProgram::Kind::Trayer ? -icon.width() : icon.width();
        both = icon.united(icon.translated(step, 0));
        at = icon.topLeft() - both.topLeft();
        beside = at + QPoint(step, 0);
    }
    // The icon shows the colour at each point.
    bool Shows(const QImage& shown, const std::vector<QPoint>& points, QRgb colour) const {
        for (const QPoint p : points)
            if (shown.pixel(at + p) != colour) return false;
        return true;
    }
    // The icon shows the tray at each point, as beside it.
    bool ShowsTheTray(const QImage& shown, const std::vector<QPoint>& points) const {
        for (const QPoint p : points)
            if (shown.pixel(at + p) != shown.pixel(beside + p)) return false;
        return true;
    }
    void ExpectTheTray(const QImage& shown, const std::vector<QPoint>& points) const {
        for (const QPoint p : points)
            EXPECT_EQ(shown.pixel(at + p), shown.pixel(beside + p)) << "the tray behind, at " << p.x() << ", " << p.y();
    }
    QRect both;
    QPoint at, beside;
};

// A tray program of the desktop's and a red icon shown in it.
struct TrayWithIcon {
    explicit TrayWithIcon(gvtest::TrayProgram::Kind kind) : desktop(kind), tray(nullptr) {}
    bool Start() {
        if (!desktop.Start()) return false;
        tray.SetIcon(SomeIcon().get());
        tray.SetVisible(true);
        return true;
    }
    gvtest::TrayProgram desktop;
    TGvTrayIcon tray;
};

// A tray program of the desktop's takes the icon in at its size and shows its picture;
// killed, it takes the icon off the screen, and started again, it has the icon back.
void CheckTheIconInATrayThatRestarts(gvtest::TrayProgram::Kind kind) {
    TrayWithIcon session(kind);
    SCOPED_TRACE(session.desktop.Name());
    ASSERT_TRUE(session.desktop.Installed()) << "scripts/install-deps.sh installs it";
    ASSERT_TRUE(session.Start());
    for (const char* round : {"first start", "after the restart"}) {
        SCOPED_TRACE(round);
        const gvtest::DockedWindow icon = session.desktop.WaitForIcon(5000);
        ASSERT_TRUE(icon.docked) << "the tray takes the icon in";
        EXPECT_EQ(icon.area.size(), QSize(22, 22));
        // The red picture, 16 x 16, in the middle of the icon's place on the screen, and
        // around it the tray behind the icon.
        const IconAndBeside place(kind, icon.area);
        const std::vector<QPoint> inside = {QPoint(11, 11), QPoint(3, 3), QPoint(18, 18)};
        const std::vector<QPoint> around = {QPoint(1, 11), QPoint(11, 1), QPoint(20, 20)};
        auto painted = [&](const QImage& shown) {
            return place.Shows(shown, inside, qRgb(255, 0, 0)) && place.ShowsTheTray(shown, around);
        };
        const QImage shown = session.desktop.WaitForPicture(place.both, painted, 5000);
        for (const QPoint p : inside)
            EXPECT_EQ(shown.pixel(place.at + p), qRgb(255, 0, 0)) << p.x() << ", " << p.y();
        EXPECT_NE(shown.pixel(place.at + QPoint(1, 11)), qRgb(255, 0, 0)) << "the picture keeps its size";
        place.ExpectTheTray(shown, around);
        if (std::string(round) != "first start") break;
        session.desktop.Kill();
        EXPECT_TRUE(session.desktop.WaitForNoIcon(5000)) << "the icon leaves the screen with the tray";
        ASSERT_TRUE(session.desktop.Start());
    }
    EXPECT_TRUE(session.tray.Added());
}

// The picture changes while a window of the program's covers half of the icon (as its
// menu does): the uncovered half shows the new picture at once, the covered half once
// the window goes, with the tray around it.
void CheckAPictureChangedUnderACover(gvtest::TrayProgram::Kind kind) {
    TrayWithIcon session(kind);
    SCOPED_TRACE(session.desktop.Name());
    ASSERT_TRUE(session.desktop.Installed()) << "scripts/install-deps.sh installs it";
    ASSERT_TRUE(session.Start());
    const gvtest::DockedWindow icon = session.desktop.WaitForIcon(5000);
    ASSERT_TRUE(icon.docked) << "the tray takes the icon in";
    const IconAndBeside place(kind, icon.area);
    const std::vector<QPoint> left = {QPoint(4, 11), QPoint(8, 4)}, right = {QPoint(15, 11), QPoint(17, 17)};
    const std::vector<QPoint> around = {QPoint(1, 11), QPoint(11, 1), QPoint(20, 20)};
    // Waits until the icon shows the colour at the points.
    const auto showsAt = [&](const std::vector<QPoint>& points, QRgb colour) {
        const auto look = [&](const QImage& shown) { return place.Shows(shown, points, colour); };
        return look(session.desktop.WaitForPicture(place.both, look, 5000));
    };
    ASSERT_TRUE(showsAt(left, qRgb(255, 0, 0)));

    QWidget cover(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
    cover.setAttribute(Qt::WA_ShowWithoutActivating);
    cover.setStyleSheet("background: #00ff00");
    cover.setGeometry(icon.area.x() + 12, icon.area.y() - 10, 40, icon.area.height() + 20);
    cover.show();
    ASSERT_TRUE(showsAt(right, qRgb(0, 255, 0))) << "the cover shows over the icon's right half";
    session.tray.SetIcon(SomeIcon(Qt::blue).get());
    ASSERT_TRUE(showsAt(left, qRgb(0, 0, 255))) << "the uncovered half shows the new picture";
    cover.hide();
    const auto whole = [&](const QImage& shown) {
        return place.Shows(shown, left, qRgb(0, 0, 255)) && place.Shows(shown, right, qRgb(0, 0, 255)) &&
               place.ShowsTheTray(shown, around);
    };
    const QImage shown = session.desktop.WaitForPicture(place.both, whole, 5000);
    for (const QPoint p : right)
        EXPECT_EQ(shown.pixel(place.at + p), qRgb(0, 0, 255)) << "the covered half, at " << p.x() << ", " << p.y();
    place.ExpectTheTray(shown, around);
}

// Against the stand-in and against a real tray program of the desktop's.
TEST(DockedTrayIcon, OnTheXServerTheIconShowsWholeInTheTrayAndComesBackWhenTheTrayRestarts) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the X server";
    for (const gvtest::TrayProgram::Kind kind : gvtest::TrayProgram::Kinds()) CheckTheIconInATrayThatRestarts(kind);
}

TEST(DockedTrayIcon, OnTheXServerAPictureChangedUnderACoverShowsWholeOnceTheCoverGoes) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the X server";
    for (const gvtest::TrayProgram::Kind kind : gvtest::TrayProgram::Kinds()) CheckAPictureChangedUnderACover(kind);
}

}  // namespace
