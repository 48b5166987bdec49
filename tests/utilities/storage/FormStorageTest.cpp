// The form storage: a settings window closed and opened again (its place, state,
// stored properties and values), in an ini file and in the registry stand-in.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <vector>
#include <string>
#include <tuple>

#include <QTest>
#include <gtest/gtest.h>

#include "platform/framework/Application.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/Edit.h"
#include "platform/framework/Forms.h"
#include "platform/framework/Memo.h"
#include "platform/kernel/IniFiles.h"
#include "platform/kernel/Registry.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/Strings.h"
#include "ScratchFolder.h"
#include "support/SelfProcess.h"
#include "utilities/FormStorage.h"
#include "utilities/PropsStorage.h"
#include "utilities/StrUtils.h"

namespace {

// Closes a settings window and builds it again, so that whatever the second window shows beyond
// its built values must have come from the store. The form class sets up the same controls, the
// same storage and the same list of stored lines each time, and the tests tell it which store to
// use. Further tests save under a file size limit, let one storage keep another's settings,
// scramble values with a key, and rename or delete listed controls. One test starts this program
// again as several saver processes and restores the window while they write.
class TSettingsForm : public TForm {
public:
    TSettingsForm(const AnsiString& store, bool registry) : TForm(nullptr) {
        BeginLoading();
        SetName("SettingsForm");
        SetPosition(poScreenCenter);
        SetBounds(0, 0, 300, 200);
        // The form passed to the constructor owns the control, so the pointers kept in the fields
        // are borrowed and end with the form.
        edit = new TEdit(this);
        edit->SetName("NameEdit");
        edit->SetParent(this);
        memo = new TMemo(this);
        memo->SetName("NotesMemo");
        memo->SetParent(this);
        check = new TCheckBox(this);
        check->SetName("BrakeCheck");
        check->SetParent(this);
        storage = new TFormStorage(this);
        storage->SetName("Storage");
        storage->SetUseRegistry(registry);
        storage->SetIniFileName(store);
        storage->StoredProps()->Add("NameEdit.Text");
        storage->StoredProps()->Add("NotesMemo.Lines");
        storage->StoredProps()->Add("BrakeCheck.Checked");
        storage->StoredProps()->Add("Deleted.Text");  // a component no longer on the form
        // Built with 0, so that another value seen after reopening must come from the store.
        storage->SetStoredValue("Runs", 0);
        EndLoading();
    }
    TEdit* edit = nullptr;
    TMemo* memo = nullptr;
    TCheckBox* check = nullptr;
    TFormStorage* storage = nullptr;
};

class FormStorageTest : public ScratchFolderTest {};

TEST_F(FormStorageTest, AWindowComesBackAsItWasClosed) {
    for (bool registry : {false, true}) {
        SCOPED_TRACE(registry ? "registry" : "ini file");
        // The same setter takes either kind of store: a key path for the registry, a file in the
        // scratch folder for the ini file.
        const AnsiString store = registry ? AnsiString("Software\\Bench\\Settings") : Name("settings.ini");
        auto form = std::make_unique<TSettingsForm>(store, registry);
        // Four lines were added while the form was built; the one naming the missing component is
        // gone by the time the constructor returns.
        EXPECT_EQ(form->storage->StoredProps()->Count(), 3);
        form->Show();
        // Differs from the built 300 by 200 in both size and place, so a window that was merely
        // built afresh cannot pass the checks below.
        form->SetBounds(220, 140, 500, 360);
        // The blanks at both ends and the byte above 127 must survive the store. The hex escape
        // ends before the l, which is no hex digit.
        form->edit->SetText("  Hans M\xFCller  ");
        form->memo->Lines()->Add("C:\\new\\run ");
        form->memo->Lines()->Add("  second");
        form->check->SetChecked(true);
        form->storage->SetStoredValue("Runs", 5);
        form->Close();
        // Closing has saved the window; destroying it as well leaves the store as the one link
        // between the two windows.
        form.reset();

        auto again = std::make_unique<TSettingsForm>(store, registry);
        again->Show();
        EXPECT_EQ(again->Left(), 220);
        EXPECT_EQ(again->Top(), 140);
        EXPECT_EQ(again->Width(), 500);
        EXPECT_EQ(again->Height(), 360);
        EXPECT_EQ(again->edit->Text(), "  Hans M\xFCller  ");
        // Stops the test here on a wrong count, because the next two lines index the list.
        ASSERT_EQ(again->memo->Lines()->Count(), 2);
        EXPECT_EQ((*again->memo->Lines())[0], "C:\\new\\run ");
        EXPECT_EQ((*again->memo->Lines())[1], "  second");
        EXPECT_TRUE(again->check->Checked());
        const Variant runs = again->storage->GetStoredValue("Runs");
        EXPECT_EQ(runs.VarType(), varString);  // values come back as texts
        EXPECT_EQ(runs.AsString(), "5");

        // Maximised: the state comes back, and the place it is restored to.
        again->SetWindowState(wsMaximized);
        again->Close();
        again.reset();
        auto third = std::make_unique<TSettingsForm>(store, registry);
        third->Show();
        EXPECT_EQ(third->WindowState(), wsMaximized);
        // Leaving the maximised state shows which normal bounds were stored: they must still be
        // 220 and 500, not the size of the maximised window.
        third->SetWindowState(wsNormal);
        // On the X server the window manager puts the window back in its own time.
        EXPECT_TRUE(QTest::qWaitFor([&] { return third->Left() == 220 && third->Width() == 500; }, 5000))
            << "restored to " << third->Left() << ", " << third->Width() << " wide";
        third->Close();
    }
    // The first pass wrote this file and the registry pass leaves it alone. The section is the
    // form's class name, and the dot of a stored line becomes an underscore in the key, so
    // NameEdit.Text is found under NameEdit_Text.
    TIniFile ini(Name("settings.ini"));
    EXPECT_EQ(ini.ReadString("TSettingsForm", "NameEdit_Text", ""), "  Hans M\xFCller  ");
    // A list has a section of its own with its lines under Item0, Item1 and so on. Read raw, the
    // first memo line has each backslash doubled; the restored memo above had them single again.
    EXPECT_EQ(ini.ReadString("TSettingsForm.NotesMemo_Lines", "Item0", ""), "C:\\\\new\\\\run ");
}

TEST_F(FormStorageTest, LongTextsAreStoredWholeAndNothingIsLostOnTheWay) {
    // Over 4096 characters, with backslashes that the ini file escapes.
    const AnsiString longLine = AnsiString(std::string(5000, 'L').c_str()) + "\\end";
    // That makes 6007 characters. The part after the run of equal letters shows whether the end
    // was cut off, and its backslash has to come back single.
    const AnsiString longText = AnsiString(std::string(6000, 'T').c_str()) + "C:\\runs";
    for (bool registry : {false, true}) {
        SCOPED_TRACE(registry ? "registry" : "ini file");
        const AnsiString store = registry ? AnsiString("Software\\Bench\\Long") : Name("long.ini");
        {
            // The inner block destroys this form before the next one is built, so the long texts
            // can reach it through the store alone.
            auto form = std::make_unique<TSettingsForm>(store, registry);
            form->Show();
            form->memo->Lines()->Add("first");
            form->memo->Lines()->Add(longLine);
            form->edit->SetText(longText);
            form->Close();
        }
        auto again = std::make_unique<TSettingsForm>(store, registry);
        again->Show();
        ASSERT_EQ(again->memo->Lines()->Count(), 2);
        EXPECT_EQ((*again->memo->Lines())[0], "first");
        EXPECT_EQ((*again->memo->Lines())[1], longLine);
        EXPECT_EQ(again->edit->Text(), longText);
        again->Close();
    }
}

// A memo saved again with longer lines onto a nearly full disk: the save fails and
// the file keeps the old lines, every one of them.
TEST_F(FormStorageTest, ASaveThatDoesNotFitLeavesTheOldListWhole) {
    const AnsiString store = Name("full.ini");
    // The number tells the lines apart and the width tells the two saves apart: lineOf(3, 10) is a
    // 3 followed by ten dots.
    auto lineOf = [](int i, int width) { return IntToStr(i) + AnsiString(std::string(width, '.').c_str()); };
    {
        auto form = std::make_unique<TSettingsForm>(store, false);
        form->Show();
        for (int i = 0; i < 40; ++i) form->memo->Lines()->Add(lineOf(i, 10));
        form->Close();
    }
    auto form = std::make_unique<TSettingsForm>(store, false);
    form->Show();
    form->memo->Lines()->Clear();
    // Each line is 50 characters longer than the stored one, about 2000 bytes more over 40 lines,
    // which is far beyond the 600 spare bytes allowed below.
    for (int i = 0; i < 40; ++i) form->memo->Lines()->Add(lineOf(i, 60));
    {
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // A write beyond the file size limit raises SIGXFSZ, which ends the process by default.
        // Ignored, it lets the write fail with an error that the save can report.
        const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // Lowers the soft limit alone. The hard limit stays as it was, so the process may raise
        // the soft one again afterwards.
        small.rlim_cur = std::filesystem::file_size(Sys("full.ini")) + 600;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        // The save is called directly so that its exception reaches the test.
        EXPECT_THROW(form->storage->SaveFormPlacement(), EIniFileException);
        // The limit goes back before the signal handler does; the other way round, a long write in
        // between could end the process.
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, oldHandler);
    }
    TIniFile ini(store);
    // A list written halfway would show here as a wrong count, or below as lines with 60 dots
    // among those with 10.
    EXPECT_EQ(ini.ReadInteger("TSettingsForm.NotesMemo_Lines", "Count", 0), 40);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(ini.ReadString("TSettingsForm.NotesMemo_Lines", "Item" + IntToStr(i), ""), lineOf(i, 10));
}

