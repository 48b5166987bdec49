// Ini files and the registry stand-in: values written by one object read back by
// new objects over the same files (as after a restart of the program), in a
// configuration folder whose name holds a non-ASCII letter.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/kernel/Directories.h"
#include "platform/kernel/IniFiles.h"
#include "platform/kernel/IniStore.h"
#include "platform/kernel/Registry.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/Cp1252.h"
#include "support/SelfProcess.h"

namespace fs = std::filesystem;

namespace {

// A fresh configuration folder ".../wörk" per test.
class ConfigFolderTest : public ::testing::Test {
protected:
    // The old value is saved before anything that can fail: a failed assertion here skips the test
    // body, but TearDown still runs and must find saved_ right. The folder config_ is named, not
    // created, so tests that place files there by hand make it first.
    void SetUp() override {
        // Copied into a string, since the pointer from getenv may go stale once setenv changes the
        // same variable.
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) saved_ = old;
        // A writable array, not a pointer to a literal: mkdtemp replaces the six X in place, and
        // root_ then takes the finished name.
        char pattern[] = "/tmp/kernel-ini-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        // C3 B6 is the UTF-8 form of the letter, as the file system holds it. Names handed to
        // TIniFile are converted to Windows-1252 first.
        config_ = root_ / "w\xC3\xB6rk";
        setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
    }
    void TearDown() override {
        if (saved_) setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(root_);
    }
    // Read in binary so that the CR LF line ends can be compared byte for byte. A file that cannot
    // be opened gives an empty string, not an error.
    static std::string Bytes(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Where a name without a folder, such as "RUN.INI", ends up. Names that carry a folder are
    // taken as they stand and do not come here.
    fs::path ProgramConfig() const { return fs::path(kernel::UserConfigDirectory()); }

    fs::path root_, config_;
    // Empty when the variable was not set at all, which TearDown restores by unsetting it; a
    // variable set to empty text is kept as such.
    std::optional<std::string> saved_;
};

// Text values, as written and as a new object reads them.
struct TextCase {
    const char* section;
    const char* ident;
    // The registry gives this text back unchanged, so the registry test compares with it; the ini
    // test compares with the next field, which differs where a pair of quotes comes off.
    const char* written;
    const char* read;
};
// The accented texts are Windows-1252 bytes. Literals are split after \xDF because a following "e"
// is a hex digit and would be drawn into the escape. The restart test picks the accented row by
// its index 5, so new rows belong after it.
const TextCase kTexts[] = {
    {"Main", "Plain", "value", "value"},
    {"Main", "Blanks", "with blanks inside", "with blanks inside"},
    {"Main", "Equals", "a=b==c", "a=b==c"},
    {"Main", "Edges", "  blanks at both ends ", "  blanks at both ends "},
    {"Main", "Empty", "", ""},
    {"\xC4nderung", "Gr\xF6\xDF" "e", "Stra\xDF" "e \xE0 \xE9t\xE9 \x80 5", "Stra\xDF" "e \xE0 \xE9t\xE9 \x80 5"},
    {"Main", "Quoted", "\"kept inside\"", "kept inside"},        // one pair of quotes comes off
    {"Main", "Doubled", "\"\"inner\"\"", "\"inner\""},
    {"Main", "Single", "'x'", "x"},
    {"Main", "Mixed", "\"x'", "\"x'"},
};

}  // namespace

// The block ends the writing object's life before the second one is made, so the values can come
// only from the file.
TEST_F(ConfigFolderTest, IniValuesSurviveARestart) {
    {
        TIniFile ini("RUN.INI");
        for (const TextCase& c : kTexts) ini.WriteString(c.section, c.ident, c.written);
        ini.WriteInteger("Numbers", "Count", -42);
        ini.WriteBool("Numbers", "Flag", true);
        ini.WriteFloat("Numbers", "Ratio", -2.25e-3);
    }
    EXPECT_TRUE(fs::exists(ProgramConfig() / "RUN.INI"));
    TIniFile ini("RUN.INI");
    // The default equals none of the expected texts, so a lost key cannot pass. For "Empty" this
    // also shows that a key with an empty value counts as present.
    for (const TextCase& c : kTexts) EXPECT_EQ(ini.ReadString(c.section, c.ident, "default"), c.read) << c.ident;
    EXPECT_EQ(ini.ReadInteger("Numbers", "Count", 0), -42);
    EXPECT_TRUE(ini.ReadBool("Numbers", "Flag", false));
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Numbers", "Ratio", 0), -2.25e-3);
    // names without regard to case, accented letters too
    EXPECT_EQ(ini.ReadString("\xE4NDERUNG", "GR\xD6\xDF" "E", ""), kTexts[5].read);
}

