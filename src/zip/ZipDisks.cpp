// TZipArchiver: the disks of a spanned set on a removable drive. Such a drive holds
// one disk at a time; the user is asked (through OnGetNextDisk or a message box) to
// put in the disk wanted, which is known by its volume label "PKBACK# 001", ... A set
// on a fixed drive is a row of part files instead, and the same routines pick the
// part by its number.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/framework/Application.h"
#include "platform/kernel/Disks.h"
#include "platform/kernel/Errors.h"
#include "platform/runtime/Cp1252.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/StringUtils.h"
#include "platform/runtime/SystemText.h"
#include "platform/runtime/SysFiles.h"
#include "zip/SpanSource.h"
#include "zip/ZipArchiver.h"
#include "zip/ZipMessages.h"
#include "zip/ZipUi.h"
#include "ziplibs/ArchiveReader.h"
#include "ziplibs/ZipFormat.h"

using zip::detail::ZipText;

namespace {

constexpr const char* kLabelStem = "PKBACK# ";
constexpr int kMaxLabelLength = 11;

bool OnFixedDrive(unsigned type) { return type == DRIVE_FIXED || type == DRIVE_REMOTE; }

// Whether the file begins as the first disk or part of a spanned set does: the
// spanning mark directly followed by a local header.
bool BeginsSpannedSet(const ziplib::FileSource& file) {
    unsigned char head[8];
    return file.Read(0, head, sizeof head) && zipfmt::Get32(head) == zipfmt::kDataDescriptorSig &&
           zipfmt::Get32(head + 4) == zipfmt::kLocalHeaderSig;
}

bool BeginsSpannedSet(const AnsiString& name) {
    ziplib::FileSource file;
    return file.Open(fw::SystemFileName(name)) && BeginsSpannedSet(file);
}

// The refusal of a disk or part other than the last one of a set (numbered from 1).
EZipArchiver NotTheLastPart(int number) {
    return number > 1 ? EZipArchiver(11038, number) : EZipArchiver(11045, true);
}

}  // namespace

// What the last label or format of a disk met, in the program's text.
AnsiString TZipArchiver::VolumeProblem() {
    const std::string problem = LastVolumeProblem();
    AnsiString text;
    if (!fw::FromSystemText(problem, text)) text = AnsiString(Utf8ToCp1252(problem));
    return text;
}

AnsiString TZipArchiver::DiskLabelOf(int Number) { return AnsiString(kLabelStem) + AnsiString::Format("%03d", Number); }

// The disk number on the label of the disk in the drive (characters 9..11), or Default.
int TZipArchiver::LabelNumber(int Default) const {
    const std::string label = FDiskLabel.str();
    if (label.rfind(kLabelStem, 0) != 0 || label.size() < 11) return Default;
    int number = 0;
    for (char c : label.substr(8, 3)) {
        if (c < '0' || c > '9') return Default;
        number = number * 10 + (c - '0');
    }
    return number;
}

bool TZipArchiver::IsRightDisk(unsigned DriveType) {
    if (OnFixedDrive(DriveType)) {
        FReadFileName = zip::detail::SiblingPart(FReadFileName, FCurrentDisk + 1);
        return true;
    }
    return FDiskLabel == DiskLabelOf(FCurrentDisk + 1);
}

void TZipArchiver::GetNewDisk(int DiskSeq) {
    FCurrentDisk = DiskSeq;
    for (;;) {
        unsigned type;
        do {
            FWantNewDisk = true;
            type = static_cast<unsigned>(CheckForDisk());
        } while (!IsRightDisk(type));
        ziplib::FileSource probe;
        if (probe.Open(fw::SystemFileName(FReadFileName))) return;
        if (OnFixedDrive(type)) throw EZipArchiver(11001, true);
        ShowZipMessage(11001, "");
    }
}

bool TZipArchiver::CheckIfLastDisk(zipfmt::EndRecord& EOC, bool DoExcept) {
    FEndRecordPos = -1;
    ziplib::FileSource file;
    if (!file.Open(fw::SystemFileName(FReadFileName))) {
        if (DoExcept) throw EZipArchiver(11001, true);
        ShowZipMessage(11002, "");
        return false;
    }
    const int labelNumber = LabelNumber(0);
    const bool firstOfSet = BeginsSpannedSet(file);
    FArchiveSize = static_cast<std::int64_t>(file.Size());
    const std::int64_t at = ziplib::FindEndRecord(file);
    unsigned char raw[zipfmt::kEndRecordSize];
    if (at >= 0 && file.Read(static_cast<std::uint64_t>(at), raw, sizeof raw)) {
        EOC = zipfmt::DecodeEndRecord(raw);
        FEndRecordPos = at;
        return true;
    }
    if (!DoExcept) return false;
    if (!firstOfSet && labelNumber != 0) throw EZipArchiver(11038, labelNumber);
    if (firstOfSet) throw EZipArchiver(labelNumber == 1 ? 11037 : 11045, true);
    throw EZipArchiver(11036, true);
}

