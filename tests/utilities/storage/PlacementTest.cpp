// The form placement component over a form's life: restore when shown, save when
// closed or destroyed, versions, erasing, size limits and linked components.
#include <memory>
#include <string>
#include <vector>

#include <QPoint>
#include <QSize>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/framework/Application.h"
#include "platform/framework/Dialogs.h"
#include "platform/framework/Edit.h"
#include "platform/framework/Forms.h"
#include "platform/framework/Messages.h"
#include "platform/framework/ModalAnswers.h"
#include "platform/kernel/IniFiles.h"
#include "platform/kernel/Registry.h"
#include "ScratchFolder.h"
#include "utilities/AppUtils.h"
#include "utilities/Placement.h"

namespace {

// A form with a placement, built as the windows are (inside the loading bracket).
class TPlacedForm : public TForm {
public:
    TPlacedForm(const std::function<void(TFormPlacement*)>& setup) : TForm(nullptr) {
        BeginLoading();
        SetName("PlacedForm");
        SetBounds(100, 100, 300, 200);
        edit = new TEdit(this);
        edit->SetName("NameEdit");
        edit->SetParent(this);
        placement = new TFormPlacement(this);
        placement->SetName("Placement");
        // Runs inside the loading bracket, so the placement has its file, version and options
        // before the form counts as loaded.
        setup(placement);
        OnShow = [this](TObject*) { ++shown; };
        EndLoading();
    }
    TEdit* edit = nullptr;
    TFormPlacement* placement = nullptr;
    int shown = 0;
};

class PlacementTest : public ScratchFolderTest {
protected:
    // The restore handler keeps a pointer to the fixture and counts into it, so these forms must
    // not outlive the test.
    std::unique_ptr<TPlacedForm> MakeForm(int version = 0) {
        return std::make_unique<TPlacedForm>([this, version](TFormPlacement* p) {
            p->SetIniFileName(Name("bench.ini"));
            p->SetVersion(version);
            p->OnRestorePlacement = [this](TObject*) { ++restores_; };
        });
    }
    // Destroys the form as the application does (OnDestroy runs).
    static void Release(std::unique_ptr<TPlacedForm>& form) {
        // The unique_ptr gives up the form first, because the form's own Release deletes it later,
        // while messages are processed. Without the next line it would still exist when the test
        // goes on.
        form.release()->Release();
        Application->ProcessMessages();
    }
    // Opens the file anew for each question, so it sees what the last save left. A missing key
    // gives (none), which an empty entry would not.
    AnsiString Stored(const char* key) {
        TIniFile ini(Name("bench.ini"));
        return ini.ReadString("TPlacedForm", key, "(none)");
    }
    // Counts over all forms of one test, not for each form.
    int restores_ = 0;
};

TEST_F(PlacementTest, RestoredWhenShownSavedWhenClosed) {
    auto form = MakeForm();
    EXPECT_EQ(form->placement->Options(), (TPlacementOptions{fpState, fpPosition}));
    form->Show();
    EXPECT_EQ(form->shown, 1);  // the form's own OnShow still runs
    // Nothing has been stored yet, but the event is fired all the same.
    EXPECT_EQ(restores_, 1);
    form->SetBounds(150, 160, 420, 310);
    form->Close();
    // Holds left, top, right and bottom, not the size: 150 + 420 = 570 and 160 + 310 = 470.
    EXPECT_EQ(Stored("NormPos"), "150,160,570,470");
    EXPECT_EQ(Stored("Visible"), "0");
    EXPECT_EQ(Stored("FormVersion"), "0");
    Release(form);

    auto again = MakeForm();
    again->Show();
    EXPECT_EQ(again->Left(), 150);
    EXPECT_EQ(again->Top(), 160);
    EXPECT_EQ(again->Width(), 420);
    EXPECT_EQ(again->Height(), 310);
    EXPECT_EQ(restores_, 2);
    // Destroyed without closing: saved then, with "Visible" true.
    again->SetBounds(10, 20, 400, 300);
    Release(again);
    EXPECT_EQ(Stored("NormPos"), "10,20,410,320");
    EXPECT_EQ(Stored("Visible"), "1");
}

TEST_F(PlacementTest, NeverShownSavesNothingAndNewerVersionsSkipOldPlacements) {
    auto hidden = MakeForm();
    Release(hidden);
    // A save would have created the file, so its absence shows that the hidden form wrote nothing
    // at all.
    EXPECT_FALSE(std::filesystem::exists(Sys("bench.ini")));

    auto form = MakeForm(0);
    form->Show();
    form->SetBounds(150, 160, 420, 310);
    form->Close();
    Release(form);

    // The file now holds version 0, which is older than the 1 asked for here.
    auto newer = MakeForm(1);
    newer->Show();
    EXPECT_EQ(newer->Left(), 100);  // the version 0 placement is not used
    EXPECT_EQ(restores_, 1);        // nor is OnRestorePlacement fired
    newer->Close();
    EXPECT_EQ(Stored("FormVersion"), "1");
    // Closing replaced the skipped placement with the newer form's built bounds, 100 + 300 = 400
    // and 100 + 200 = 300.
    EXPECT_EQ(Stored("NormPos"), "100,100,400,300");
}

TEST_F(PlacementTest, ErrorsOfTheStorageAreReportedAndTheFormStillCloses) {
    auto form = std::make_unique<TPlacedForm>(
        [this](TFormPlacement* p) { p->SetIniFileName(Name("no such folder/bench.ini")); });
    form->Show();
    // The answer has to wait in the queue before Close, since the message box appears during that
    // call.
    fw::QueueAnswer(fw::BoxAnswer::Button(IDOK));
    form->Close();
    EXPECT_FALSE(form->Visible());
    ASSERT_FALSE(fw::ShownBoxes().empty());
    // Pos gives 0 when the text is not found, so this asks that the message names the file.
    EXPECT_NE(fw::ShownBoxes().back().Text.Pos("bench.ini"), 0);
}

TEST_F(PlacementTest, ActiveControlAndManualValues) {
    auto form = std::make_unique<TPlacedForm>([this](TFormPlacement* p) {
        p->SetIniFileName(Name("bench.ini"));
        p->SetOptions(TPlacementOptions{fpPosition, fpActiveControl});
    });
    form->Show();
    form->SetActiveControl(form->edit);
    form->placement->WriteString("Operator", "  Hans  ");
    form->placement->WriteInteger("Runs", 4);
    // Read back while the form is still open: the value is there without waiting for the save on
    // closing, and its outer blanks are kept.
    EXPECT_EQ(form->placement->ReadString("Operator", ""), "  Hans  ");
    EXPECT_EQ(form->placement->ReadInteger("Runs", 0), 4);
    EXPECT_EQ(form->placement->GetIniFile(), nullptr);  // opened for each call alone
    form->Close();
    EXPECT_EQ(Stored("ActiveControl"), "NameEdit");
    // Written although the options leave out fpState; the position is enough for it.
    EXPECT_EQ(Stored("ShowCmd"), "1");
}

TEST_F(PlacementTest, EraseSectionsTakesTheSectionAndThoseBelowIt) {
    auto form = MakeForm();
    form->placement->SetIniSection("Main");
    // Main itself goes, and so do the names that continue it with a dot or a backslash. MainX
    // merely starts with the same letters and must stay, so two of the five sections are left.
    Write("bench.ini", "[Main]\na=1\n[Main.Grid]\nb=1\n[Main\\Sub]\nc=1\n[MainX]\nd=1\n[Other]\ne=1\n");
    form->placement->EraseSections();
    TIniFile ini(Name("bench.ini"));
    TStringList sections;
    ini.ReadSections(&sections);
    EXPECT_EQ(sections.Count(), 2);
    EXPECT_GE(sections.IndexOf("MainX"), 0);
    EXPECT_GE(sections.IndexOf("Other"), 0);
}

TEST_F(PlacementTest, SizeLimitsAndFixedSize) {
    auto form = MakeForm();
    TMinMaxInfo info{};
    info.ptMaxSize = Point(1000, 900);
    info.ptMaxPosition = Point(5, 6);
    info.ptMaxTrackSize = Point(2000, 2000);
    // Sends a fresh copy of the same figures each time, so an answer shows what the placement
    // changed for that one question and nothing from an earlier one.
    auto ask = [&] {
        TMinMaxInfo copy = info;
        form->Perform(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&copy));
        return copy;
    };
    TMinMaxInfo answer = ask();  // no limits: the hook is not attached
    EXPECT_EQ(answer.ptMaxPosition.x, 5);
    // One limit is enough to attach the hook. The limits still at 0 leave the form's figures
    // alone, as the zero minimum height and the unchanged maximum sizes show.
    form->placement->MinMaxInfo()->SetMinTrackWidth(300);
    answer = ask();
    EXPECT_EQ(answer.ptMinTrackSize.x, 300);
    EXPECT_EQ(answer.ptMinTrackSize.y, 0);
    EXPECT_EQ(answer.ptMaxSize.x, 1000);
    EXPECT_EQ(answer.ptMaxTrackSize.x, 2000);
    EXPECT_EQ(answer.ptMaxPosition.x, 5);