// The file mixes CR LF, LF and a lone CR as line ends, and each key is read as four types. A text
// that does not fit the type as a whole gives the default: "12abc" is not read as 12. A decimal
// comma is accepted, so "1,5" gives 1.5.
TEST_F(ConfigFolderTest, IniMissingAndBadValuesGiveTheDefaults) {
    // An ofstream makes no folders, so without this the file below would silently not be written.
    fs::create_directories(config_);
    // The stream is a temporary: it is closed at the end of this statement, so the text is on disk
    // before the ini object is made.
    std::ofstream(config_ / "given.ini") << "; made by hand\r\n"
                                                                   "[Set]\n"
                                                                   "  Hex = 0x1F  \n"
                                                                   "Bad=12abc\r"
                                                                   "Word=yes\n"
                                                                   "Float=1,5\n"
                                                                   "NoEquals\n"
                                                                   "Twice=first\n"
                                                                   "twice=second\n";
    TIniFile ini(AnsiString(Utf8ToCp1252(config_.string())) + "/given.ini");  // a name with a folder
    struct Case {
        const char* ident;
        // 7 is the default passed to the calls below, so a 7 here means the text was not taken as
        // an integer. Only "0x1F" is, giving 1 * 16 + 15 = 31.
        int asInteger;
        bool asBool;
        double asFloat;
        const char* asText;
    } cases[] = {
        {"Hex", 31, true, 7.0, "0x1F"},
        {"Bad", 7, true, 7.0, "12abc"},
        {"Word", 7, true, 7.0, "yes"},
        {"Float", 7, true, 1.5, "1,5"},
        {"Missing", 7, true, 7.0, "dflt"},
        {"NoEquals", 7, true, 7.0, "dflt"},
        {"Twice", 7, true, 7.0, "first"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ident);
        EXPECT_EQ(ini.ReadInteger("Set", c.ident, 7), c.asInteger);
        EXPECT_EQ(ini.ReadBool("Set", c.ident, true), c.asBool);
        EXPECT_DOUBLE_EQ(ini.ReadFloat("Set", c.ident, 7.0), c.asFloat);
        EXPECT_EQ(ini.ReadString("Set", c.ident, "dflt"), c.asText);
    }
    // The key exists, but in another section: a lookup must not reach beyond the section named.
    EXPECT_EQ(ini.ReadString("Nowhere", "Hex", "dflt"), "dflt");
    // The loop always passes true as default; the opposite default here shows that the true for
    // "Missing" was the default and not a fixed answer.
    EXPECT_FALSE(ini.ReadBool("Set", "Missing", false));
}

// Two objects stay open over one file, and the reader must see what the writer does after the
// reader was made. The same list is passed to several reads, so each read has to replace its
// contents rather than add to them.
TEST_F(ConfigFolderTest, IniSectionsKeysAndErasing) {
    TIniFile writer("layout.ini");
    writer.WriteString("A", "one", "1");
    writer.WriteString("A", "two", "2");
    writer.WriteString("B", "three", "3");
    // The key is found without regard to case and changed where it stands, so the reads below give
    // "one" first, with the value "uno".
    writer.WriteString("A", "ONE", "uno");  // replaces, keeps the first spelling
    TIniFile reader("layout.ini");
    TStringList list;
    reader.ReadSections(&list);
    EXPECT_EQ(list.CommaText(), "A,B");
    reader.ReadSection("a", &list);
    EXPECT_EQ(list.CommaText(), "one,two");
    reader.ReadSectionValues("A", &list);
    EXPECT_EQ(list.CommaText(), "one=uno,two=2");
    EXPECT_TRUE(reader.ValueExists("A", "TWO"));
    EXPECT_TRUE(reader.SectionExists("b"));

    writer.DeleteKey("A", "two");
    writer.EraseSection("B");
    EXPECT_FALSE(reader.ValueExists("A", "two"));  // seen at once by the other object
    EXPECT_FALSE(reader.SectionExists("B"));
    EXPECT_EQ(reader.ReadString("A", "one", ""), "uno");
    // The exact bytes show that nothing of the erased section stays behind, neither its header nor
    // a blank line.
    EXPECT_EQ(Bytes(ProgramConfig() / "layout.ini"), "[A]\r\none=uno\r\n");
}

// Each refused text would be read back as something else: a line break starts a new line, "=" in a
// key moves the split between name and value, "[X]" looks like a section header, ";note" like a
// comment, and "]" would end a section's name early.
TEST_F(ConfigFolderTest, IniRefusesWhatWouldBreakTheFileAndKeepsIt) {
    TIniFile ini("safe.ini");
    ini.WriteString("S", "k", "v");
    const std::string before = Bytes(ProgramConfig() / "safe.ini");
    struct Case {
        const char* section;
        const char* ident;
        const char* value;
    } cases[] = {
        {"S", "k", "two\r\nlines"}, {"S", "k", "line\nfeed"},  {"S", "a=b", "v"},  {"S", "", "v"},
        {"S", "[X]", "v"},          {"S", ";note", "v"},       {"S]x", "k", "v"},  {"S\n[T", "k", "v"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ident);
        EXPECT_THROW(ini.WriteString(c.section, c.ident, c.value), EIniFileException);
    }
    // Compared as bytes, so a refused write may not even rewrite the file in another form.
    EXPECT_EQ(Bytes(ProgramConfig() / "safe.ini"), before);
    EXPECT_EQ(ini.ReadString("S", "k", ""), "v");

    // A missing folder in a name given with its path is an error and is not created. The program's
    // own configuration folder differs: the first write to a bare name makes it.
    TIniFile nowhere(AnsiString(Utf8ToCp1252(root_.string())) + "/no folder/x.ini");
    EXPECT_THROW(nowhere.WriteString("S", "k", "v"), EIniFileException);
    EXPECT_FALSE(fs::exists(root_ / "no folder"));
    EXPECT_EQ(nowhere.ReadString("S", "k", "dflt"), "dflt");
}