// A placement's own settings and a storage's values (a collection) are published like
// any component's: another storage keeps them.
TEST_F(FormStorageTest, AStoragesSettingsAndValuesAreKeptByAnother) {
    const AnsiString store = Name("keep.ini");
    // Builds the form with both storages inactive, so that saving and restoring are left to the
    // explicit calls below. Those calls work on an inactive storage too.
    auto make = [&] {
        auto form = std::make_unique<TForm>(nullptr);
        auto* kept = new TFormStorage(form.get());
        kept->SetName("Kept");
        kept->SetActive(false);
        kept->SetStoredValue("Runs", 0);  // the values the window is built with
        kept->SetStoredValue("Operator", "nobody");
        auto* keeper = new TFormStorage(form.get());
        keeper->SetName("Keeper");
        keeper->SetActive(false);
        keeper->SetIniFileName(store);
        for (const char* line : {"Kept.Version", "Kept.MinMaxInfo", "Kept.Options", "Kept.StoredValues"})
            keeper->StoredProps()->Add(line);
        UpdateStoredList(form.get(), keeper->StoredProps(), true);
        // Moving the unique_ptr does not move the form, so the two raw pointers stay valid for as
        // long as the form in the tuple lives.
        return std::make_tuple(std::move(form), kept, keeper);
    };
    {
        auto [form, kept, keeper] = make();
        // The values set from here on differ from those make() builds with, such as 3 against 0
        // for Runs, so the second form can show them only after a restore.
        kept->SetVersion(7);
        kept->MinMaxInfo()->SetMinTrackWidth(320);
        kept->SetOptions(TPlacementOptions{fpState});
        kept->SetStoredValue("Runs", 3);
        kept->SetStoredValue("Operator", "Kim");
        kept->StoredValues()->GetValue("Operator")->SetKeyString("bench");
        keeper->SaveFormPlacement();
    }
    auto [form, kept, keeper] = make();
    keeper->RestoreFormPlacement();
    EXPECT_EQ(kept->Version(), 7);
    EXPECT_EQ(kept->MinMaxInfo()->MinTrackWidth(), 320);
    EXPECT_TRUE(kept->Options() == TPlacementOptions{fpState});
    // The new form already had both values before the restore. Two, not four, means that the
    // stored collection did not add them a second time.
    ASSERT_EQ(kept->StoredValues()->Count(), 2);
    EXPECT_EQ(kept->GetStoredValue("Runs").AsString(), "3");
    EXPECT_EQ(kept->GetStoredValue("Operator").AsString(), "Kim");
    EXPECT_EQ(kept->StoredValues()->GetValue("Operator")->KeyString(), "bench");
}