    // Fixes the size by making minimum and maximum equal to the form's present 300 by 200. The
    // maximise button goes too, and comes back when the setting is taken off.
    form->placement->SetPreventResize(true);
    form->Show();
    answer = ask();
    EXPECT_EQ(answer.ptMinTrackSize.x, 300);
    EXPECT_EQ(answer.ptMaxTrackSize.x, 300);
    EXPECT_EQ(answer.ptMinTrackSize.y, 200);
    EXPECT_EQ(answer.ptMaxTrackSize.y, 200);
    EXPECT_FALSE(form->BorderIcons().Contains(biMaximize));
    form->placement->SetPreventResize(false);
    EXPECT_TRUE(form->BorderIcons().Contains(biMaximize));
    form->placement->MinMaxInfo()->SetMinTrackWidth(0);
    answer = ask();
    EXPECT_EQ(answer.ptMaxPosition.x, 5);  // limits all 0 again: the hook is gone
}

// Bounds beyond the placement's size limits: the window takes the limits, and the form
// reports the window's size.
TEST_F(PlacementTest, BoundsBeyondTheSizeLimitsGiveTheWindowsSize) {
    // The limits must hold both before the window has been shown and after.
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "not shown yet");
        auto form = MakeForm();
        form->placement->MinMaxInfo()->SetMinTrackWidth(300);
        form->placement->MinMaxInfo()->SetMaxTrackHeight(400);
        if (shown) form->Show();
        // The width of 100 is raised to the minimum of 300 and the height of 900 is cut to the
        // maximum of 400; the position is taken as given.
        form->SetBounds(300, 200, 100, 900);
        EXPECT_EQ(QSize(form->Width(), form->Height()), QSize(300, 400));
        // Compares the real window as well, because the form and its widget each report a size and
        // the two must agree.
        EXPECT_EQ(form->Widget()->size(), QSize(300, 400));
        EXPECT_EQ(QPoint(form->Left(), form->Top()), QPoint(300, 200));
        form->SetBounds(300, 200, 500, 350);  // within the limits
        EXPECT_EQ(QSize(form->Width(), form->Height()), QSize(500, 350));
        EXPECT_EQ(form->Widget()->size(), QSize(500, 350));
    }
}