// A write the system refuses names the system's reason, and a name that cannot stand
// leaves no lock file behind.
TEST_F(ConfigFolderTest, IniWritesRefusedSayWhy) {
    // A folder takes the place of the ini file, so that reading it fails. The call also makes the
    // program's configuration folder, which the loop below lists.
    fs::create_directories(ProgramConfig() / "folder.ini");
    struct Case {
        std::string name;
        const char* reason;
        // Whether a lock file remains. The lock count below covers the whole folder, so the case
        // that leaves one has to come last, or its lock would be counted for the other.
        bool lockLeft;
    } cases[] = {
        {std::string(300, 'n') + ".ini", "File name too long", false},
        {"folder.ini", "cannot be read. Is a directory", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        TIniFile ini(AnsiString(c.name.c_str()));
        // Written out instead of EXPECT_THROW because the message is examined too.
        try {
            ini.WriteString("S", "k", "v");
            ADD_FAILURE() << "the write was taken";
        } catch (const EIniFileException& refused) {
            // Pos counts from 1 and gives 0 when the text is not found.
            EXPECT_NE(refused.Message.Pos(c.reason), 0) << refused.Message.c_str();
        }
        // Unlike the write, a read of the same unusable name raises nothing and gives the default.
        EXPECT_EQ(ini.ReadString("S", "k", "dflt"), "dflt");
        int locks = 0;
        for (const auto& item : fs::directory_iterator(ProgramConfig())) locks += item.path().extension() == ".lock";
        EXPECT_EQ(locks, c.lockLeft ? 1 : 0);
    }
}

TEST_F(ConfigFolderTest, IniFilesWithTheLongestNamesAreWritten) {
    // The lock and the new file beside such a file cannot add their suffixes to its name.
    fs::create_directories(config_);
    // A file name may take up to 255 bytes on the usual Linux file systems. These lengths leave 8,
    // 4 and 0 bytes free, while ".lock" alone needs 5: at 247 it still fits, at 251 it no longer
    // does.
    for (const std::size_t length : {std::size_t{247}, std::size_t{251}, std::size_t{255}}) {
        SCOPED_TRACE(length);
        // The suffix takes 4 bytes, so the whole name has exactly the wanted length.
        const std::string name = std::string(length - 4, 'n') + ".ini";
        std::ofstream(config_ / name) << "[S]\r\nold=1\r\n";
        {
            TIniFile ini(AnsiString(Utf8ToCp1252((config_ / name).string())));
            ini.WriteString("S", "new", "2");
        }
        // The key that was there before must survive, so the write has to read the existing file
        // under its long name as well as replace it.
        EXPECT_EQ(Bytes(config_ / name), "[S]\r\nold=1\r\nnew=2\r\n");
    }
}

// If the three bytes EF BB BF were kept, the first line would not begin with "[" and Count would
// land in the nameless section before the first header.
TEST(IniStoreText, AByteOrderMarkDoesNotHideTheFirstSection) {
    using kernel::detail::IniStore;
    const auto sections = IniStore::Parse("\xEF\xBB\xBF[Main]\r\nCount=3\r\n");
    // Fatal, because the lines below index into the result.
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0].name, "Main");
    ASSERT_EQ(sections[0].lines.size(), 1u);
    EXPECT_EQ(sections[0].lines[0].value, "3");
}

TEST(IniStoreText, ParsesAndRendersKeepingCommentsAndLineKinds) {
    using kernel::detail::IniStore;
    // A lone CR ends a line like LF does. Lines before the first header go into a section with an
    // empty name, blanks around names and values come off, and the "x" after "[T]" is dropped.
    const auto sections = IniStore::Parse("top=1\r\n; c\r[ S ]\rk = v \n\n[T]x\nname\n");
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0].name, "");
    EXPECT_EQ(sections[1].name, "S");
    // The blank line after "k = v" is not kept as a line of the section.
    ASSERT_EQ(sections[1].lines.size(), 1u);
    EXPECT_EQ(sections[1].lines[0].name, "k");
    EXPECT_EQ(sections[1].lines[0].value, "v");
    EXPECT_EQ(sections[2].name, "T");
    // Rendering puts one blank line before a header that follows other text, whether or not the
    // input had one: there was none before "[ S ]". The comment stays in its place, as does
    // "name", a line without "=".
    EXPECT_EQ(IniStore::Render(sections), "top=1\r\n; c\r\n\r\n[S]\r\nk=v\r\n\r\n[T]\r\nname\r\n");
}

// ---- registry ----------------------------------------------------------------------

TEST_F(ConfigFolderTest, RegistryValuesSurviveARestart) {
    // Bytes that are awkward in a text file: zero, values above 0x7F, and "%" and "=".
    const unsigned char blob[] = {0, 1, 0x7F, 0x80, 0xFF, '%', '='};
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("Software\\RUN\\Gr\xF6\xDF" "e", true));
        for (const TextCase& c : kTexts) reg.WriteString(c.ident, c.written);
        // An empty name stands for the key's default value, which is stored beside the named ones.
        reg.WriteString("", "the default value");
        reg.WriteString("na=me; [x] ", "odd name");
        // The line break must not split the entry in the file, and "%41" must come back as these
        // three characters, not decoded to "A".
        reg.WriteString("Lines", "a\r\nb%41");
        reg.WriteInteger("Count", -7);
        reg.WriteBool("Flag", true);
        reg.WriteFloat("Ratio", 0.1);
        reg.WriteBinaryData("Blob", blob, sizeof blob);
        reg.WriteExpandString("Path", "$HOME/x");
        reg.CloseKey();
    }
    EXPECT_TRUE(fs::exists(ProgramConfig() / "registry" / "HKEY_CURRENT_USER.ini"));
    TRegistry reg(KEY_READ);
    // The leading backslash starts the path at the root, and the key is found although the case
    // differs, accented letters included.
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\run\\GR\xD6\xDF" "E", false));
    // Compared with the text as written, since the registry takes no quotes off.
    for (const TextCase& c : kTexts) EXPECT_EQ(reg.ReadString(c.ident), c.written) << c.ident;
    EXPECT_EQ(reg.ReadString(""), "the default value");
    EXPECT_EQ(reg.ReadString("na=me; [x] "), "odd name");
    EXPECT_EQ(reg.ReadString("Lines"), "a\r\nb%41");
    EXPECT_EQ(reg.ReadInteger("Count"), -7);
    EXPECT_TRUE(reg.ReadBool("Flag"));
    // Exact equality, though 0.1 has no exact binary form: the value is kept as the 8 bytes of the
    // double, as the table below shows, and not as rounded text.
    EXPECT_EQ(reg.ReadFloat("Ratio"), 0.1);
    unsigned char back[16] = {};
    EXPECT_EQ(reg.ReadBinaryData("Blob", back, sizeof back), static_cast<int>(sizeof blob));
    // The lengths are given because the first byte is zero and would otherwise end the string at
    // once.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back), sizeof blob), std::string(reinterpret_cast<const char*>(blob), sizeof blob));
    EXPECT_EQ(reg.ReadString("Path"), "$HOME/x");

    struct Type {
        const char* name;
        TRegDataType type;
        // Text sizes count the closing zero: "value" has 5 characters and gives 6, "$HOME/x" has 7
        // and gives 8. A missing value gives -1.
        int size;
    } types[] = {{"Plain", rdString, 6}, {"Path", rdExpandString, 8}, {"Count", rdInteger, 4},
                 {"Blob", rdBinary, 7},  {"Ratio", rdBinary, 8},      {"Missing", rdUnknown, -1}};
    for (const Type& t : types) {
        EXPECT_EQ(reg.GetDataType(t.name), t.type) << t.name;
        EXPECT_EQ(reg.GetDataSize(t.name), t.size) << t.name;
    }
}