TEST_F(FormStorageTest, ScrambledValuesAndMissingKeys) {
    auto form = std::make_unique<TSettingsForm>(Name("settings.ini"), false);
    // The value was built as Runs; the lookup finds it in other letters.
    TStoredValue* runs = form->storage->StoredValues()->GetValue("runs");
    ASSERT_NE(runs, nullptr);
    runs->SetKeyString("bench");
    runs->SetValue(Variant("12"));
    form->Show();  // nothing stored yet: the value decodes back to itself
    EXPECT_EQ(runs->Value().AsString(), "12");
    // The handler changes the text before it is encoded: 12 becomes 120, and the file then holds
    // the encoded 120.
    runs->OnSave = [](TStoredValue*, Variant& v) { v = Variant(v.AsString() + "0"); };
    form->Close();
    TIniFile ini(Name("settings.ini"));
    EXPECT_EQ(ini.ReadString("TSettingsForm", "Runs", ""), XorEncode("bench", "120"));
    // On the way back the handler gets the text already decoded: 120 comes in and <120> is kept as
    // the value.
    runs->OnRestore = [](TStoredValue*, Variant& v) { v = Variant("<" + v.AsString() + ">"); };
    form->storage->RestoreFormPlacement();
    EXPECT_EQ(runs->Value().AsString(), "<120>");
    // An unknown name gives a null Variant instead of an exception.
    EXPECT_TRUE(form->storage->GetStoredValue("NoSuchValue").IsNull());
}

