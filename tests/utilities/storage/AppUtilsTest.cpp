// Ini routines through either storage, the one-line escaping of texts, default
// names, and a form's placement written to and read back from storage.
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <QGuiApplication>

#include <gtest/gtest.h>

#include "platform/framework/Application.h"
#include "platform/framework/Button.h"
#include "platform/framework/Forms.h"
#include "platform/framework/ModalAnswers.h"
#include "platform/framework/Panel.h"
#include "platform/framework/StringGrid.h"
#include "platform/framework/WindowPlacement.h"
#include "platform/kernel/IniFiles.h"
#include "platform/kernel/Registry.h"
#include "platform/runtime/StringUtils.h"
#include "platform/runtime/SysFiles.h"
#include "ScratchFolder.h"
#include "support/ServerResources.h"
#include "utilities/AppUtils.h"

namespace {

// A class of its own, because its name TBenchForm is the section under which the placement
// routines store the form.
class TBenchForm : public TForm {
public:
    using TForm::TForm;
};

// Works on bench.ini in the scratch folder. IniText gives the text of the file itself, past the
// ini routines, so a test can check how a value is written and not merely that it reads back.
class AppUtilsTest : public ScratchFolderTest {
protected:
    AnsiString IniName() const { return Name("bench.ini"); }
    std::string IniText() const { return Read("bench.ini"); }
};

TEST_F(AppUtilsTest, StringsRoundTripExactlyThroughAnIniFileAndTheRegistry) {
    // Texts that a plain ini line would spoil: blanks and quotes at the ends, line breaks, and
    // backslashes before n or r. The text a\nb with a real backslash must not come back as two
    // lines.
    const char* values[] = {
        "plain", "", "  blanks at both ends  ", "\"quoted\"", "'single'", "'", "\"", "\"open'",
        "C:\\new\\test", "a\\nb", "two\r\nlines", "lone\rcr", "lone\nlf", "lf\n\rcr", "end\\", "\\\\server\\r",
        "a;b=c [x]",
    };
    TIniFile ini(IniName());
    TRegIniFile reg("Software\\Bench");
    for (const char* v : values) {
        ux::IniWriteString(&ini, "Texts", "Value", v);
        EXPECT_EQ(ux::IniReadString(&ini, "Texts", "Value", "default"), v) << v;
        // A second object on the same file, so that the value has to come from the file and not
        // from something the first object still holds.
        TIniFile again(IniName());  // what the next start reads
        EXPECT_EQ(ux::IniReadString(&again, "Texts", "Value", "default"), v) << v;
        ux::IniWriteString(&reg, "Texts", "Value", v);
        EXPECT_EQ(ux::IniReadString(&reg, "Texts", "Value", "default"), v) << v;
    }
    // Random texts of every character the escaping touches.
    std::mt19937 random(7);
    // The letters n, r and l are in it because after a backslash they form the escapes, the
    // likeliest place for a mix-up. The generator starts from a fixed number, so a failure can be
    // repeated.
    const std::string alphabet = "ab \\nrl\r\n\"'";
    for (int i = 0; i < 300; ++i) {
        // Lengths run from 0 to 11, so empty texts are tried too.
        std::string s(random() % 12, ' ');
        for (char& c : s) c = alphabet[random() % alphabet.size()];
        ux::IniWriteString(&ini, "Texts", "Random", AnsiString(s));
        EXPECT_EQ(ux::IniReadString(&ini, "Texts", "Random", "x").str(), s);
    }
    // The default is handed back as given. If it were unescaped like a stored value, the \n in
    // this path would turn into a line break.
    EXPECT_EQ(ux::IniReadString(&ini, "Texts", "Missing", "C:\\new"), "C:\\new");
}

TEST_F(AppUtilsTest, QuotingAndEscapingOnDisk) {
    TIniFile ini(IniName());
    // A value in a matching pair of quotes gets a further pair of double quotes around it, since
    // reading takes one pair off. The mixed quotes are no pair and the empty text has none, so
    // both are written bare.
    ux::IniWriteString(&ini, "S", "DQ", "\"x\"");
    ux::IniWriteString(&ini, "S", "SQ", "'x'");
    ux::IniWriteString(&ini, "S", "Mixed", "\"x'");
    ux::IniWriteString(&ini, "S", "Empty", "");
    ux::IniWriteString(&ini, "S", "Lines", "a\r\nb\nc\\d");
    const std::string text = IniText();
    EXPECT_NE(text.find("DQ=\"\"x\"\"\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("SQ=\"'x'\"\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Mixed=\"x'\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Empty=\r\n"), std::string::npos) << text;
    // The three escapes in one value: CR LF becomes \n, a lone LF becomes \l, and a backslash is
    // doubled.
    EXPECT_NE(text.find("Lines=a\\nb\\lc\\\\d\r\n"), std::string::npos) << text;
}

TEST(IniEscaping, LineBreaksBackslashesAndLimits) {
    // The pairs are checked in both directions. CR LF is taken together as \n, while LF CR is no
    // line break and becomes \l\r, one escape for each character.
    struct Case {
        std::string in, out;
    } cases[] = {
        {"a\r\nb\nc", "a\\nb\\lc"}, {"\r\r", "\\r\\r"}, {"\r\n\r\n", "\\n\\n"}, {"\n\r", "\\l\\r"},
        {"C:\\new", "C:\\\\new"},   {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ux::StrToIniStr(AnsiString(c.in)).str(), c.out);
        EXPECT_EQ(ux::IniStrToStr(AnsiString(c.out)).str(), c.in);
    }
    // Files written before backslashes were escaped: a lone backslash is itself.
    EXPECT_EQ(ux::IniStrToStr("C:\\data\\x").str(), "C:\\data\\x");
    // An escaped \n stands for CR LF, so the text gains a character when it is read.
    EXPECT_EQ(ux::IniStrToStr("one\\ntwo").str(), "one\r\ntwo");
    // The text has five characters with a zero in the middle; what follows the zero is dropped.
    EXPECT_EQ(ux::StrToIniStr(AnsiString(std::string("ab\0cd", 5))).str(), "ab");
    // 4096 characters still pass and 4097 raise, in both directions. The letter x needs no escape,
    // so the text at the limit comes back unchanged.
    const AnsiString limit(std::string(4096, 'x').c_str());
    EXPECT_EQ(ux::StrToIniStr(limit), limit);
    EXPECT_THROW(ux::StrToIniStr(limit + "x"), Exception);
    EXPECT_THROW(ux::IniStrToStr(limit + "x"), Exception);
}

TEST_F(AppUtilsTest, OtherObjectsAndTypedValues) {
    TStringList notStorage;
    // An object that is neither kind of storage, or none at all, gives the default when read and
    // ignores a write, without an exception.
    EXPECT_EQ(ux::IniReadString(&notStorage, "S", "I", "d"), "d");
    EXPECT_EQ(ux::IniReadInteger(nullptr, "S", "I", 7), 7);
    ux::IniWriteInteger(&notStorage, "S", "I", 3);
    TIniFile ini(IniName());
    TRegIniFile reg("Software\\Bench");
    // The same calls go to both storages through TObject. The casts give the two pointers one
    // type, which the list needs.
    for (TObject* store : {static_cast<TObject*>(&ini), static_cast<TObject*>(&reg)}) {
        ux::IniWriteInteger(store, "Main", "Count", -12);
        ux::IniWriteBool(store, "Main", "On", true);
        // A dot in a section name is an ordinary character: the section is listed by its full name
        // in the registry as well.
        ux::IniWriteString(store, "Main.Sub", "X", "1");
        EXPECT_EQ(ux::IniReadInteger(store, "Main", "Count", 0), -12);
        EXPECT_TRUE(ux::IniReadBool(store, "Main", "On", false));
        TStringList sections;
        ux::IniReadSections(store, &sections);
        EXPECT_GE(sections.IndexOf("Main.Sub"), 0);
        // Deleting a key or a section is seen through the defaults: 5 for the deleted Count, and
        // false for On, which was true until its section went.
        ux::IniDeleteKey(store, "Main", "Count");
        EXPECT_EQ(ux::IniReadInteger(store, "Main", "Count", 5), 5);
        ux::IniEraseSection(store, "Main");
        EXPECT_FALSE(ux::IniReadBool(store, "Main", "On", false));
    }
}

TEST(DefaultNames, SectionsKeysAndFiles) {
    TBenchForm form(nullptr);
    form.SetName("BenchForm");
    auto* panel = new TPanel(&form);
    panel->SetName("Panel1");
    panel->SetParent(&form);
    auto* button = new TButton(&form);
    button->SetName("Grid1");
    // The button sits on the panel, yet its section is TBenchFormGrid1: the form's class and the
    // control's name, without the panel between them.
    button->SetParent(panel);
    // Declared after the form and so destroyed before it. It takes itself off the form's list of
    // components in time; otherwise the form, as its owner, would delete an object on the stack.
    TComponent storage(&form);
    storage.SetName("Storage1");
    TComponent loose(nullptr);
    loose.SetName("Loose");
    TButton orphan(nullptr);
    orphan.SetName("Orphan");
    auto* child = new TButton(&orphan);
    child->SetName("Child");
    child->SetParent(nullptr);

    EXPECT_EQ(ux::GetDefaultSection(nullptr), "");
    EXPECT_EQ(ux::GetDefaultSection(&form), "TBenchForm");
    EXPECT_EQ(ux::GetDefaultSection(button), "TBenchFormGrid1");
    // A component that is no control gets a dot between the form's class and its name; one without
    // an owner, as below, is stored under its name alone.
    EXPECT_EQ(ux::GetDefaultSection(&storage), "TBenchForm.Storage1");
    EXPECT_EQ(ux::GetDefaultSection(&loose), "Loose");

    const AnsiString program = ChangeFileExt(ExtractFileName(Application->ExeName()), "");
    EXPECT_EQ(ux::GetDefaultIniName(), program + ".INI");
    EXPECT_EQ(ux::GetDefaultIniRegKey(), "Software\\" + program);
    // A company name adds a level between Software and the program's name. This variable and the
    // handler below are global, so both are set back at once for other tests.
    ux::DefCompanyName = "Bench Works";
    EXPECT_EQ(ux::GetDefaultIniRegKey(), "Software\\Bench Works\\" + program);
    ux::DefCompanyName = "";
    ux::OnGetDefaultIniName = [] { return AnsiString("other.ini"); };
    EXPECT_EQ(ux::GetDefaultIniName(), "other.ini");
    ux::OnGetDefaultIniName = nullptr;
}

TEST_F(AppUtilsTest, UniqueFileNames) {
    // The number in the mask counts up from 0 until no file of that name exists: run0 in the empty
    // folder, run2 once run0 and run1 are there.
    EXPECT_EQ(ux::GetUniqueFileNameInDir(Folder(), "run%d.z8p"), "run0.z8p");
    Write("run0.z8p", "");
    Write("run1.z8p", "");
    EXPECT_EQ(ux::GetUniqueFileNameInDir(Folder(), "run%d.z8p"), "run2.z8p");
    // A mask without a number names one file: taken, there is no free name (at once).
    EXPECT_EQ(ux::GetUniqueFileNameInDir(Folder(), "run0.z8p"), "");
    EXPECT_EQ(ux::GetUniqueFileNameInDir(Folder(), "fixed.z8p"), "fixed.z8p");
}

// Starts from a form at 100,80 of 400 x 300, which is stored as 100,80,500,380: positions are kept
// as edges, not as sizes.
class PlacementFormatTest : public AppUtilsTest {
protected:
    void SetUp() override {
        AppUtilsTest::SetUp();
        form_ = std::make_unique<TBenchForm>(nullptr);
        form_->SetBounds(100, 80, 400, 300);
        ini_ = std::make_unique<TIniFile>(IniName());
    }
    // Writes the file anew with these lines as the form's section and opens it again, so that
    // later reads start from the new text.
    void Section(const std::string& lines) {
        Write("bench.ini", "[TBenchForm]\n" + lines);
        ini_ = std::make_unique<TIniFile>(IniName());
    }
    // The form's place as left, top, right and bottom, the same order as in a NormPos entry.
    TRect Bounds() const {
        return Rect(form_->Left(), form_->Top(), form_->Left() + form_->Width(), form_->Top() + form_->Height());
    }
    std::unique_ptr<TBenchForm> form_;
    std::unique_ptr<TIniFile> ini_;
};

TEST_F(PlacementFormatTest, WritesTheKeysForThisScreenAndThePlainOnes) {
    ux::WriteFormPlacement(form_.get(), ini_.get(), "TBenchForm");
    // Compared as a whole, so order and line ends count too. Positions are written twice, under a
    // key with the screen's size and under a plain one that serves other screens. The text holds
    // for a screen of 1280 x 1024 at 96 pixels per inch.
    EXPECT_EQ(IniText(),
              "[TBenchForm]\r\n"
              "Flags=0\r\n"
              "ShowCmd=1\r\n"
              "PixelsPerInch=96\r\n"
              "MinMaxPos(1280x1024)=-1,-1,-1,-1\r\n"
              "MinMaxPos=-1,-1,-1,-1\r\n"
              "NormPos(1280x1024)=100,80,500,380\r\n"
              "NormPos=100,80,500,380\r\n");
}

TEST_F(PlacementFormatTest, ReadsPositionsByTheRules) {
    // Held on the screen with the window manager's frame (taken from the style while
    // the window is not shown).
    const TPoint frame = WindowFrameExtra(form_.get());
    // Without a frame, the cases that hold a form on the screen could not tell whether the frame
    // was taken into account.
    ASSERT_GT(frame.y, 0);
    // The furthest right and bottom edge a form may have if its frame is still to fit on the
    // screen.
    const int right = 1280 - frame.x, bottom = 1024 - frame.y;
    // In the expected places a moved form keeps its size: 1800,1400,2200,1700 is 400 x 300 and is
    // pushed back until its far corner is at right,bottom, and -300 to 100 becomes 0 to 400. With
    // left and top alone, the form's own 400 x 300 is added: 10,20 gives 410,320. The ends of the
    // integer range are 4294967295 apart, more than an int holds, so the width cannot be taken by
    // a plain int subtraction.
    struct Case {
        const char* what;
        std::string lines;
        TBorderStyle border;
        TRect expected;
    } cases[] = {
        {"this screen's key first", "NormPos(1280x1024)=10,20,310,220\nNormPos=50,50,90,90\n", bsSizeable,
         Rect(10, 20, 310, 220)},
        {"another screen: the plain key", "NormPos(800x600)=1,1,9,9\nNormPos=30,40,230,240\n", bsSizeable,
         Rect(30, 40, 230, 240)},
        {"other pixels per inch: ignored", "NormPos=30,40,230,240\nPixelsPerInch=120\n", bsSizeable,
         Rect(100, 80, 500, 380)},
        {"right not beyond left: ignored", "NormPos=10,10,5,5\n", bsSizeable, Rect(100, 80, 500, 380)},
        {"left and top alone", "NormPos=10,20\n", bsSizeable, Rect(10, 20, 410, 320)},
        {"fixed border keeps its size", "NormPos=30,40,230,240\n", bsDialog, Rect(30, 40, 430, 340)},
        {"saved on a larger screen: held on this one", "NormPos=1800,1400,2200,1700\n", bsSizeable,
         Rect(right - 400, bottom - 300, right, bottom)},
        {"larger than the screen: shrunk onto it", "NormPos=-50,-20,1500,1200\n", bsSizeable,
         Rect(0, 0, right, bottom)},
        {"half off to the left", "NormPos=-300,100,100,400\n", bsSizeable, Rect(0, 100, 400, 400)},
        {"nothing stored", "", bsSizeable, Rect(100, 80, 500, 380)},
        {"the ends of the integer range: as wide as the screen", "NormPos=-2147483648,0,2147483647,10\n", bsSizeable,
         Rect(0, 0, right, 10)},
        {"the ends of the range upwards", "NormPos=0,-2147483648,300,2147483647\n", bsSizeable,
         Rect(0, 0, 300, bottom)},
        {"a fixed border at the far end", "NormPos=2147483647,2147483647\n", bsDialog,
         Rect(right - 400, bottom - 300, right, bottom)},
        {"numbers beyond the integer range: the form's own", "NormPos=99999999999,5,99999999999,50\n",
         bsSizeable, Rect(100, 5, 500, 50)},
    };
    // The expected numbers are worked out for this width; on another screen the cases would fail
    // for no reason of their own, so the test stops here.
    ASSERT_EQ(ScreenWorkArea().Right, 1280);
    for (const Case& c : cases) {
        // A new form for each case, because a position that is ignored must leave 100,80,500,380
        // and not the place from the case before.
        form_ = std::make_unique<TBenchForm>(nullptr);
        form_->SetBorderStyle(c.border);
        form_->SetBounds(100, 80, 400, 300);
        Section(c.lines);
        // The last two arguments choose what is read: first the window state, then the position.
        // Here it is the position alone.
        ux::ReadFormPlacement(form_.get(), ini_.get(), "TBenchForm", false, true);
        const TRect b = Bounds();
        EXPECT_TRUE(b.Left == c.expected.Left && b.Top == c.expected.Top && b.Right == c.expected.Right &&
                    b.Bottom == c.expected.Bottom)
            << c.what << ": " << b.Left << "," << b.Top << "," << b.Right << "," << b.Bottom;
    }
}

TEST_F(PlacementFormatTest, ReadsTheStateByTheShowCommand) {
    // 1, 9 and 5 give a normal window, 6, 2 and 7 a minimized one, and 3 a maximized one. With 0
    // or no entry the form's Position decides: poDefault opens maximized, poDesigned normal. An
    // unknown number such as 42 also gives normal for poDesigned.
    struct Case {
        const char* showCmd;
        TPosition position;
        TWindowState expected;
    } cases[] = {
        {"1", poDesigned, wsNormal},     {"9", poDesigned, wsNormal},     {"5", poDefault, wsNormal},
        {"6", poDesigned, wsMinimized},  {"2", poDesigned, wsMinimized},  {"7", poDesigned, wsMinimized},
        {"3", poDesigned, wsMaximized},  {"0", poDesigned, wsNormal},     {"0", poDefault, wsMaximized},
        {"", poDefault, wsMaximized},    {"42", poDesigned, wsNormal},
    };
    for (const Case& c : cases) {
        form_ = std::make_unique<TBenchForm>(nullptr);
        form_->SetPosition(c.position);
        // An empty command leaves the line out altogether, which is not the same as storing an
        // empty value.
        Section(*c.showCmd ? std::string("ShowCmd=") + c.showCmd + "\n" : std::string());
        ux::ReadFormPlacement(form_.get(), ini_.get(), "TBenchForm", true, false);
        EXPECT_EQ(form_->WindowState(), c.expected) << "ShowCmd " << c.showCmd;
    }
    // Other pixels per inch: the position is ignored, the state still read.
    Section("ShowCmd=3\nNormPos=1,2,300,300\nPixelsPerInch=144\n");
    form_ = std::make_unique<TBenchForm>(nullptr);
    form_->SetBounds(100, 80, 400, 300);
    ux::ReadFormPlacement(form_.get(), ini_.get(), "TBenchForm", true, true);
    EXPECT_EQ(form_->WindowState(), wsMaximized);
    EXPECT_EQ(form_->Left(), 100);
}

// On the X server the screen's pixels per inch are the desktop's (Xft.dpi): a place
// saved at 144 is kept there, and ignored on a screen of 96.
TEST_F(PlacementFormatTest, OnTheXServerKeepsThePixelsPerInchOfTheDesktop) {
    // Other platforms have no resources on an X server to take Xft.dpi from, so the test is
    // skipped there.
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the X server";
    {
        // The setting belongs to this block. It is gone before the second one is made below, so
        // the two do not overlap.
        const testsupport::ServerResources desktop("Xft.dpi:\t144\n");
        form_->SetBounds(210, 120, 333, 222);
        ux::WriteFormPlacement(form_.get(), ini_.get(), "TBenchForm");
        EXPECT_NE(IniText().find("PixelsPerInch=144\r\n"), std::string::npos) << IniText();
        // Made while 144 is in force, so its pixels per inch agree with the stored ones and the
        // place is taken over.
        TBenchForm same(nullptr);
        ux::ReadFormPlacement(&same, ini_.get(), "TBenchForm", false, true);
        EXPECT_EQ(same.Left(), 210);
        EXPECT_EQ(same.Width(), 333);
    }
    const testsupport::ServerResources desktop("Xft.dpi:\t96\n");
    TBenchForm other(nullptr);
    other.SetBounds(100, 80, 400, 300);
    // The file still says 144 while the screen now has 96, so the form keeps its own 100 and 400.
    ux::ReadFormPlacement(&other, ini_.get(), "TBenchForm", false, true);
    EXPECT_EQ(other.Left(), 100);
    EXPECT_EQ(other.Width(), 400);
}

// One name serves both storages: the ini file's path, or the registry key when the flag is set. No
// section is passed; the two forms find the same entry because they are of the same class.
TEST_F(PlacementFormatTest, SavedAndRestoredByNameInBothStorages) {
    for (bool registry : {false, true}) {
        const AnsiString where = registry ? AnsiString("Software\\Bench") : IniName();
        form_->SetBounds(210, 120, 333, 222);
        ux::SaveFormPlacement(form_.get(), where, registry);
        TBenchForm other(nullptr);
        ux::RestoreFormPlacement(&other, where, registry);
        EXPECT_EQ(other.Left(), 210) << registry;
        EXPECT_EQ(other.Top(), 120);
        EXPECT_EQ(other.Width(), 333);
        EXPECT_EQ(other.Height(), 222);
    }
    TRegIniFile check("Software\\Bench", KEY_READ);
    // Opened for reading only. The edges follow from the bounds: 210 + 333 = 543 and 120 + 222 =
    // 342.
    EXPECT_EQ(check.ReadString("TBenchForm", "NormPos", ""), "210,120,543,342");
}

TEST(MdiChildren, OnlyForMultiDocumentWindows) {
    TBenchForm form(nullptr);
    TStringList notStorage;
    // A form that is not set to fsMDIForm raises, and so does a missing one, although the storage
    // passed here would be ignored by the other ini routines.
    EXPECT_THROW(ux::SaveMDIChildren(&form, &notStorage), EInvalidOperation);
    EXPECT_THROW(ux::RestoreMDIChildren(nullptr, &notStorage), EInvalidOperation);
}

// Two kinds of document window, made by name when the children are restored.
class TRunForm : public TForm {
public:
    // The style is set in the constructor because a restored window is made from its class name,
    // with no other code around to turn it into a child.
    explicit TRunForm(TComponent* AOwner) : TForm(AOwner) { SetFormStyle(fsMDIChild); }
};
class TMapForm : public TForm {
public:
    explicit TMapForm(TComponent* AOwner) : TForm(AOwner) { SetFormStyle(fsMDIChild); }
};

// The class names in the order of MDIChildren, which is the order in which SaveMDIChildren numbers
// its items.
std::vector<std::string> ChildClasses(TCustomForm* parent) {
    std::vector<std::string> names;
    for (int i = 0; i < parent->MDIChildCount(); ++i) names.push_back(parent->MDIChildren(i)->ClassName().str());
    return names;
}

TEST_F(AppUtilsTest, MdiChildrenComeBackInTheirOrder) {
    // Restoring makes the windows by name, so both classes have to be published as creatable
    // first. The static keeps this to one time, even if the test is run repeatedly in one process.
    static const bool published = [] {
        fw::Publish<TRunForm, TWinControl>("TRunForm").Creatable();
        fw::Publish<TMapForm, TWinControl>("TMapForm").Creatable();
        return true;
    }();
    ASSERT_TRUE(published);
    for (bool registry : {false, true}) {
        SCOPED_TRACE(registry ? "registry" : "ini file");
        std::unique_ptr<TObject> storage(registry ? static_cast<TObject*>(new TRegIniFile("Software\\Bench"))
                                                  : new TIniFile(IniName()));
        TBenchForm parent(nullptr);
        parent.SetFormStyle(fsMDIForm);
        parent.SetBounds(10, 10, 600, 400);
        parent.Show();
        ux::SaveMDIChildren(&parent, storage.get());  // none: no count
        // With no children Count is not written at all, so the default comes back and not "0".
        EXPECT_EQ(ux::IniReadString(storage.get(), "MDI Children", "Count", "none"), "none");
        {
            // The two windows live in this block alone. They are gone before the restore, so the
            // children counted after it can only be those made from storage.
            TRunForm run(nullptr);
            TMapForm map(nullptr);
            run.Show();
            map.Show();  // in front
            ux::SaveMDIChildren(&parent, storage.get());
        }
        EXPECT_EQ(ux::IniReadInteger(storage.get(), "MDI Children", "Count", 0), 2);
        // Numbering starts at the front: map was shown last and is Item0, run behind it is Item1.
        EXPECT_EQ(ux::IniReadString(storage.get(), "MDI Children", "Item0", ""), "TMapForm");
        EXPECT_EQ(ux::IniReadString(storage.get(), "MDI Children", "Item1", ""), "TRunForm");
        EXPECT_EQ(parent.MDIChildCount(), 0);

        ux::RestoreMDIChildren(&parent, storage.get());
        // The front window is in front again; a restore that just showed the items from 0 upwards
        // would leave TRunForm in front.
        EXPECT_EQ(ChildClasses(&parent), (std::vector<std::string>{"TMapForm", "TRunForm"}));
        while (parent.MDIChildCount() > 0) delete parent.MDIChildren(0);
    }
}

}  // namespace