TEST_F(ConfigFolderTest, RegistryMissingValuesWrongTypesAndAccess) {
    TRegistry reg;
    // A failed open leaves no key open, which is why the write on the next line raises.
    EXPECT_FALSE(reg.OpenKey("Software\\Nothing", false));
    EXPECT_THROW(reg.WriteString("x", "no key open"), ERegistryException);
    ASSERT_TRUE(reg.OpenKey("Software\\Some", true));
    reg.WriteString("Text", "12");
    reg.WriteInteger("Number", 5);
    // A missing text reads as empty, while a missing number raises, since no integer could stand
    // for "not there".
    EXPECT_EQ(reg.ReadString("Missing"), "");
    EXPECT_THROW(reg.ReadInteger("Missing"), ERegistryException);
    // TRegistry converts nothing: the text "12" is not an integer here. TRegIniFile, tested
    // further down, does read such text as a number.
    EXPECT_THROW(reg.ReadInteger("Text"), ERegistryException);
    EXPECT_THROW(reg.ReadString("Number"), ERegistryException);
    EXPECT_THROW(reg.ReadFloat("Number"), ERegistryException);
    unsigned char small[1];
    reg.WriteBinaryData("Two", "ab", 2);
    // A buffer too small raises; the two bytes are not cut to one.
    EXPECT_THROW(reg.ReadBinaryData("Two", small, 1), ERegistryException);

    TRegistry reader(KEY_READ);
    EXPECT_FALSE(reader.OpenKey("Software\\New", true));  // no creating with read access
    EXPECT_FALSE(reader.KeyExists("Software\\New"));
    ASSERT_TRUE(reader.OpenKey("Software\\Some", false));
    EXPECT_THROW(reader.WriteString("Text", "x"), ERegistryException);
    // With read access a delete reports false, whereas the write above raises.
    EXPECT_FALSE(reader.DeleteValue("Text"));
    EXPECT_EQ(reader.ReadString("Text"), "12");

    TRegistry machine;
    machine.SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(machine.KeyExists("Software\\Some"));  // each root has its own keys
    EXPECT_THROW(machine.SetRootKey(0x12345678), ERegistryException);
}

TEST_F(ConfigFolderTest, RegistryKeysNestRelativeAndDeleteWithTheirSubkeys) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\RUN", true));
    ASSERT_TRUE(reg.OpenKey("Main", true));  // relative to the open key
    // The second open was added to the path of the first, as its name has no leading backslash.
    EXPECT_EQ(reg.CurrentPath(), "Software\\RUN\\Main");
    // Makes the missing key "Grid" on the way, and leaves "Software\RUN\Main" the open key.
    ASSERT_TRUE(reg.CreateKey("Grid\\Columns"));
    ASSERT_TRUE(reg.CreateKey("\\Software\\RUN\\Other"));
    ASSERT_TRUE(reg.OpenKey("\\Software\\RUN", false));
    TStringList names;
    reg.GetKeyNames(&names);
    // Direct subkeys only: "Grid" and "Columns" lie deeper and are not listed.
    EXPECT_EQ(names.CommaText(), "Main,Other");
    EXPECT_TRUE(reg.HasSubKeys());
    EXPECT_TRUE(reg.KeyExists("Main\\Grid"));
    EXPECT_TRUE(reg.DeleteKey("Main"));
    EXPECT_FALSE(reg.KeyExists("Main\\Grid\\Columns"));
    EXPECT_TRUE(reg.KeyExists("Other"));
    EXPECT_FALSE(reg.DeleteKey("Main"));
}

