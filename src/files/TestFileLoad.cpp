#include "files/TestFileLoad.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <span>

#include "bench/UnsavedRuns.h"
#include "files/SettingsFileAccess.h"
#include "files/TestFileArchive.h"
#include "files/TestFileBoxes.h"
#include "files/TestFileNames.h"
#include "files/TestFileRecord.h"
#include "files/TestFileSlot.h"
#include "files/TestFileControls.h"
#include "platform/framework/ControlValues.h"
#include "platform/framework/Edit.h"
#include "platform/framework/FileListBox.h"
#include "platform/framework/Memo.h"
#include "platform/framework/RadioGroup.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/SysFiles.h"
#include "state/MainWindowControls.h"
#include "state/Settings.h"
#include "state/SharedBuffers.h"
#include "state/SlotTexts.h"
#include "ziplibs/ZipFormat.h"

using namespace files;

namespace {

AnsiString ChosenFile(const TForm1Controls& c) {
    return c.filelistbox != nullptr ? c.filelistbox->FileName() : AnsiString();
}

// The layout of the chosen name, kept in loaded_file_format.
TestFileLayout DetectLayout(const AnsiString& name) {
    const TestFileLayout layout = LayoutOfTestFileName(name);
    loaded_file_format = static_cast<std::int32_t>(layout);
    return layout;
}

// Runs the archive step; false after the "Cannot read zipfile" box.
template <typename Step>
bool ReadArchive(Step step) {
    try {
        step();
        return true;
    } catch (const ETestFileError& error) {
        ShowFileError(AnsiString(kCannotReadText) + ": " + error.Message);
    } catch (const EStreamError& error) {
        ShowFileError(AnsiString(kCannotReadText) + ": " + error.Message);
    }
    return false;
}

// The member of the archive copied into `member`, or false after the box.
bool ReadMember(const TForm1Controls& c, const AnsiString& name, TestFileLayout layout, state::Bytes& member) {
    return ReadArchive([&] { ExtractTestRecord(TestFileZip(c), name, layout, member); });
}

// The member where the zip component holds it (until it extracts again), or false
// after the box.
bool ReadMemberBytes(const TForm1Controls& c, const AnsiString& name, TestFileLayout layout,
                     std::span<const std::uint8_t>& member) {
    return ReadArchive([&] { member = ExtractTestRecordBytes(TestFileZip(c), name, layout); });
}

// Header word 5 names the correction standard; a word that names none of the
// group's items leaves the choice as it is.
void ShowCorrectionStandard(const TForm1Controls& c, std::int16_t standard) {
    if (c.corrchoice != nullptr && standard >= 0 && standard < c.corrchoice->Items()->Count())
        c.corrchoice->SetItemIndex(standard);
}

// The boxes show the texts as the slot holds them.
void ShowSlotTexts(TForm1Controls& c, int slot, int first, int end) {
    for (int f = first; f < end; ++f) {
        const auto field = static_cast<SlotTextField>(f);
        fw::SetTextOf(TestTextBox(c, field, slot), state::GetSlotText(field, slot));
    }
}

void ShowSlotZeroExtras(TForm1Controls& c, TestFileLayout layout) {
    ShowSlotTexts(c, 0, stCylinders, kSlotTextFields);
    ShowSlotWeather(c, 0);
    fw::SetTextOf(c.correctionedit, FixedText(corr_factor[0], 3));
    if (layout == TestFileLayout::Z8p) {
        ShowCorrectionStandard(c, slot_header_words[0][5]);
        TControl* const rpmBoxes[] = {c.rpm100kmtedit, c.rpm100kmtedit2, c.rpm100kmtedit3, c.rpm100kmtedit4};
        // Each run's rpm per km/h, shown as the rpm at 100 km/h as after a test.
        for (int run = 0; run < 4; ++run)
            fw::SetTextOf(rpmBoxes[run], FixedText(slot_header_values[0][run] * 100.0, 0));
    } else {
        ShowCorrectionStandard(c, brake_header_words[0][5]);
        fw::SetTextOf(c.rpm100kmtedit, FixedText(brake_header_values[0][0] * 100.0, 0));
    }
}

// The caption of the slot's load button, as the operator reads it.
AnsiString LoadButtonText(int slot) { return Format("Into Session %d", slot + 1); }

void ShowLoadedSlot(TForm1Controls& c, TestFileLayout layout, int slot) {
    ShowSlotTexts(c, slot, 0, stCylinders);
    if (slot != 0) ShowSlotWeather(c, slot);
    else if (layout != TestFileLayout::Z6p) ShowSlotZeroExtras(c, layout);
}

// The file's modification time as a DOS stamp (date in the high word); false when
// the file cannot be looked at.
bool FileStamp(const AnsiString& name, std::uint32_t& stamp) {
    const int age = name.IsEmpty() ? -1 : FileAge(name);
    if (age == -1) return false;
    stamp = static_cast<std::uint32_t>(age);
    return true;
}

void ShowPreview(TForm1Controls& c, const AnsiString& remark, const AnsiString& date, const AnsiString& time) {
    fw::SetTextOf(c.readfilememo, remark);
    fw::SetTextOf(c.readfiledate, date);
    fw::SetTextOf(c.readfiletime, time);
}

}  // namespace