namespace {

// Counts the one message number the broadcast test sends. The message is still passed on, so the
// form behaves like any other.
class TToolForm : public TForm {
public:
    using TForm::TForm;
    int messages = 0;

protected:
    void WndProc(TMessage& Message) override {
        if (Message.Msg == WM_USER + 7) ++messages;
        TForm::WndProc(Message);
    }
};

// Publishes the class on the first call and gives its class information from then on, so a test
// can ask for it without regard to order.
const TClassInfo* ToolFormClass() {
    static const TClassInfo* info = [] {
        fw::Publish<TToolForm, TWinControl>("TToolForm").Creatable();
        return GetClass("TToolForm");
    }();
    return info;
}

TEST(FormUtilities, FindMakeShowAndBroadcast) {
    const TClassInfo* cls = ToolFormClass();
    // No form of the class exists yet. FindForm only looks and gives null, while FindShowForm
    // makes the form that is missing, with the caption and shown.
    EXPECT_EQ(ux::FindForm(cls), nullptr);
    TCustomForm* shown = ux::FindShowForm(cls, "Channels");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Caption(), "Channels");
    EXPECT_TRUE(shown->Showing());
    EXPECT_EQ(ux::FindForm(cls), shown);
    // Minimized first, to see that finding the form again also brings it back to normal size.
    shown->SetWindowState(wsMinimized);
    EXPECT_EQ(ux::FindShowForm(cls, "Channels"), shown);  // found again, and restored
    EXPECT_EQ(shown->WindowState(), wsNormal);
    // The caption is part of the search: the same class with another caption gives a second form.
    TCustomForm* other = ux::FindShowForm(cls, "Weather");
    EXPECT_NE(other, shown);