TEST_F(ConfigFolderTest, RegIniFileSectionsAreSubkeys) {
    {
        TRegIniFile ini("Software\\RUN");
        ini.WriteString("TMainForm", "NormPos", "10,20,30,40");
        ini.WriteInteger("TMainForm", "Flags", 2);
        ini.WriteBool("TMainForm", "Visible", true);
        // The dot is part of the name, so this section lies beside "TMainForm". The backslash on
        // the next line makes a subkey inside it, which is why ReadSections lists the former and
        // not the latter.
        ini.WriteString("TMainForm.Grid", "Item0", "64");
        ini.WriteString("TMainForm\\Sub", "Deep", "x y");
        ini.WriteString("Other", "Count", "3");
        ini.WriteInteger("Other", "Count", 4);  // an existing text value stays text
    }
    TRegIniFile ini("Software\\RUN", KEY_READ);
    EXPECT_EQ(ini.ReadString("TMainForm", "NormPos", ""), "10,20,30,40");
    EXPECT_EQ(ini.ReadInteger("TMainForm", "Flags", 0), 2);
    EXPECT_TRUE(ini.ReadBool("TMainForm", "Visible", false));
    EXPECT_EQ(ini.ReadInteger("TMainForm.Grid", "Item0", 0), 64);  // text read as a number
    EXPECT_EQ(ini.ReadString("TMainForm\\Sub", "Deep", ""), "x y");
    // Asks for a value named "Other" in the file's own key. "Other" is a subkey there, and subkeys
    // do not count as values.
    EXPECT_EQ(ini.GetDataType("Other"), rdUnknown);
    EXPECT_EQ(ini.ReadString("Other", "Count", ""), "4");
    EXPECT_EQ(ini.ReadString("Nowhere", "Count", "dflt"), "dflt");
    EXPECT_EQ(ini.ReadInteger("TMainForm", "NormPos", 9), 9);  // bad text: the default
    EXPECT_EQ(ini.CurrentPath(), "Software\\RUN");  // reads leave the file's key open

    TStringList list;
    ini.ReadSections(&list);
    EXPECT_EQ(list.CommaText(), "TMainForm,TMainForm.Grid,Other");
    ini.ReadSectionValues("TMainForm", &list);
    // Numbers and booleans are listed as text beside the strings, true as "1", in the order they
    // were written.
    EXPECT_EQ(list.Text(), "NormPos=10,20,30,40\r\nFlags=2\r\nVisible=1\r\n");

    // With read access the constructor creates nothing and raises nothing. The reads that follow
    // must not fall back to the root, where a key "Software" does exist.
    TRegIniFile elsewhere("Software\\Missing", KEY_READ);  // its key does not exist: nothing is found
    EXPECT_EQ(elsewhere.CurrentKey(), 0u);
    EXPECT_EQ(elsewhere.ReadString("Software", "x", "dflt"), "dflt");
    EXPECT_EQ(elsewhere.ReadInteger("RUN", "y", 5), 5);
    EXPECT_FALSE(TRegistry().KeyExists("\\Software\\Missing"));

    TRegIniFile writer("Software\\RUN");
    // Takes the subkey "Sub" along, but not "TMainForm.Grid", which merely shares the beginning of
    // its name.
    writer.EraseSection("TMainForm");
    // Removes one value; the section "Other" stays, now empty, and is still listed below.
    writer.DeleteKey("Other", "Count");
    ini.ReadSections(&list);
    EXPECT_EQ(list.CommaText(), "TMainForm.Grid,Other");
    EXPECT_FALSE(ini.ReadBool("TMainForm", "Visible", false));
    EXPECT_EQ(ini.ReadString("Other", "Count", "gone"), "gone");
}

// The object keeps its key open while the key is deleted under it. Reads then give the default,
// and the next write makes the key again without the object being opened anew.
TEST_F(ConfigFolderTest, RegIniFileWritesAgainAfterAnotherWriterDeletedItsKey) {
    TRegIniFile ini("Software\\RUN");
    ini.WriteString("Main", "Count", "1");
    ASSERT_TRUE(TRegistry().DeleteKey("\\Software\\RUN"));  // another writer drops the whole key
    EXPECT_EQ(ini.ReadString("Main", "Count", "gone"), "gone");
    ini.WriteString("Main", "Count", "2");
    // An empty section name means the file's own key, here "Software\RUN".
    ini.WriteInteger("", "Top", 5);
    EXPECT_EQ(ini.ReadString("Main", "Count", ""), "2");
    EXPECT_EQ(TRegIniFile("Software\\RUN", KEY_READ).ReadInteger("", "Top", 0), 5);
}

// ---- writers in several processes ---------------------------------------------------

namespace {

constexpr int kWriters = 4;
constexpr int kKeysPerWriter = 150;
// The job travels in the environment of the started process, and an unset variable marks an
// ordinary run of the test program.
constexpr const char* kWriterVariable = "DYNO_TEST_SETTINGS_WRITER";  // "<kind> <index> [<keys>]"

// Writes keys (kKeysPerWriter unless told) into the writer's own section through an
// ini file or the registry, each write a read-change-save of the whole shared file.
void WriteKeys(const std::string& kind, int index, int keys) {
    // No two writers share a section, so a key missing at the end was lost to another process's
    // save of the whole file.
    const AnsiString section = "Writer" + IntToStr(index);
    for (int k = 0; k < keys; ++k) {
        // The value names its writer and key: writer 2 stores 2005 under Key5. This stays unique
        // while a writer has fewer than 1000 keys.
        const AnsiString ident = "Key" + IntToStr(k), value = IntToStr(index * 1000 + k);
        // A new object for each key, so no write can build on what an earlier object had in
        // memory.
        if (kind == "ini") TIniFile("shared.ini").WriteString(section, ident, value);
        else TRegIniFile("Software\\Shared").WriteString(section, ident, value);
    }
}

constexpr int kListSaves = 60;

// The list a writer stores in its save-th save: 3 to 42 items, each naming the save.
int ListLength(int index, int save) { return 3 + (index * 17 + save * 7) % 40; }
// Writer 2's save 5 is tagged "2-5" and has 3 + (34 + 35) % 40 = 32 items. IsOneSave works the
// length out again from the tag, so the two functions must be changed together.
AnsiString ListTag(int index, int save) { return IntToStr(index) + "-" + IntToStr(save); }

// Saves kListSaves lists over the one list all writers share, each as one change:
// its section erased, "Count" and the items written again.
void WriteLists(const std::string& kind, int index) {
    // Exactly one of the two pointers is set, and the lambdas below choose by testing ini. The
    // object lives through all the saves.
    std::unique_ptr<TIniFile> ini;
    std::unique_ptr<TRegIniFile> reg;
    if (kind == "ini-lists") ini = std::make_unique<TIniFile>("shared.ini");
    else reg = std::make_unique<TRegIniFile>("Software\\Shared");
    auto write = [&](const AnsiString& ident, const AnsiString& value) {
        if (ini) ini->WriteString("List", ident, value);
        else reg->WriteString("List", ident, value);
    };
    for (int save = 0; save < kListSaves; ++save) {
        // Without being made as one, these steps would let a reader find the section erased, or a
        // new count beside missing items.
        auto changes = [&] {
            if (ini) ini->EraseSection("List");
            else reg->EraseSection("List");
            write("Count", IntToStr(ListLength(index, save)));
            for (int i = 0; i < ListLength(index, save); ++i) write("Item" + IntToStr(i), ListTag(index, save));
        };
        if (ini) ini->ChangeAsOne(changes);
        else reg->ChangeAsOne(changes);
    }
}

// Starts this test program again, running only the writer test below.
pid_t StartWriter(const std::string& kind, int index) {
    // Passes no key count, so the started process keeps its default of kKeysPerWriter.
    return test_support::StartThisProgram("SettingsWriterProcess.WritesItsKeys", kWriterVariable,
                                         kind + " " + std::to_string(index));
}

}  // namespace