namespace files {

AnsiString DosTimeText(std::uint16_t dosTime) {
    return Format("%u:%u:%u", static_cast<unsigned>(dosTime >> 11), static_cast<unsigned>((dosTime >> 5) & 0x3F),
                  static_cast<unsigned>((dosTime & 0x1F) * 2));
}

AnsiString DosDateText(std::uint16_t dosDate) {
    return Format("%u/%u/%u", static_cast<unsigned>((dosDate >> 5) & 0x0F), static_cast<unsigned>(dosDate & 0x1F),
                  static_cast<unsigned>((dosDate >> 9) + 1980));
}

}  // namespace files

void load_testfile(int slot) {
    if (slot < 0 || slot >= state::kSlots) throw ERangeError(Format("Test slot %d is not one of 0 to 3", slot));
    TForm1Controls& c = MainWindowControls();
    const AnsiString name = ChosenFile(c);
    const TestFileLayout layout = DetectLayout(name);
    if (layout == TestFileLayout::None) return ShowFileError(kNotATestFileText);
    std::span<const std::uint8_t> member;
    if (!ReadMemberBytes(c, name, layout, member)) return;
    // Runs recorded and not saved are replaced only when the operator agrees. The
    // member is copied before the question: the event loop runs while it waits.
    state::Bytes kept;
    if (slot == 0 && bench::AnyRunsUnsaved()) {
        kept.assign(member.begin(), member.end());
        member = kept;
        if (!bench::AgreedToLoadOverRuns(slot, ExtractFileName(name), LoadButtonText(slot))) return;
    }
    // Decoded where the zip component holds the member (its stream keeps its block
    // from one extraction to the next) straight into the slot.
    try {
        DecodeIntoSlot(member, layout, slot);
    } catch (const ETestFileError& error) {
        return ShowFileError(AnsiString(kCannotReadText) + ": " + error.Message);  // the slot keeps what it held
    }
    bench::TestFileLoaded(slot, layout == TestFileLayout::Z8e ? SlotZeroTest::Brake : SlotZeroTest::Main);
    ShowLoadedSlot(c, layout, slot);
}

void preview_testfile() {
    TForm1Controls& c = MainWindowControls();
    const AnsiString name = ChosenFile(c);
    if (name.IsEmpty()) {  // no file chosen (another folder, an emptied list)
        loaded_file_format = 0;
        return ShowPreview(c, AnsiString(), AnsiString(), AnsiString());
    }
    std::uint32_t stamp = 0;
    const bool stamped = FileStamp(name, stamp);
    const AnsiString date = stamped ? DosDateText(static_cast<std::uint16_t>(stamp >> 16)) : AnsiString();
    const AnsiString time = stamped ? DosTimeText(static_cast<std::uint16_t>(stamp & 0xFFFF)) : AnsiString();
    const TestFileLayout layout = DetectLayout(name);
    if (layout == TestFileLayout::None) return ShowPreview(c, kNotATestFileText, date, time);
    state::Bytes member;
    if (!ReadMember(c, name, layout, member)) return ShowPreview(c, AnsiString(), AnsiString(), AnsiString());
    const char* remark = reinterpret_cast<const char*>(member.data());
    ShowPreview(c, AnsiString(remark, strnlen(remark, RecordTextWidth(stRemark1))), date, time);
}