    // Both forms get the message once; neither was named in the call.
    ux::AppBroadcast(WM_USER + 7, 0, 0);
    EXPECT_EQ(static_cast<TToolForm*>(shown)->messages, 1);
    EXPECT_EQ(static_cast<TToolForm*>(other)->messages, 1);

    TCustomForm* reference = nullptr;
    // The variable is filled because it was null. On the second call it already points to a form,
    // which is returned as it is, so no further one is made.
    EXPECT_EQ(ux::InstantiateForm(cls, reference), reference);
    ASSERT_NE(reference, nullptr);
    TCustomForm* first = reference;
    EXPECT_EQ(ux::InstantiateForm(cls, reference), first);

    // The answers are queued before the dialogs open. mrYes counts as accepted and mrCancel as
    // not.
    fw::QueueAnswer(fw::BoxAnswer::Form(mrYes));
    EXPECT_TRUE(ux::ShowDialog(cls));
    fw::QueueAnswer(fw::BoxAnswer::Form(mrCancel));
    EXPECT_FALSE(ux::ShowDialog(cls));
    // These forms belong to the test. One left over would be found by FindForm in the check at the
    // start if the test ran again.
    delete reference;
    delete other;
    delete shown;
}

TEST_F(AppUtilsTest, GridColumnWidths) {
    TBenchForm form(nullptr);
    auto* grid = new TStringGrid(&form);
    grid->SetName("Grid1");
    grid->SetParent(&form);
    grid->SetColCount(3);
    grid->SetColWidths(0, 40);
    grid->SetColWidths(2, 120);
    TIniFile ini(IniName());
    ux::SaveGridLayout(grid, &ini);
    // The key is Item with the column's number, under the section made of the form's class and the
    // grid's name, so the third column is Item2.
    EXPECT_EQ(ini.ReadInteger("TBenchFormGrid1", "Item2", 0), 120);
    // Both widths are changed after saving, so that 40 and 120 can only come back from the file.
    grid->SetColWidths(0, 10);
    grid->SetColWidths(2, 10);
    ux::RestoreGridLayout(grid, &ini);
    EXPECT_EQ(grid->ColWidths(0), 40);
    EXPECT_EQ(grid->ColWidths(2), 120);
}

}  // namespace