// The body of one writer process; skipped when the test program runs as itself.
TEST(SettingsWriterProcess, WritesItsKeys) {
    const char* job = std::getenv(kWriterVariable);
    if (job == nullptr) GTEST_SKIP() << "runs only as a writer process of SeveralProcessesLoseNoKey";
    std::istringstream words(job);
    std::string kind;
    int index = 0, keys = kKeysPerWriter;
    // After "ini 2" the stream is at its end, so reading keys fails without touching it and 150
    // stays. "ini 7 3" sets it to 3.
    words >> kind >> index >> keys;
    if (kind == "ini-lists" || kind == "registry-lists") WriteLists(kind, index);
    else WriteKeys(kind, index, keys);
}

// Every save rewrites the whole shared file. Were the reading and saving of two processes to
// overlap, the later save would drop the other's new key; the count of 4 * 150 = 600 shows that
// none was dropped.
TEST_F(ConfigFolderTest, SeveralProcessesWritingOneFileLoseNoKey) {
    for (const std::string kind : {"ini", "registry"}) {
        SCOPED_TRACE(kind);
        std::vector<pid_t> writers;
        for (int i = 0; i < kWriters; ++i) writers.push_back(StartWriter(kind, i));
        // Waiting starts after the last writer was launched, so that they run side by side.
        for (pid_t pid : writers) {
            ASSERT_GT(pid, 0);
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed: status " << status;
        }
        int kept = 0;
        TIniFile ini("shared.ini");
        // Opened after the writers are done: with read access it would not create the key if it
        // were not there yet.
        TRegIniFile reg("Software\\Shared", KEY_READ);
        for (int i = 0; i < kWriters; ++i)
            for (int k = 0; k < kKeysPerWriter; ++k) {
                const AnsiString section = "Writer" + IntToStr(i), ident = "Key" + IntToStr(k);
                const AnsiString value = kind == "ini" ? ini.ReadString(section, ident, "") : reg.ReadString(section, ident, "");
                kept += value == IntToStr(i * 1000 + k) ? 1 : 0;
            }
        EXPECT_EQ(kept, kWriters * kKeysPerWriter);
    }
}

// The super-user saving into another user's settings (an ini file and the registry)
// leaves every file there that user's, the files and lock files it makes too, and the
// user's own saves go on working afterwards, also over a lock file that an earlier
// save as the super-user left as its own, and under a umask that lets nobody else
// read (077) where the super-user's save made the files.
TEST_F(ConfigFolderTest, SavesAsTheSuperUserLeaveAnotherUsersSettingsHis) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the super-user can save another user's settings";
    constexpr int kUser = 65534;  // nobody
    // mkdtemp gives the folder mode 0700, which would keep the other user from reaching anything
    // below it.
    ASSERT_EQ(::chmod(root_.c_str(), 0755), 0);
    struct Case {
        const char* what;
        bool userHasSettings;  // else the super-user's save makes the files
        // Stages a lock file owned by the super-user, as an earlier save could leave it. Ownership
        // is then not examined; what counts is that the user's own save still works.
        bool lockLeftAsTheSuperUsers;
        mode_t umask;
    } cases[] = {{"locks made by the super-user's save", true, false, 022},
                 {"locks an earlier save left", true, true, 022},
                 {"settings files made by the super-user's save", false, false, 077}};
    // The umask belongs to the whole process and can be read only by setting it. The destructor
    // puts the old one back even when an ASSERT leaves the test early.
    struct UmaskOfTheTest {
        mode_t old = ::umask(022);
        ~UmaskOfTheTest() { ::umask(old); }
    } restore;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::umask(c.umask);
        // Files left by the case before, with their owners and modes, would otherwise decide the
        // outcome of this one.
        fs::remove_all(config_);
        std::vector<fs::path> locks;
        if (c.userHasSettings) {
            TIniFile("shared.ini").WriteString("Owner", "Saved", "by the user");
            TRegIniFile("Software\\Shared").WriteString("Owner", "Saved", "by the user");
            // The user's settings, without the locks of a save so far.
            for (const auto& item : fs::recursive_directory_iterator(config_))
                if (item.path().extension() == ".lock") locks.push_back(item.path());
            // One lock for the ini file and one for the registry's file. They are removed so that
            // the super-user's save has to make them again.
            ASSERT_EQ(locks.size(), 2u);
            for (const fs::path& lock : locks) fs::remove(lock);
        } else {
            fs::create_directories(config_);
        }
        // Changed separately because the iterator below gives what lies inside the folder, not the
        // folder itself.
        ASSERT_EQ(::chown(config_.c_str(), kUser, kUser), 0);
        for (const auto& item : fs::recursive_directory_iterator(config_))
            ASSERT_EQ(::chown(item.path().c_str(), kUser, kUser), 0);

        // These two saves are the ones under test: the test still runs as the super-user, while
        // the folder and what is in it belong to kUser.
        TIniFile("shared.ini").WriteString("Owner", "Saved", "by the super-user");
        TRegIniFile("Software\\Shared").WriteString("Owner", "Saved", "by the super-user");
        if (c.lockLeftAsTheSuperUsers) {
            for (const fs::path& lock : locks) ASSERT_EQ(::chown(lock.c_str(), 0, 0), 0) << lock;
        } else {
            int settingsFiles = 0;
            for (const auto& item : fs::recursive_directory_iterator(config_)) {
                struct stat st {};
                ASSERT_EQ(::stat(item.path().c_str(), &st), 0);
                EXPECT_EQ(st.st_uid, static_cast<uid_t>(kUser)) << item.path();
                EXPECT_EQ(st.st_gid, static_cast<gid_t>(kUser)) << item.path();
                // Counted so that the ownership checks cannot pass over an empty folder: the ini
                // file and the registry's file must both be there.
                settingsFiles += item.path().extension() == ".ini";
            }
            EXPECT_EQ(settingsFiles, 2);
            for (const fs::path& lock : locks) EXPECT_TRUE(fs::exists(lock)) << lock;
        }

        // The job "7 3" writes Key0 to Key2 with the values 7000 to 7002 under the other user's
        // id, so the last key checked below is Key2 with 7002.
        for (const std::string kind : {"ini", "registry"}) {
            const pid_t writer = test_support::StartThisProgram("SettingsWriterProcess.WritesItsKeys", kWriterVariable,
                                                                kind + " 7 3", test_support::AsUser(kUser));
            ASSERT_GT(writer, 0);
            int status = 0;
            ASSERT_EQ(waitpid(writer, &status, 0), writer);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << kind << ": the user's save failed";
        }
        const AnsiString last = "Key2", expected = "7002";
        EXPECT_EQ(TIniFile("shared.ini").ReadString("Writer7", last, ""), expected);
        EXPECT_EQ(TRegIniFile("Software\\Shared", KEY_READ).ReadString("Writer7", last, ""), expected);
        // The user's saves read the whole file and write it back, so this value would be missing
        // if they had started from an empty one.
        EXPECT_EQ(TIniFile("shared.ini").ReadString("Owner", "Saved", ""), "by the super-user");
    }
}

