// The window, message and system routines: rectangle and polygon tests, dialog units,
// centring, the nested wait cursor, taking a posted message out of a queue (a quit is
// never lost), the event-keeping wait, the not-implemented notice, pointers put into
// free slots, library and platform errors and the version text.
#include <memory>
#include <vector>
#include <gtest/gtest.h>

#include "platform/framework/Application.h"
#include "platform/framework/Forms.h"
#include "platform/framework/ModalAnswers.h"
#include "platform/framework/Panel.h"
#include "platform/framework/Screen.h"
#include "platform/framework/WindowHandles.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/Version.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/SysUtils.h"
#include "images/LibraryCursors.h"
#include "utilities/MessageUtils.h"
#include "utilities/SystemUtils.h"
#include "images/UxResources.h"
#include "utilities/WindowUtils.h"

namespace {

TEST(WindowUtilsTest, RectangleTestsIncludeTheRightAndBottomEdges) {
    // Width and height are plain differences, 30 - 10 = 20 and 60 - 20 = 40, although the edges at
    // 30 and 60 count as inside below.
    const TRect r = Rect(10, 20, 30, 60);
    EXPECT_EQ(WidthOf(r), 20);
    EXPECT_EQ(HeightOf(r), 40);
    struct Case {
        TPoint p;
        bool inside;
    };
    // The corner (30,60) is inside and one step further, (31,40) or (20,61), is outside. The
    // platform's own PtInRect leaves the right and bottom edges out, so it cannot stand in for
    // this routine.
    for (const Case& c : {Case{{10, 20}, true}, Case{{30, 60}, true}, Case{{20, 40}, true}, Case{{31, 40}, false},
                          Case{{20, 61}, false}, Case{{9, 20}, false}}) {
        EXPECT_EQ(PointInRect(c.p, r), c.inside) << c.p.x << "," << c.p.y;
    }
}

TEST(WindowUtilsTest, PolygonTestFillsByWinding) {
    // A five-pointed star drawn in one stroke: its centre is circled twice, so the
    // winding rule fills it (an alternate fill would leave it empty).
    const std::vector<TPoint> star = {{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};
    const std::vector<TPoint> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    struct Case {
        const std::vector<TPoint>* polygon;
        TPoint p;
        bool inside;
        const char* what;
    };
    for (const Case& c : {Case{&star, {50, 50}, true, "centre circled twice"}, Case{&star, {50, 10}, true, "top point"},
                          Case{&star, {5, 80}, false, "outside between two points"},
                          Case{&square, {5, 5}, true, "square"}, Case{&square, {15, 5}, false, "right of square"},
                          Case{&square, {5, -1}, false, "above square"}}) {
        // The last argument is the index of the last point and not the number of points: 4 for the
        // star, 3 for the square.
        EXPECT_EQ(PointInPolyRgn(c.p, c.polygon->data(), static_cast<int>(c.polygon->size()) - 1), c.inside)
            << c.what;
    }
    EXPECT_FALSE(PointInPolyRgn({5, 5}, square.data(), 1)) << "two points make no area";
}

TEST(WindowUtilsTest, DialogUnitsFollowTheBaseUnits) {
    // One value holds both units: the horizontal one in the low 16 bits, the vertical one in the
    // high 16 bits.
    const unsigned base = static_cast<unsigned>(GetDialogBaseUnits());
    const unsigned bx = base & 0xFFFF, by = base >> 16;
    ASSERT_GT(bx, 2u);
    ASSERT_GT(by, 8u);
    // Four horizontal units make one base width and eight vertical units one base height. With a
    // base width of 7, ten units are 70 / 4 = 17.5 and come out as 17 pixels.
    EXPECT_EQ(DialogUnitsToPixelsX(4), bx);
    EXPECT_EQ(DialogUnitsToPixelsY(8), by);
    EXPECT_EQ(DialogUnitsToPixelsX(10), 10 * bx / 4) << "truncated";
    EXPECT_EQ(PixelsToDialogUnitsX(static_cast<unsigned short>(bx)), 4);
    EXPECT_EQ(PixelsToDialogUnitsY(static_cast<unsigned short>(by)), 8);
}

TEST(WindowUtilsTest, CentringPlacesOnScreenOrParentAndNeverBelowZero) {
    const int sw = Screen->Width(), sh = Screen->Height();
    auto form = std::make_unique<TForm>(nullptr);
    struct Case {
        int w, h, left, top;
    };
    // The second and third case are larger than the screen in one direction. At sh + 100 the half
    // difference is -50, which would put the title out of reach, so 0 is expected.
    for (const Case& c : {Case{400, 300, (sw - 400) / 2, (sh - 300) / 2}, Case{2000, 300, 0, (sh - 300) / 2},
                          Case{300, sh + 100, (sw - 300) / 2, 0}}) {
        form->SetBounds(7, 9, c.w, c.h);
        CenterWindow(form.get());
        EXPECT_EQ(form->Left(), c.left) << c.w << "x" << c.h;
        EXPECT_EQ(form->Top(), c.top) << c.w << "x" << c.h;
        EXPECT_EQ(form->Width(), c.w);
        // Moved away from the centre again, so that CenterControl has something to do and cannot
        // pass on what CenterWindow left behind.
        form->SetBounds(7, 9, c.w, c.h);
        CenterControl(form.get());
        EXPECT_EQ(form->Left(), c.left) << "CenterControl " << c.w;
    }
    form->SetBounds(0, 0, 300, 200);
    auto* panel = new TPanel(form.get());
    panel->SetParent(form.get());
    panel->SetBounds(3, 4, 50, 20);
    // With a parent the centre is that of the parent's client area, in the parent's coordinates,
    // and not that of the screen.
    CenterControl(panel);
    EXPECT_EQ(panel->Left(), (form->ClientWidth() - 50) / 2);
    EXPECT_EQ(panel->Top(), (form->ClientHeight() - 20) / 2);
    // This panel has an owner but no parent. The owner does not count for centring, so the panel
    // keeps its place.
    auto* loose = new TPanel(form.get());
    loose->SetBounds(3, 4, 50, 20);
    CenterControl(loose);
    EXPECT_EQ(loose->Left(), 3) << "no parent: stays";
    EXPECT_EQ(WindowClassName(panel), "TPanel");
    const TRect work = ScreenWorkArea();
    EXPECT_GT(WidthOf(work), 0);
    EXPECT_LE(WidthOf(work), sw);
}

TEST(WindowUtilsTest, WaitCursorNestsAndRestoresTheFirstPointer) {
    Screen->SetCursor(crCross);
    StartWait();
    // The first StartWait remembers crCross. The second one only nests: it must not remember the
    // hour glass, or the last StopWait would bring that back.
    EXPECT_EQ(Screen->Cursor(), crHourGlass);
    StartWait();
    Screen->SetCursor(crIBeam);  // someone changes it meanwhile
    // The inner StopWait leaves the pointer alone, so the crIBeam set in between is still there
    // until the outer one ends the wait.
    StopWait();
    EXPECT_EQ(Screen->Cursor(), crIBeam) << "one wait still open";
    StopWait();
    EXPECT_EQ(Screen->Cursor(), crCross) << "the pointer from before the first wait";
    StopWait();
    EXPECT_EQ(Screen->Cursor(), crCross) << "an unbalanced StopWait does nothing";
    // Screen is shared by the tests of the program, so the pointer is given back as the default.
    Screen->SetCursor(crDefault);
}

// A window whose procedure notes the number and WParam of what it receives. Posted messages wait
// in the queue until Delay lets them through, which gives a test time to take some out first.
class PostedMessages : public ::testing::Test {
protected:
    void SetUp() override {
        window = AllocateHWnd([this](TMessage& m) { got.push_back({m.Msg, m.WParam}); });
    }
    void TearDown() override { DeallocateHWnd(window); }
    std::vector<std::pair<UINT, WPARAM>> got;
    HWND window = nullptr;
};

TEST_F(PostedMessages, KillMessageTakesOutTheOldestOfThatNumber) {
    PostMessage(window, WM_USER + 1, 1, 0);
    PostMessage(window, WM_USER + 2, 2, 0);
    PostMessage(window, WM_USER + 1, 3, 0);
    // Two messages of this number are waiting, with WParam 1 and 3. The 1 goes; the 3 stays behind
    // the message posted between them.
    KillMessage(window, WM_USER + 1);
    KillMessage(window, WM_USER + 9);  // none pending: nothing happens
    // A wait of no time still delivers what is pending; without this call got would be empty.
    Delay(0);
    const std::vector<std::pair<UINT, WPARAM>> expected = {{WM_USER + 2, 2}, {WM_USER + 1, 3}};
    EXPECT_EQ(got, expected);
}

TEST_F(PostedMessages, AQuitTakenOutIsPostedAgainWithItsCode) {
    PostMessage(window, WM_QUIT, 7, 0);
    // Taking out a quit would lose the request to end the program, so it is posted again. It then
    // arrives at the window with the 7 it was posted with.
    KillMessage(window, WM_QUIT);
    Delay(0);
    const std::vector<std::pair<UINT, WPARAM>> expected = {{WM_QUIT, 7}};
    EXPECT_EQ(got, expected);
}

TEST_F(PostedMessages, DelayKeepsMessagesFlowingForItsTime) {
    PostMessage(window, WM_USER, 0, 0);
    const DWORD start = GetTickCount();
    Delay(40);
    // The difference of two unsigned tick counts stays right even if the counter wraps round to 0
    // during the wait.
    EXPECT_GE(GetTickCount() - start, 40u);
    EXPECT_EQ(got.size(), 1u) << "the message came during the wait";
}

TEST(MessageUtilsTest, NotImplementedTellsTheUserThenAbortsSilently) {
    // The answer is queued ahead of the call, so that the box closes without a user.
    fw::QueueAnswer(fw::BoxAnswer::Dialog(mrOk));
    // Set to the hour glass first, so that the check for crDefault at the end shows a change made
    // by NotImplemented. EAbort is the exception that ends an action without a further error
    // message.
    Screen->SetCursor(crHourGlass);
    EXPECT_THROW(NotImplemented(), EAbort);
    ASSERT_FALSE(fw::ShownBoxes().empty());
    EXPECT_EQ(fw::ShownBoxes().back().Text, "Function not yet implemented");
    EXPECT_EQ(fw::ShownBoxes().back().Caption, "Information");
    EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST(SystemUtilsTest, DefineCursorTakesTheFirstFreeSlotFromOneHundred) {
    RegisterLibraryCursors();  // takes its fixed slots, which DefineCursor skips
    const TCursor first = DefineCursor(ux::ResourceModule(), "UX_HANDCUR");
    EXPECT_GE(first, FirstRunTimeCursor);
    EXPECT_TRUE(Screen->CursorDefined(first));
    // The name is found whatever its case. The search goes upwards and the slot of first is now
    // taken, so second is a higher number.
    const TCursor second = DefineCursor(ux::ResourceModule(), "ux_dragcur");
    EXPECT_GT(second, first);
    EXPECT_THROW(DefineCursor(ux::ResourceModule(), "NO_SUCH_POINTER"), EResNotFound);
    // Every slot taken: the table is full.
    std::vector<std::pair<TCursor, HCURSOR>> kept;
    // Fills the free slots with the shape of first and notes those in use before, first and second
    // among them, as the clearing below does not tell them apart.
    for (int slot = FirstRunTimeCursor; slot <= 32767; ++slot) {
        const auto id = static_cast<TCursor>(slot);
        if (Screen->CursorDefined(id)) kept.emplace_back(id, Screen->Cursors(id));
        else Screen->SetCursors(id, Screen->Cursors(first));
    }
    EXPECT_THROW(DefineCursor(ux::ResourceModule(), "UX_HANDCUR"), EOutOfResources);
    for (int slot = FirstRunTimeCursor; slot <= 32767; ++slot) Screen->SetCursors(static_cast<TCursor>(slot), nullptr);
    // Puts back what was there before the filling. After that the two pointers of this test are
    // removed, which leaves the library's fixed slots as they were.
    for (const auto& [id, shape] : kept) Screen->SetCursors(id, shape);
    Screen->SetCursors(first, nullptr);
    Screen->SetCursors(second, nullptr);
    // The name exists, since DefineCursor took it above, but not as an animated pointer. That
    // gives null here, where DefineCursor raises for a name it cannot find.
    EXPECT_EQ(LoadAniCursor(ux::ResourceModule(), "UX_HANDCUR"), nullptr);
}

TEST(SystemUtilsTest, LibrariesThatCannotBeLoadedRaiseThePlatformError) {
    try {
        LoadDLL("nosuchlibrary.dll");
        ADD_FAILURE() << "no exception";
    } catch (const EWin32Error& e) {
        EXPECT_NE(e.ErrorCode, 0u);
        // Positions in an AnsiString count from 1. The 18 characters end before the number,
        // because the code itself is left open here and merely must not be 0.
        EXPECT_EQ(e.Message.SubString(1, 18), "Win32 Error.  Code");
    }
    EXPECT_THROW(RegisterServer("nosuchlibrary.dll"), EWin32Error);
}

TEST(SystemUtilsTest, PlatformErrorsCarryTheirCodeAndText) {
    // Code 0 means success, so there is nothing to raise.
    EXPECT_NO_THROW(RaiseWin32Error(0));
    try {
        RaiseWin32Error(ERROR_ACCESS_DENIED);
        ADD_FAILURE() << "no exception";
    } catch (const EWin32Error& e) {
        EXPECT_EQ(e.ErrorCode, ERROR_ACCESS_DENIED);
        // ERROR_ACCESS_DENIED is 5. The system's text after the line break may differ between
        // systems, so the test just asks that something follows.
        const AnsiString head = "Win32 Error.  Code: 5.\n";
        EXPECT_EQ(e.Message.SubString(1, head.Length()), head);
        EXPECT_GT(e.Message.Length(), head.Length()) << "the code's text follows";
    }
    EXPECT_TRUE(CheckWin32(true));
    // CheckWin32 gets no code as an argument; a false makes it raise with the last error. That is
    // set directly before, as calls in between could change it.
    SetLastError(ERROR_FILE_NOT_FOUND);
    try {
        CheckWin32(false);
        ADD_FAILURE() << "no exception";
    } catch (const EWin32Error& e) {
        EXPECT_EQ(e.ErrorCode, ERROR_FILE_NOT_FOUND);
    }
}

TEST(SystemUtilsTest, VersionTextNamesThePlatform) {
    struct Case {
        DWORD platform, major, minor, build;
        const char* service;
        const char* text;
    };
    // The minor number is padded to two digits and the build to three. In the Windows 98 case only
    // the low word of the build counts: 0x0B5E is 2910. A service text follows after one blank and
    // loses its trailing blanks but not its leading ones, hence the two blanks before A. A
    // platform without a name of its own leaves its place empty.
    const Case cases[] = {
        {VER_PLATFORM_WIN32_NT, 5, 1, 2600, "Service Pack 2", "Windows NT 5.01.2600 Service Pack 2"},
        {VER_PLATFORM_WIN32_NT, 5, 1, 2600, "", "Windows NT 5.01.2600"},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 0, 950, "", "Windows 95 4.00.950"},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 10, 0x040A0B5E, " A ", "Windows 98 4.10.2910  A"},
        {VER_PLATFORM_WIN32s, 1, 30, 5, "", "Windows 32s 1.30.005"},
        {VER_PLATFORM_LINUX, 6, 1, 0, "Linux", "Windows  6.01.000 Linux"},
    };
    for (const Case& c : cases) {
        kernel::SetReportedVersion(c.platform, c.major, c.minor, c.build, c.service);
        EXPECT_EQ(GetWindowsVersion(), c.text);
    }
    // The reported version holds for the whole program, so the real one is brought back for the
    // tests that follow.
    kernel::ResetReportedVersion();
}

}  // namespace