TEST_F(PlacementTest, LinksSaveAndLoadInLinkOrderWhileTheStorageIsOpen) {
    std::vector<std::string> calls;
    auto form = MakeForm();
    form->placement->SetIniSection("Bench");
    TIniLink first;
    // Held by pointer so that it can be destroyed in the middle of the test, while the other link
    // lives on.
    auto second = std::make_unique<TIniLink>();
    for (TIniLink* link : {&first, second.get()}) {
        const std::string name = link == &first ? "first" : "second";
        // The name is captured by value, since the loop's variable is gone by the time the handler
        // runs; the list of calls outlives the handlers and is shared by reference.
        link->OnSave = [&calls, link, name](TObject*) {
            calls.push_back(name + " save");
            // The root section already ends in a backslash, so List is appended directly and gives
            // Bench\List.
            ux::IniWriteInteger(link->GetIniObject(), link->GetRootSection() + "List", name.c_str(), 1);
        };
        link->OnLoad = [&calls, link, name](TObject*) {
            calls.push_back(name + (link->GetIniObject() ? " load" : " load without storage"));
        };
        link->SetStorage(form->placement);
    }
    EXPECT_EQ(first.GetRootSection(), "Bench\\");
    // The link has a storage object only during a save or a load; outside of those it is null.
    EXPECT_EQ(first.GetIniObject(), nullptr);
    form->Show();
    form->Close();
    EXPECT_EQ(calls, (std::vector<std::string>{"first load", "second load", "first save", "second save"}));
    TIniFile ini(Name("bench.ini"));
    EXPECT_EQ(ini.ReadInteger("Bench\\List", "second", 0), 1);
    second.reset();  // a destroyed link leaves the placement
    // Closing again saves again. The last entry was second save before, so first save at the end
    // shows that a new save ran without the destroyed link.
    form->Close();
    EXPECT_EQ(calls.back(), "first save");
    form->placement->SetIniSection("");
    // An empty section gives an empty root, not a lone backslash.
    EXPECT_EQ(first.GetRootSection(), "");
    Release(form);
    // The link outlives the form here, so the placement must clear the link's pointer when it is
    // destroyed.
    EXPECT_EQ(first.Storage(), nullptr);
}

TEST_F(PlacementTest, RegistryRootsAreSeparateStores) {
    auto form = std::make_unique<TPlacedForm>([](TFormPlacement* p) {
        p->SetUseRegistry(true);
        p->SetIniFileName("Software\\Bench");
        p->SetRegistryRoot(prLocalMachine);
    });
    // No section was set, so the form's class name serves as one.
    EXPECT_EQ(form->placement->IniSection(), "TPlacedForm");
    form->Show();
    form->SetBounds(50, 60, 350, 250);
    form->Close();
    // Opens the key under the current user, the default root, where nothing may have been written.
    TRegIniFile user("Software\\Bench", KEY_READ);
    EXPECT_EQ(user.ReadString("TPlacedForm", "NormPos", "none"), "none");
    TRegistry machine(KEY_READ);
    machine.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(machine.OpenKeyReadOnly("Software\\Bench\\TPlacedForm"));
    // Left, top, right and bottom again: 50 + 350 = 400 and 60 + 250 = 310.
    EXPECT_EQ(machine.ReadString("NormPos"), "50,60,400,310");
}

}  // namespace