namespace {

// Whether the lines "Count=n", "Item0=tag", ... are one save's list: as many items
// as that save wrote, all naming it.
bool IsOneSave(const TStrings& lines) {
    // A missing Item0 gives an empty tag, and the check for the dash then ends before StrToInt
    // could raise on it.
    const AnsiString tag = lines.Values("Item0");
    const int dash = tag.Pos("-");
    if (dash == 0 || lines.Count() < 2) return false;
    // For "2-15" the dash is at 2: SubString(1, 1) gives "2" and SubString(3, 9) gives "15", the 9
    // being an upper limit. The length follows from the tag, not from the stored count, which is
    // what is being checked.
    const int length = ListLength(StrToInt(tag.SubString(1, dash - 1)), StrToInt(tag.SubString(dash + 1, 9)));
    // One line more than the items, for "Count". More lines would be items left over from a longer
    // list.
    if (lines.Values("Count") != IntToStr(length) || lines.Count() != length + 1) return false;
    for (int i = 0; i < length; ++i)
        if (lines.Values("Item" + IntToStr(i)) != tag) return false;
    return true;
}

}  // namespace

// Loads while other programs save the list: each load sees one save's list whole,
// through item-by-item reads made as one and through ReadSectionValues, and a read
// with a default never fails because another program deleted the value meanwhile.
TEST_F(ConfigFolderTest, LoadsWhileOtherProgramsSaveSeeOneSave) {
    for (const std::string kind : {"ini-lists", "registry-lists"}) {
        SCOPED_TRACE(kind);
        const bool registry = kind == "registry-lists";
        if (registry) TRegistry().CreateKey("Software\\Shared");  // so that the reader below opens it
        std::vector<pid_t> writers;
        for (int i = 0; i < kWriters; ++i) writers.push_back(StartWriter(kind, i));
        TIniFile ini("shared.ini");
        TRegIniFile reg("Software\\Shared", KEY_READ);
        auto read = [&](const AnsiString& ident) {
            return registry ? reg.ReadString("List", ident, "") : ini.ReadString("List", ident, "");
        };
        int loads = 0, mixed = 0, failed = 0;
        for (bool writing = true; writing;) {
            // Asked before the load, so the pass that finds no writer running still loads once,
            // over the final state.
            writing = test_support::StillRunning(writers) > 0;  // one load more after the last save
            TStringList items, values;
            try {
                auto load = [&] {
                    // Before the first save the count is missing, reads as empty text and becomes
                    // 0, so the list stays empty and is passed over below.
                    const int count = StrToIntDef(read("Count"), 0);
                    if (count > 0) items.Add("Count=" + IntToStr(count));
                    for (int i = 0; i < count; ++i) items.Add("Item" + IntToStr(i) + "=" + read("Item" + IntToStr(i)));
                };
                // Holds one state of the file for the count and the items together. Separate reads
                // could take the count from one save and items from the next.
                if (registry) reg.ReadAsOne(load);
                else ini.ReadAsOne(load);
                if (registry) reg.ReadSectionValues("List", &values);
                else ini.ReadSectionValues("List", &values);
            } catch (const Exception& e) {
                ++failed;
                ADD_FAILURE() << e.Message.c_str();
            }
            // The two lists may come from different saves, as another program can save between the
            // two loads. Each is therefore checked by itself and not against the other.
            for (const TStringList* lines : {&items, &values}) {
                if (lines->Count() == 0) continue;  // no list saved yet
                ++loads;
                mixed += IsOneSave(*lines) ? 0 : 1;
            }
            if (failed > 10) break;
        }
        // After an early break writers may still be at work; they have to end before the next
        // round starts its own or the folder is removed.
        for (pid_t pid : writers)
            if (pid > 0) waitpid(pid, nullptr, 0);
        // Guards against a run that never saw a list, where zero mixed loads would prove nothing.
        EXPECT_GT(loads, 0);
        EXPECT_EQ(mixed, 0) << "of " << loads << " loads";
    }
}

// ---- several changes as one -----------------------------------------------------