// ---- other programs saving the same window -------------------------------------

constexpr int kSavers = 4;
// With 40 saves the line counts of one saver are all different: 7 times the save number, modulo
// 40, takes each value from 0 to 39 once.
constexpr int kSavesEach = 40;
// The store comes last because a path may contain blanks; the saver reads it as the rest of the
// line.
constexpr const char* kSaverVariable = "DYNO_TEST_FORM_SAVER";  // "<registry 0/1> <index> <store>"

// What a saver's save-th save holds: its tag in the edit and in every one of 3 to 42
// memo lines.
AnsiString SaveTag(int index, int save) { return IntToStr(index) + "-" + IntToStr(save); }
// Works the line count out from the tag alone, so the reader can check a restored memo without
// asking the saver. For 1-5 it is 3 + (17 + 35) % 40 = 15.
int SavedLines(const AnsiString& tag) {
    const int dash = tag.Pos("-");
    // No dash means no tag; -1 can never equal a list's count, so such a memo counts as mixed.
    if (dash == 0) return -1;
    return 3 + (StrToIntDef(tag.SubString(1, dash - 1), 0) * 17 + StrToIntDef(tag.SubString(dash + 1, 9), 0) * 7) % 40;
}

// The body of one saver process; skipped when the test program runs as itself. It
// inherits the configuration folder of the test that started it.
TEST(FormSaverProcess, SavesTheWindowAgainAndAgain) {
    const char* job = std::getenv(kSaverVariable);
    if (job == nullptr) GTEST_SKIP() << "runs only as a saver process of OtherProgramsSavingTheWindow";
    std::istringstream words(job);
    int registry = 0, index = 0;
    std::string store;
    // Skips the blank after the index, which getline would otherwise put at the front of the
    // store's name.
    words >> registry >> index >> std::ws;
    std::getline(words, store);
    for (int save = 0; save < kSavesEach; ++save) {
        // A new form for each save starts with an empty memo, so its lines carry this save's tag
        // and no other.
        TSettingsForm form(AnsiString(store.c_str()), registry != 0);
        const AnsiString tag = SaveTag(index, save);
        form.edit->SetText(tag);
        for (int i = 0; i < SavedLines(tag); ++i) form.memo->Lines()->Add(tag);
        form.storage->SetActive(false);  // saved here, not when the window closes
        form.storage->SaveFormPlacement();
    }
}