int TZipArchiver::ZipFormat() {
    if (GetDriveTypeA(FDriveRoot.c_str()) != DRIVE_REMOVABLE) return -3;
    // Formatting asks first even without ConfirmErase, as the system's format dialog does.
    if (FConfirmErase || FFormatErase) {
        const int answer = Application->MessageBox(Format(ZipText(11101), FDriveRoot), ZipText(11102),
                                                   MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2);
        if (answer != IDYES) return -2;
    }
    AnsiString label = FDiskLabel;
    if (label.Length() > kMaxLabelLength) label = label.SubString(1, kMaxLabelLength);
    // A medium is formatted by the desktop's disk service; a folder that stands for a
    // disk has nothing to format and is erased.
    if (FFormatErase) {
        if (FormatVolume(FDriveRoot.c_str(), label.c_str())) return 0;
        if (GetLastError() != ERROR_NOT_SUPPORTED) throw EZipArchiver(11049, VolumeProblem());
    }
    ClearFloppy(FDriveRoot);
    // (The label is set, or refused with its reason, when the part is made.)
    SetVolumeLabelA(FDriveRoot.c_str(), label.c_str());
    return 0;
}

void TZipArchiver::ClearFloppy(const AnsiString& Dir) {
    namespace fs = std::filesystem;
    const std::function<void(const fs::path&)> clear = [&](const fs::path& folder) {
        std::error_code error;
        std::vector<fs::directory_entry> entries;
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            entries.push_back(*it);
        for (const fs::directory_entry& entry : entries) {
            AnsiString shown;
            fw::FromSystemText(entry.path().string(), shown);
            if (entry.is_directory(error) && !entry.is_symlink(error)) {
                clear(entry.path());
                TraceMessage("EraseFloppy - Removing " + shown);
                zip::detail::ProcessWindowMessages();
            } else {
                TraceMessage("EraseFloppy - Deleting " + shown);
            }
            fs::remove(entry.path(), error);
        }
    };
    clear(fs::path(fw::SystemFileName(Dir)));
}

void TZipArchiver::AskForLastDisk(zipfmt::EndRecord& EOC) {
    while (!CheckIfLastDisk(EOC, false)) {
        FWantNewDisk = true;
        CheckForDisk();
    }
}

bool TZipArchiver::FindLastDisk() {
    FDriveRoot = AppendSlash(ExtractFilePath(ExpandFileName(FZipFileName)));
    FReadFileName = FZipFileName;
    FCurrentDisk = -1;
    FWantNewDisk = false;
    const unsigned type = static_cast<unsigned>(CheckForDisk());  // the label of the disk in the drive
    const bool firstOfSet = BeginsSpannedSet(FZipFileName);
    if (OnFixedDrive(type)) {
        // A part file is known by its number, a later part by the first beside it.
        const int number = zip::detail::PartNumber(FZipFileName);
        if (!firstOfSet && (number < 2 || !BeginsSpannedSet(zip::detail::SiblingPart(FZipFileName, 1)))) return false;
        FSetPartGiven.emplace(NotTheLastPart(firstOfSet ? 1 : number));
        throw *FSetPartGiven;
    }
    const int labelNumber = LabelNumber(0);
    if (!firstOfSet && labelNumber == 0) return false;
    FSetPartGiven.emplace(NotTheLastPart(firstOfSet ? 1 : labelNumber));
    if (FUnattended) throw *FSetPartGiven;
    zipfmt::EndRecord eoc;
    AskForLastDisk(eoc);
    FSetPartGiven.reset();
    return true;
}

// Copies every disk of the set in the drive, the last first, into a temporary folder
// of part files (part001.zip, ...), which the join then reads as a set on a fixed
// drive; returns the name of the last part there.
AnsiString TZipArchiver::GatherDisks(zipfmt::EndRecord& EOC) {
    namespace fs = std::filesystem;
    AskForLastDisk(EOC);
    std::error_code error;
    std::string folder = (fs::temp_directory_path(error) / "zipdisksXXXXXX").string();
    if (error || !::mkdtemp(folder.data())) throw EZipArchiver(11027, true);
    FGatheredFolder = folder;
    auto copy = [&](int disk) {
        const fs::path to = fs::path(folder) / ("part" + AnsiString::Format("%03d", disk + 1).str() + ".zip");
        if (!fs::copy_file(fs::path(fw::SystemFileName(FReadFileName)), to, error)) throw EZipArchiver(11001, true);
        return to;
    };
    FDiskCount = EOC.diskNumber;
    const fs::path last = copy(EOC.diskNumber);
    const AnsiString asked = FReadFileName;
    for (int disk = 0; disk < EOC.diskNumber; ++disk) {
        FReadFileName = asked;
        GetNewDisk(disk);
        copy(disk);
    }
    AnsiString name;
    fw::FromSystemText(last.string(), name);
    return name;
}