namespace {

// Files written while it lives may grow to at most `bytes` (a nearly full disk).
class FileSizeLimit {
public:
    // The limit holds for the whole process and any file it writes, so an object of this class
    // should live no longer than the write under test.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it
        // leaves the write to fail with EFBIG, which the code under test can report.
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        // Starts from the saved limits so that the hard limit stays as it was; with only the soft
        // one lowered, the destructor may raise it again without special rights.
        rlimit small = saved_;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit saved_{};
    sighandler_t oldHandler_ = nullptr;
};

// A list section through an ini file or the registry stand-in, and a second object
// over the same file that sees only what reached the disk.
struct ListStore {
    // The stores are deleted through pointers to this base, so the destructor has to be virtual.
    virtual ~ListStore() = default;
    virtual void AsOne(const std::function<void()>& changes) = 0;
    virtual void Erase() = 0;
    virtual void Write(const AnsiString& ident, const AnsiString& value) = 0;
    // Goes through the object that makes the changes, so inside AsOne it shows what is not saved
    // yet.
    virtual AnsiString Read(const AnsiString& ident) = 0;
    virtual AnsiString ReadFromDisk(const AnsiString& ident) = 0;
    virtual fs::path File() const = 0;  // below the program's configuration folder
    // Erases first, since a shorter list would otherwise keep the old list's last items. Called by
    // itself it makes several separate changes; inside AsOne they become one.
    void WriteList(const std::vector<std::string>& items) {
        Erase();
        Write("Count", IntToStr(static_cast<int>(items.size())));
        for (std::size_t i = 0; i < items.size(); ++i) Write("Item" + IntToStr(static_cast<int>(i)), items[i].c_str());
    }
};

struct IniListStore : ListStore {
    TIniFile ini{"lists.ini"};
    void AsOne(const std::function<void()>& changes) override { ini.ChangeAsOne(changes); }
    void Erase() override { ini.EraseSection("Runs"); }
    void Write(const AnsiString& ident, const AnsiString& value) override { ini.WriteString("Runs", ident, value); }
    // "-" marks a missing entry, and no test stores it as a value.
    AnsiString Read(const AnsiString& ident) override { return ini.ReadString("Runs", ident, "-"); }
    AnsiString ReadFromDisk(const AnsiString& ident) override {
        // A new object for each read, so nothing the long-lived one has in memory can show
        // through.
        return TIniFile("lists.ini").ReadString("Runs", ident, "-");
    }
    fs::path File() const override { return "lists.ini"; }
};

struct RegistryListStore : ListStore {
    TRegIniFile reg{"Software\\Lists"};
    void AsOne(const std::function<void()>& changes) override { reg.ChangeAsOne(changes); }
    void Erase() override { reg.EraseSection("Runs"); }
    void Write(const AnsiString& ident, const AnsiString& value) override { reg.WriteString("Runs", ident, value); }
    AnsiString Read(const AnsiString& ident) override { return reg.ReadString("Runs", ident, "-"); }
    AnsiString ReadFromDisk(const AnsiString& ident) override {
        return TRegIniFile("Software\\Lists", KEY_READ).ReadString("Runs", ident, "-");
    }
    fs::path File() const override { return fs::path("registry") / "HKEY_CURRENT_USER.ini"; }
};

// Called from the test bodies, so the objects are made after SetUp has pointed the configuration
// folder to the test's own.
std::vector<std::unique_ptr<ListStore>> BothListStores() {
    std::vector<std::unique_ptr<ListStore>> stores;
    stores.push_back(std::make_unique<IniListStore>());
    stores.push_back(std::make_unique<RegistryListStore>());
    return stores;
}

}  // namespace

TEST_F(ConfigFolderTest, ChangesMadeAsOneReachTheFileInOneWrite) {
    for (auto& store : BothListStores()) {
        store->WriteList({"old 0", "old 1"});
        // The old list has two items and the new one three, so Item2 tells the states apart: "new
        // 2" in the object, missing on disk until the call returns.
        store->AsOne([&] {
            store->WriteList({"new 0", "new 1", "new 2"});
            EXPECT_EQ(store->Read("Item2"), "new 2");         // the object sees its changes
            // This read happens while the changes are still open, in the same thread. It must not
            // wait for them to end, or the test would hang.
            EXPECT_EQ(store->ReadFromDisk("Item0"), "old 0");  // the file has none of them yet
            EXPECT_EQ(store->ReadFromDisk("Item2"), "-");
        });
        EXPECT_EQ(store->ReadFromDisk("Count"), "3");
        EXPECT_EQ(store->ReadFromDisk("Item2"), "new 2");
    }
}

TEST_F(ConfigFolderTest, ChangesMadeAsOneThatFailLeaveTheOldListWhole) {
    const std::string longLine(300, 'x');
    for (auto& store : BothListStores()) {
        store->WriteList({"old 0", "old 1"});
        // The changes raise half way: their exception passes on, none of them counts.
        EXPECT_THROW(store->AsOne([&] {
            // Two changes are already made when the exception comes, so there is something to
            // undo: without that, Count would read "9" below.
            store->Erase();
            store->Write("Count", "9");
            throw ERangeError("stopped");
        }),
                     ERangeError);
        // The disk fills up: the one write fails and tells why.
        {
            // The size is taken before the limit applies. 16 bytes more than the present file is
            // far too little for three lines of 300 characters, and the block ends the limit
            // before the checks that follow.
            const FileSizeLimit nearlyFull(fs::file_size(ProgramConfig() / store->File()) + 16);
            try {
                store->AsOne([&] { store->WriteList({longLine, longLine, longLine}); });
                ADD_FAILURE() << "a write beyond the disk's room succeeded";
            } catch (const Exception& e) {
                // The limit stands in for a full disk, so the system's reason is the one for a
                // file grown too large.
                EXPECT_NE(e.Message.Pos(std::strerror(EFBIG)), 0) << e.Message.c_str();
            }
        }
        // Read through the object that failed twice: its own view has to return to the old list
        // too, or its next save would bring the dropped changes back.
        EXPECT_EQ(store->Read("Count"), "2");
        EXPECT_EQ(store->Read("Item0"), "old 0");
        EXPECT_EQ(store->ReadFromDisk("Item1"), "old 1");
        // Item2 was part of the refused list alone, so finding it would mean a partly written
        // file.
        EXPECT_EQ(store->ReadFromDisk("Item2"), "-");
    }
}