// A window restored while other programs save it comes back as one of those saves
// left it: its memo's lines and its edit from one save, none mixed or blank.
TEST_F(FormStorageTest, AWindowRestoredWhileOtherProgramsSaveItComesFromOneSave) {
    for (const bool registry : {false, true}) {
        SCOPED_TRACE(registry ? "registry" : "ini file");
        const AnsiString store = registry ? AnsiString("Software\\Bench\\Shared") : Name("shared.ini");
        std::vector<pid_t> savers;
        for (int i = 0; i < kSavers; ++i)
            savers.push_back(test_support::StartThisProgram("FormSaverProcess.SavesTheWindowAgainAndAgain",
                                                            kSaverVariable,
                                                            std::to_string(registry) + " " + std::to_string(i) +
                                                                " " + store.str()));
        int restores = 0, mixed = 0;
        for (bool saving = true; saving;) {
            saving = test_support::StillRunning(savers) > 0;  // one restore more after the last save
            // Starts with an empty memo as well; lines found after the restore were read from the
            // store in this pass.
            TSettingsForm form(store, registry);
            form.storage->RestoreFormPlacement();
            TStrings* lines = form.memo->Lines();
            // An empty memo means that no save has been stored yet; such a pass is not counted.
            if (lines->Count() > 0) {
                ++restores;
                // The first line names the save that all the rest must match. With 2-3 the memo
                // needs 3 + (34 + 21) % 40 = 18 lines, and the edit must read 2-3 too.
                const AnsiString tag = (*lines)[0];
                bool whole = lines->Count() == SavedLines(tag) && form.edit->Text() == tag;
                for (int i = 0; i < lines->Count(); ++i) whole = whole && (*lines)[i] == tag;
                mixed += whole ? 0 : 1;
            }
        }
        // The last pass runs after the savers have ended, so a count of 0 means that they stored
        // nothing, and the check for mixed saves would have proved nothing.
        EXPECT_GT(restores, 0);
        EXPECT_EQ(mixed, 0) << "of " << restores << " restores";
    }
}

TEST(StoredValues, NamesAreUniqueWithoutRegardToCase) {
    TFormStorage storage(nullptr);
    storage.SetStoredValue("Alpha", 1);
    storage.SetStoredValue("Beta", 2);
    TStoredValue* alpha = storage.StoredValues()->GetValue("ALPHA");
    TStoredValue* beta = storage.StoredValues()->GetValue("beta");
    ASSERT_NE(alpha, nullptr);
    alpha->SetName("ALPHA");  // itself, in other letters
    EXPECT_EQ(alpha->Name(), "ALPHA");
    // The refused name leaves the value as it was, which the next line checks.
    EXPECT_THROW(beta->SetName("alpha"), Exception);
    EXPECT_EQ(beta->Name(), "Beta");
    // Finds Beta in spite of the letters and changes it in place, so the count stays 2 and the
    // pointer taken earlier sees the 3.
    storage.SetStoredValue("beta", 3);
    EXPECT_EQ(storage.StoredValues()->Count(), 2);
    EXPECT_EQ(beta->Value().AsInteger(), 3);
}

TEST_F(FormStorageTest, StoredPropertiesFollowTheComponents) {
    auto form = std::make_unique<TSettingsForm>(Name("settings.ini"), false);
    TStrings* props = form->storage->StoredProps();
    ASSERT_EQ(props->Count(), 3);
    delete form->check;  // removed while the form runs: its line goes
    // The field would otherwise keep pointing at the deleted control.
    form->check = nullptr;
    EXPECT_EQ(props->Count(), 2);
    EXPECT_EQ(props->IndexOf("BrakeCheck.Checked"), -1);
    form->edit->SetName("OperatorEdit");
    // The list is read after WriteState, which has to bring it up to date with the new name. The
    // line keeps its place and its property; just the component's name changes.
    form->storage->WriteState();
    EXPECT_EQ((*props)[0], "OperatorEdit.Text");
    form.reset();  // the storage goes before the controls it lists: nothing breaks
}

}  // namespace
