// TZipArchiver: archives spanned over several parts. WriteSpan copies an archive
// record by record into numbered part files of at most MaxVolumeSize bytes (or the
// target's free space), no local header straddling two parts; ReadSpan joins such a
// set, given its last part, into one archive. On a fixed drive (any folder) a set is
// a row of files backup001.zip, backup002.zip, ... in one folder; on a removable drive
// each disk holds its part under the set's own name, its number on the disk's label,
// and the user is asked for each disk in turn (ZipDisks.cpp).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <cerrno>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/framework/Application.h"
#include "platform/framework/Dialogs.h"
#include "platform/kernel/Directories.h"
#include "platform/kernel/Disks.h"
#include "platform/kernel/Errors.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/StringUtils.h"
#include "platform/runtime/SysFiles.h"
#include "zip/ArchiveCopy.h"
#include "zip/SpanSource.h"
#include "zip/ZipArchiver.h"
#include "zip/ZipMessages.h"
#include "zip/ZipUi.h"
#include "ziplibs/FileOps.h"
#include "ziplibs/ZipFormat.h"

using zip::detail::ArchiveOutput;
using zip::detail::SourceArchive;
using zip::detail::SpanSource;
using zip::detail::ZipText;

namespace {

// Highest part number OpenNextPart accepts. Part numbers count from 1 but FCurrentDisk counts from
// 0, so the last part that can be opened has FCurrentDisk 998.
constexpr int kMaxSpanParts = 999;

// The length is passed on to the string, so zero bytes inside a binary header do not cut the copy
// short.
std::string Bytes(const void* data, std::size_t n) { return std::string(static_cast<const char*>(data), n); }

}  // namespace

// Puts the number between stem and extension, padded to three digits: "backup.zip" with 7 gives
// "backup007.zip". Number counts from 1, so callers pass FCurrentDisk + 1.
AnsiString TZipArchiver::PartFileName(const AnsiString& Name, int Number) {
    const AnsiString ext = ExtractFileExt(Name);
    return ChangeFileExt(Name, "") + AnsiString::Format("%03d", Number) + ext;
}

// ---- the target ---------------------------------------------------------------------------

void TZipArchiver::DiskFreeAndSize(int Action) {
    // A value of -1 remains when neither query answers. IsDiskPresent reads a capacity of -1 as no
    // usable disk, and OpenNextPart reads negative free space as unknown.
    std::int64_t freeBytes = -1, capacity = -1;
    std::uint64_t available = 0, total = 0;
    if (GetDiskFreeSpaceExA(FDriveRoot.c_str(), &available, &total, nullptr)) {
        freeBytes = static_cast<std::int64_t>(available);
        capacity = static_cast<std::int64_t>(total);
    } else {
        DWORD sectors = 0, bytes = 0, freeClusters = 0, clusters = 0;
        if (GetDiskFreeSpaceA(FDriveRoot.c_str(), &sectors, &bytes, &freeClusters, &clusters)) {
            // The first factor is widened before multiplying, so the product is formed in 64 bits:
            // 8 sectors of 512 bytes times 3,000,000 clusters is 12,288,000,000, too much for 32
            // bits.
            freeBytes = std::int64_t{sectors} * bytes * freeClusters;
            capacity = std::int64_t{sectors} * bytes * clusters;
        }
    }
    // Action is a bit mask: 1 stores the free space, 2 the capacity, 3 both. OpenNextPart passes 1
    // once its file is open and so keeps the capacity measured earlier.
    if (Action & 1) FDiskFreeBytes = freeBytes;
    if (Action & 2) FDiskCapacity = capacity;
}

// Besides answering, it refreshes FDiskFreeBytes, FDiskCapacity, FDiskLabel and FDiskSerial for
// the disk now in the drive; CheckForDisk and OpenNextPart work with these fields afterwards.
bool TZipArchiver::IsDiskPresent() {
    const std::string root = FDriveRoot.str();
    // The letter checks apply to roots such as "C:"; a root that is a mount folder goes straight
    // to the queries below.
    if (root.size() >= 2 && root[1] == ':') {
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(root[0])));
        if (letter < 'A' || letter > 'Z') throw EZipArchiver(11003, AnsiString(root.substr(0, 1)));
        // Bit 0 of the drive mask is A, so for C the shift is 2 and the bit tested is 4.
        if (!(GetLogicalDrives() & (DWORD{1} << (letter - 'A')))) throw EZipArchiver(11004, AnsiString(root.substr(0, 1)));
    }
    // Keeps the system's own error box from appearing while an empty drive is queried. The old
    // mode is put back as soon as the queries are done.
    UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    DiskFreeAndSize(3);
    char label[260] = {};
    DWORD serial = 0;
    BOOL known = GetVolumeInformationA(FDriveRoot.c_str(), label, sizeof label, &serial, nullptr, nullptr, nullptr, 0);
    SetErrorMode(oldMode);
    FDiskLabel = known ? AnsiString(label) : AnsiString();
    FDiskSerial = serial;
    // A volume that cannot be read still counts as present if the error is ERROR_GEN_FAILURE and
    // disks are to be erased, because OpenNextPart can then have EraseDisk format it.
    if (!known) return GetLastError() == ERROR_GEN_FAILURE && FAddOptions.Contains(AddDiskSpanErase);
    return FDiskCapacity != -1;
}

// Returns the drive type once a target can be used; callers choose by it between numbered files in
// a folder and one part per disk. A fixed or remote drive is returned without a question, while on
// other drives FWantNewDisk forces at least one request even if a disk is already in.
int TZipArchiver::CheckForDisk() {
    const int type = static_cast<int>(GetDriveTypeA(FDriveRoot.c_str()));
    int answer = IDOK;
    zip::detail::ProcessWindowMessages();
    // IsDiskPresent stands first so that it runs, and refreshes the disk fields, even when
    // FWantNewDisk alone would keep the loop going; the volume size below is taken from
    // FDiskCapacity.
    while ((answer == IDOK && !IsDiskPresent()) || FWantNewDisk) {
        if (type == DRIVE_FIXED || type == DRIVE_REMOTE) {
            FWantNewDisk = false;
            return type;
        }
        if (FUnattended) throw EZipArchiver(11025, true);
        int flags = MB_OKCANCEL;
        AnsiString prompt;
        // ReadSpan starts with FCurrentDisk at -1, when the number of the disk wanted is not known
        // yet, so the prompt names none.
        if (FCurrentDisk < 0) {
            prompt = ZipText(11033);
            flags |= MB_ICONHAND;
        } else {
            std::int64_t volume = FMaxVolumeSize != 0 && FMaxVolumeSize <= FDiskCapacity ? FMaxVolumeSize : FDiskCapacity;
            // An unknown capacity of -1 ends up here even with a volume limit set, since the limit
            // is not below -1. The number of disks cannot be estimated then, so 0xFFFF stands in
            // and the prompt gives just the number of the disk wanted.
            if (FZipBusy && volume <= 0) {
                FDiskCount = 0xFFFF;
                prompt = Format(ZipText(11046), FCurrentDisk + 1);
            } else {
                // FDiskCount is the number of the last disk counted from 0. With 2,500,000 bytes
                // and volumes of 1,000,000 the division gives 2, shown as 3 disks; the 4 is the
                // signature WriteSpan puts first. Taking at least FCurrentDisk keeps the total
                // from falling below the disk being asked for.
                if (FZipBusy)
                    FDiskCount = static_cast<std::uint16_t>(std::max<std::int64_t>(
                        FCurrentDisk, (FArchiveSize + 4 + FKeepFreeOnDisk1) / volume));
                prompt = Format(ZipText(11034), FCurrentDisk + 1, FDiskCount + 1);
            }
        }
        // The drive is known by its folder (its mount point), without the trailing slash.
        AnsiString drive = FDriveRoot;
        // The length test leaves a root that is just "/" as it is.
        if (drive.Length() > 1 && drive.str().back() == '/') drive = drive.SubString(1, drive.Length() - 1);
        prompt += Format(ZipText(11035), drive);
        // A handler takes the place of the box; it gets the disk number and the total counted from
        // 1, and the prompt goes unused.
        if (OnGetNextDisk) {
            bool cancel = false;
            OnGetNextDisk(this, FCurrentDisk + 1, FDiskCount + 1, drive, cancel);
            answer = cancel ? IDCANCEL : IDOK;
        } else {
            answer = Application->MessageBox(prompt, Application->Title(), flags);
        }
        // Cleared before the loop condition is tested again; left set, it would cause another
        // request after each accepted disk.
        FWantNewDisk = false;
        // Cancelling leaves by exception, so a normal return means that a target was found.
        if (answer != IDOK) throw EZipArchiver(11007, true);
    }
    return type;
}

// ---- writing parts --------------------------------------------------------------------------

// Whether to go on after a failure the user may mend (a box with Retry and Cancel).
bool TZipArchiver::RetryAfter(int Ident, const AnsiString& Text) {
    // With nobody to ask, the failure itself is thrown under its own number. In the other case the
    // method either returns true or throws, which is why callers can ignore the result and simply
    // go round their loop again.
    if (FUnattended) throw EZipArchiver(Ident, Text);
    int answer = Application->MessageBox(Format(ZipText(Ident), Text), Application->Title(), MB_RETRYCANCEL | MB_ICONHAND);
    // MessageBox gives 0 when the box could not be shown; that is reported apart from a Cancel by
    // the user.
    if (answer == 0) throw EZipArchiver(11006, true);
    if (answer != IDRETRY) throw EZipArchiver(11007, true);
    return true;
}

// Asks whether the part may be written on the target as FDiskStatus finds it:
// OnStatusDisk decides about every target, a box only about an existing part (the
// question and what it names chosen by the caller). False asks for another target.
bool TZipArchiver::AskAboutTarget(int Question, const AnsiString& Text, int OldNumber, const AnsiString& PartName) {
    int answer;
    if (OnStatusDisk) {
        // Set beforehand, so a handler that leaves the answer alone accepts the target. The answer
        // stays in FDiskAnswer, where OpenNextPart looks for a request to erase.
        FDiskAnswer = DiskActionOk;
        OnStatusDisk(this, OldNumber, PartName, FDiskStatus, FDiskAnswer);
        // The comparison depends on the order of the enum: values up to DiskActionErase mean yes,
        // DiskActionReject means no, and what remains cancels the run.
        answer = FDiskAnswer <= DiskActionErase ? IDYES : FDiskAnswer == DiskActionReject ? IDNO : IDCANCEL;
    } else if (Question != 0) {
        // The second button, No, is the default, so pressing Enter without reading does not
        // overwrite an existing part.
        answer = Application->MessageBox(Format(ZipText(Question), Text), ZipText(11102),
                                         MB_YESNOCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2);
    } else {
        return true;  // an empty disk, or one with other files
    }
    if (answer == 0) throw EZipArchiver(11006, true);
    if (answer == IDCANCEL) throw EZipArchiver(11007, true);
    return answer == IDYES;
}

// Empties the removable disk in the drive (after asking, with ConfirmErase) and labels
// it as the disk to be written; not confirmed ends the run.
void TZipArchiver::EraseDisk() {
    FDiskLabel = DiskLabelOf(FCurrentDisk + 1);
    const int formatted = ZipFormat();
    if (formatted == -1 || formatted == -2) throw EZipArchiver(11007, true);
    // Formatting changes the free space and perhaps the capacity, so the figures CheckForDisk left
    // behind are measured anew.
    DiskFreeAndSize(3);
}

// Goes round until a target passes each test: a disk is there, an existing file may be replaced,
// the file opens and there is enough room. On return FOutputHandle is open, FPartRoom holds the
// part's limit and FPartBytesWritten is 0. A target that is turned down sets FWantNewDisk, which
// makes CheckForDisk ask for another disk on a removable drive and has no further effect on a
// fixed one.
void TZipArchiver::OpenNextPart() {
    // Parts are numbered in three digits: a thousandth would take the name of the first.
    if (FCurrentDisk + 1 > kMaxSpanParts) throw EZipArchiver(11048, true);
    for (;;) {
        const int type = CheckForDisk();
        const bool removable = type != DRIVE_FIXED && type != DRIVE_REMOTE;
        // A removable disk holds its part under the set's own name; a fixed drive the numbered parts.
        const AnsiString part = removable ? FSpanOutName : PartFileName(FSpanOutName, FCurrentDisk + 1);
        // With an OnGetNextDisk handler the option alone is not enough: the answer held in
        // FDiskAnswer must be DiskActionErase as well.
        const bool erased =
            removable && FAddOptions.Contains(AddDiskSpanErase) && (!OnGetNextDisk || FDiskAnswer == DiskActionErase);
        if (erased) EraseDisk();
        const int oldNumber = LabelNumber(1);
        FDiskStatus = TZipDiskStatus();
        int question = 0;
        AnsiString about = part;
        if (FileExists(part)) {
            // Without a user to confirm, an existing file is not replaced; the run ends here.
            if (FUnattended) throw EZipArchiver(11025, true);
            // ClosePart stamps parts with the archive's date, so an equal date and a lower label
            // number point to a disk of this set. While the third disk is wanted FCurrentDisk is
            // 2: label number 2 gives 1 < 2, an earlier part, but label number 3 gives 2 < 2 and
            // is treated as an ordinary file of the same name.
            if (removable && FileAge(part) == FArchiveDate && oldNumber - 1 < FCurrentDisk) {
                FDiskStatus << DiskHasPreviousPart;  // a disk this run has written already
                question = 11040;
                about = AnsiString(oldNumber);
            } else {
                FDiskStatus << DiskHasSameFile;
                question = 11039;
            }
        } else {
            FDiskStatus << (DiskHoldsFiles(FDriveRoot.c_str()) ? DiskHasFiles : DiskEmpty);
        }
        if (!AskAboutTarget(question, about, oldNumber, part)) {
            // On a fixed drive the same folder would only be asked about again: a
            // refusal ends the run; a disk is exchanged for another.
            if (!removable) throw EZipArchiver(11007, true);
            FPartBytesWritten = 0;
            FWantNewDisk = true;
            continue;
        }
        // The application may have the disk erased before its part is written.
        if (removable && !erased && OnStatusDisk && FDiskAnswer == DiskActionErase) EraseDisk();
        // O_TRUNC empties a file whose replacement was accepted above, before the free space is
        // measured.
        FOutputHandle = ::open(fw::SystemFileName(part).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (FOutputHandle < 0) {
            RetryAfter(11009, "");
            FWantNewDisk = true;
            continue;
        }
        // Noted as soon as the file exists, so that WriteSpan can remove it after a failure
        // halfway through. A retry in the same folder may enter a name twice; the second unlink
        // then finds nothing.
        if (!removable) FPartsWritten.push_back(part);
        // Measured after the file was opened, so the space of a part that was just truncated
        // counts as free.
        DiskFreeAndSize(1);
        std::int64_t room = FDiskFreeBytes;
        // The smaller of free space and volume limit counts, and unknown free space leaves the
        // limit. With 5,000,000 bytes free and a limit of 1,440,000 the room is 1,440,000; if
        // 100,000 are to be kept free on the first disk, part 1 gets 1,340,000.
        if (FMaxVolumeSize != 0 && (room < 0 || FMaxVolumeSize < room)) room = FMaxVolumeSize;
        if (FCurrentDisk == 0) room -= FKeepFreeOnDisk1;
        if (room < FMinFreeVolumeSize) {
            ::close(FOutputHandle);
            // ClosePart and WriteSplit take a handle of 0 or more for an open part, so the closed
            // one must not stay in the field.
            FOutputHandle = -1;
            ::unlink(fw::SystemFileName(part).c_str());
            if (FUnattended) throw EZipArchiver(11032, true);
            if (OnStatusDisk) {
                // Any other answer than Cancel tries again: another disk, or on a fixed
                // drive the same folder (where room may have been made) unless rejected.
                FDiskStatus = TZipDiskStatus() << DiskTooFull;
                FDiskAnswer = DiskActionOk;
                OnStatusDisk(this, oldNumber, part, FDiskStatus, FDiskAnswer);
                if (FDiskAnswer == DiskActionCancel || (!removable && FDiskAnswer == DiskActionReject))
                    throw EZipArchiver(11007, true);
            } else {
                RetryAfter(11032, "");
            }
            FWantNewDisk = true;
            continue;
        }
        // The label is written once the part has been accepted and has room. If this throws, the
        // part is still open and the closing ClosePart in WriteSpan takes care of it.
        if (removable && !SetVolumeLabelA(FDriveRoot.c_str(), DiskLabelOf(FCurrentDisk + 1).c_str()))
            throw EZipArchiver(11005, VolumeProblem());
        if (removable) FDiskLabel = DiskLabelOf(FCurrentDisk + 1);
        FPartRoom = room;
        FPartBytesWritten = 0;
        return;
    }
}

// Does nothing when no part is open, so WriteSpan can call it at the end whether the copy
// succeeded or failed.
void TZipArchiver::ClosePart() {
    if (FOutputHandle < 0) return;
    // An FArchiveDate of -1 means that no date is known. The date also matters to OpenNextPart,
    // which recognises a disk of this run by it.
    if (FArchiveDate != -1) FileSetDate(FOutputHandle, FArchiveDate);
    int failed = ::close(FOutputHandle);
    // Cleared before the result is judged: the descriptor is gone even if close reports a late
    // write error, and a second call must not close a number that may belong to another file by
    // then.
    FOutputHandle = -1;
    if (failed != 0) throw EZipArchiver(11010, true);
}

// Appends Len bytes to the set, opening and closing parts as needed. MinSize is the room that must
// be left on the current part before anything is written; 0 lets the bytes split anywhere. With
// 1000 bytes of room, 900 written and a MinSize of 150, the part is closed and the record starts
// the next one. A Len of 0 with a MinSize writes nothing but settles which part the next record
// goes to.
void TZipArchiver::WriteSplit(const void* Buffer, std::size_t Len, std::size_t MinSize) {
    zip::detail::ProcessWindowMessages();
    if (FCancel) throw EZipArchiver(11007, true);
    const char* p = static_cast<const char*>(Buffer);
    bool freshPart = false;
    for (;;) {
        if (FOutputHandle < 0) {
            OpenNextPart();
            freshPart = true;
        }
        if (MinSize > 0 && static_cast<std::int64_t>(MinSize) > FPartRoom - FPartBytesWritten) {
            // A record that does not fit even an empty part would make parts forever.
            if (freshPart && FPartBytesWritten == 0) throw EZipArchiver(11032, true);
            // Close, count up, then ask: the next pass opens the part under the new number.
            ClosePart();
            ++FCurrentDisk;
            FWantNewDisk = true;
            continue;
        }
        // Fills the part and leaves the rest for the next: of 5000 bytes with 3200 left, 3200 go
        // here and 1800 to the following part.
        const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(
            static_cast<std::int64_t>(Len), FPartRoom - FPartBytesWritten));
        if (n > 0 && !ziplib::WriteAll(FOutputHandle, p, n)) throw EZipArchiver(11010, true);
        if (FProgressReports) FireProgress(ProgressUpdate, "", static_cast<std::int64_t>(n));
        FPartBytesWritten += static_cast<std::int64_t>(n);
        p += n;
        Len -= n;
        // A part that is exactly full stays open until more bytes arrive, so the set does not end
        // in an empty part.
        if (Len == 0) return;
        ClosePart();
        ++FCurrentDisk;
        FWantNewDisk = true;
        // The minimum applied to the start of the data; what is left over may be split freely.
        MinSize = 0;
    }
}

// Copies the archive in the order signature, local records, central directory, end record, noting
// where each local header lands so that the central directory can point there. Returns 0, or the
// code from ReportOperationFailure, or -7 when just the closing of the last part failed.
int TZipArchiver::WriteSpan(const AnsiString& InFileName, const AnsiString& OutFileName) {
    FZipBusy = true;
    FDriveRoot = AppendSlash(ExtractFilePath(ExpandFileName(OutFileName)));
    FCurrentDisk = 0;
    // Makes a removable drive ask for the first disk even if one is already inserted.
    FWantNewDisk = true;
    FPartBytesWritten = 0;
    FSpanOutName = OutFileName;
    FPartsWritten.clear();
    FReadFileName = InFileName;
    FOutputHandle = -1;
    FProgressReports = false;
    StartWaitCursor();
    int result = 0;
    try {
        if (!FileExists(InFileName)) throw EZipArchiver(11001, true);
        SourceArchive archive;
        zip::detail::OpenSourceArchive(InFileName, archive, 10201);
        // Date and size are needed before the first WriteSplit: OpenNextPart compares the dates of
        // existing parts with the one, and CheckForDisk estimates the number of disks from the
        // other.
        FArchiveDate = FileAge(InFileName);
        FArchiveSize = static_cast<std::int64_t>(archive.file.Size());
        const auto& entries = archive.dir.entries;
        unsigned char raw[zipfmt::kCentralHeaderSize];
        // The set opens with this four-byte signature, which ReadSpan demands at position 0. The
        // first local header therefore lies at offset 4 of part 1.
        zipfmt::Put32(raw, zipfmt::kDataDescriptorSig);
        WriteSplit(raw, 4, 0);
        // Switched on after the signature, whose 4 bytes are not part of the archive size
        // announced as the total.
        FProgressReports = true;
        FireProgress(TotalFiles2Process, "", static_cast<std::int64_t>(entries.size()));
        FireProgress(TotalSize2Process, "", FArchiveSize);

        // Local parts in file order, each header with its name and extra field on one part.
        std::vector<std::size_t> order(entries.size());
        // The directory may list entries in another order than their data. Sorting indices instead
        // of entries keeps the directory order intact, and placed is filled by the same index.
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(),
                  [&](std::size_t a, std::size_t b) { return entries[a].localOffset < entries[b].localOffset; });
        struct Placed {
            std::uint16_t disk = 0;
            std::uint32_t offset = 0;
        };
        std::vector<Placed> placed(entries.size());
        std::vector<char> buffer(static_cast<std::size_t>(std::max(FBufSize, 4096)));
        for (std::size_t i : order) {
            const auto& entry = entries[i];
            const auto& extent = archive.extents[i];
            // The span from the local offset to the data covers the fixed header, the name and the
            // extra field, so the three are copied as one piece.
            const std::uint64_t headerLength = extent.dataStart - entry.localOffset;
            std::string header(static_cast<std::size_t>(headerLength), '\0');
            if (!archive.file.Read(entry.localOffset, header.data(), header.size())) throw EZipArchiver(11012, true);
            const AnsiString shown = zip::detail::EntryName(entry, FCodePage);
            if (OnMessage) OnMessage(this, 0, ZipText(10105) + shown);
            FireProgress(NewFile, shown, static_cast<std::int64_t>(extent.recordEnd - entry.localOffset));
            WriteSplit(header.data(), header.size(), header.size());
            // Worked out after the write, which may have moved on to another part. A 50-byte
            // header that opens a new part leaves 50 bytes written, hence offset 0; right after
            // the signature it is 54 - 50 = 4.
            placed[i] = {static_cast<std::uint16_t>(FCurrentDisk),
                         static_cast<std::uint32_t>(FPartBytesWritten - static_cast<std::int64_t>(header.size()))};
            // Runs to the end of the record, so a data descriptor goes along with the data. With a
            // MinSize of 0 these bytes fill up each part.
            for (std::uint64_t at = extent.dataStart; at < extent.recordEnd;) {
                std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), extent.recordEnd - at));
                if (!archive.file.Read(at, buffer.data(), n)) throw EZipArchiver(11021, true);
                WriteSplit(buffer.data(), n, 0);
                at += n;
            }
        }

        // The central directory, on one part when it fits one.
        std::string central;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            zipfmt::CentralHeader h = entries[i].header;
            // The place becomes a part number and an offset within that part, in place of an
            // offset into the whole archive.
            h.diskNumberStart = placed[i].disk;
            h.localHeaderOffset = placed[i].offset;
            h.nameLength = static_cast<std::uint16_t>(entries[i].name.size());
            h.extraLength = static_cast<std::uint16_t>(entries[i].extra.size());
            h.commentLength = static_cast<std::uint16_t>(entries[i].comment.size());
            zipfmt::EncodeCentralHeader(h, raw);
            central += Bytes(raw, sizeof raw) + entries[i].name + entries[i].extra + entries[i].comment;
        }
        const std::string& comment = archive.dir.comment;
        const std::size_t tail = central.size() + zipfmt::kEndRecordSize + comment.size();
        if (OnMessage) OnMessage(this, 0, ZipText(10105) + ZipText(11047));
        FireProgress(NewFile, ZipText(11047), static_cast<std::int64_t>(tail));
        // Smallest piece that must stay whole if the directory is too big for one part; 0 for an
        // archive without entries.
        const std::size_t first = entries.empty() ? 0 : zipfmt::kCentralHeaderSize + entries[0].name.size() +
                                                      entries[0].extra.size() + entries[0].comment.size();
        // On one part when it fits an empty part: then the last part alone lists the set.
        const std::int64_t freshRoom = FMaxVolumeSize > 0 ? FMaxVolumeSize : FPartRoom;
        // Writes nothing and just picks the part. With 300 bytes left, a tail of 900 and an empty
        // part of 1000, a new part is begun; a tail of 1500 would fit nowhere whole, so there must
        // be room just for the first header.
        WriteSplit("", 0, static_cast<std::int64_t>(tail) <= freshRoom ? tail : first);
        // These values stand for an archive without entries; otherwise the loop replaces them with
        // the actual place of the first header.
        std::uint16_t centralDisk = static_cast<std::uint16_t>(FCurrentDisk);
        std::uint32_t centralOffset = static_cast<std::uint32_t>(FPartBytesWritten);
        for (std::size_t i = 0, pos = 0; i < entries.size(); ++i) {
            std::size_t length = zipfmt::kCentralHeaderSize + entries[i].name.size() + entries[i].extra.size() +
                                 entries[i].comment.size();
            // The length is also the minimum, so a directory header is not divided between two
            // parts.
            WriteSplit(central.data() + pos, length, length);
            if (i == 0) {
                centralDisk = static_cast<std::uint16_t>(FCurrentDisk);
                centralOffset = static_cast<std::uint32_t>(FPartBytesWritten - static_cast<std::int64_t>(length));
            }
            pos += length;
        }
        zipfmt::EndRecord end = archive.end;
        // Settles the part before its number goes into the record. If the record moved to a new
        // part only while being written, diskNumber would name the part before.
        WriteSplit("", 0, zipfmt::kEndRecordSize + comment.size());
        end.diskNumber = static_cast<std::uint16_t>(FCurrentDisk);
        end.centralDisk = centralDisk;
        end.centralOffset = centralOffset;
        end.centralSize = static_cast<std::uint32_t>(central.size());
        end.entriesOnDisk = end.totalEntries = static_cast<std::uint16_t>(entries.size());
        end.commentLength = static_cast<std::uint16_t>(comment.size());
        zipfmt::EncodeEndRecord(end, raw);
        const std::string record = Bytes(raw, zipfmt::kEndRecordSize) + comment;
        WriteSplit(record.data(), record.size(), record.size());
    } catch (...) {
        result = ReportOperationFailure(-7);
    }
    FProgressReports = false;
    FireProgress(EndOfBatch, "", 0);
    try {
        // Closes the last part after success and failure alike. An error here is shown only if the
        // copy itself had none, so the first failure is the one reported.
        ClosePart();
    } catch (const EZipArchiver& e) {
        if (result == 0) {
            ShowExceptionError(e);
            result = -7;
        }
    }
    // A set that was not finished cannot be read: its part files go again (the parts
    // on removable disks are out of reach, and stay).
    if (result != 0)
        for (const AnsiString& part : FPartsWritten) ::unlink(fw::SystemFileName(part).c_str());
    FPartsWritten.clear();
    FZipBusy = false;
    StopWaitCursor();
    return result;
}

// ---- joining parts -----------------------------------------------------------------------------

int TZipArchiver::ReadSpan(const AnsiString& InFileName, AnsiString& OutFilePath) {
    FUnzBusy = true;
    FDriveRoot = AppendSlash(ExtractFilePath(ExpandFileName(InFileName)));
    // With -1 the last disk is asked for without a number, and since FWantNewDisk is false a disk
    // already in the drive is accepted as it is.
    FCurrentDisk = -1;
    FWantNewDisk = false;
    FProgressReports = false;
    StartWaitCursor();
    int result = 0;
    try {
        // Without a file name a temporary file is chosen, and the caller learns its name through
        // OutFilePath.
        if (ExtractFileName(OutFilePath).IsEmpty()) {
            OutFilePath = MakeTempFileName("zip", ".zip");
            if (OutFilePath.IsEmpty()) throw EZipArchiver(11027, true);
        } else {
            // The extension becomes ".zip": a file of that name that was not named is not replaced.
            const AnsiString named = OutFilePath;
            OutFilePath = ChangeFileExt(OutFilePath, ".zip");
            // Tested just when the extension changed: "set.dat" fails if "set.zip" exists, while
            // "set.zip" named by the caller may be replaced.
            if (OutFilePath != named && (FileExists(OutFilePath) || DirectoryExists(OutFilePath)))
                throw EZipArchiver(11050, OutFilePath);
        }
        FReadFileName = InFileName;
        const int type = CheckForDisk();
        // A set on removable disks is first copied disk by disk into part files.
        AnsiString lastPart = InFileName;
        if (type != DRIVE_FIXED && type != DRIVE_REMOTE) {
            zipfmt::EndRecord eoc;
            lastPart = GatherDisks(eoc);
        }
        // The last part holds the end record, which says how many parts there are.
        ziplib::FileSource last;
        if (!last.Open(fw::SystemFileName(lastPart))) throw EZipArchiver(11001, true);
        const std::int64_t endAt = ziplib::FindEndRecord(last);
        if (endAt < 0) {
            // The part number in the file name picks the message when there is no end record,
            // telling a first part, a later part and a file without a number apart.
            const int number = zip::detail::PartNumber(lastPart);
            if (number == 1) throw EZipArchiver(11037, true);
            if (number > 1) throw EZipArchiver(11038, number);
            throw EZipArchiver(11036, true);
        }
        unsigned char raw[zipfmt::kCentralHeaderSize];
        if (!last.Read(static_cast<std::uint64_t>(endAt), raw, zipfmt::kEndRecordSize)) throw EZipArchiver(11011, true);
        const zipfmt::EndRecord end = zipfmt::DecodeEndRecord(raw);
        std::string comment(end.commentLength, '\0');
        if (!last.Read(static_cast<std::uint64_t>(endAt) + zipfmt::kEndRecordSize, comment.data(), comment.size()))
            throw EZipArchiver(11023, true);
        FArchiveDate = FileAge(lastPart);
        // Parts count from 0 in the end record, so a diskNumber of 2 means three parts, which is
        // why the set is opened with one more.
        FDiskCount = end.diskNumber;
        if (end.centralDisk > end.diskNumber) throw EZipArchiver(10201, true);

        SpanSource set;
        AnsiString missing;
        if (!set.Open(lastPart, end.diskNumber + 1, missing)) throw EZipArchiver(11001, true);
        if (!set.Read(0, raw, 4) || zipfmt::Get32(raw) != zipfmt::kDataDescriptorSig) throw EZipArchiver(11031, true);
        std::uint64_t centralStart = 0, endPos = 0;
        // Turns a part and an offset in it into one position in the row of parts: with parts of
        // 1000, 1000 and 400 bytes, offset 100 of part number 2 is position 2100.
        set.Position(end.diskNumber, static_cast<std::uint64_t>(endAt), endPos);
        // An empty archive has no directory header to find; with the start set to the end record,
        // the check below accepts a directory size of 0 and nothing else.
        if (end.totalEntries == 0) {
            centralStart = endPos;
        } else if (!set.Position(end.centralDisk, end.centralOffset, centralStart)) {
            throw EZipArchiver(10201, true);
        }
        // The start is compared first, so the subtraction cannot wrap around.
        if (centralStart > endPos || end.centralSize > endPos - centralStart) throw EZipArchiver(10201, true);

        struct Joined {
            zipfmt::CentralHeader header;
            std::string name, extra, comment;
            std::uint64_t local = 0;     // in the row of parts
            std::uint64_t length = 0;    // local header to the end of its data (and descriptor)
            std::uint64_t offset = 0;    // in the joined archive
        };
        std::vector<Joined> entries;
        std::uint64_t pos = centralStart, total = 0;
        const std::uint64_t limit = centralStart + end.centralSize;
        for (unsigned i = 0; i < end.totalEntries; ++i) {
            if (pos + zipfmt::kCentralHeaderSize > limit || !set.Read(pos, raw, zipfmt::kCentralHeaderSize))
                throw EZipArchiver(11013, true);
            if (zipfmt::Get32(raw) != zipfmt::kCentralHeaderSig) throw EZipArchiver(11015, true);
            Joined j;
            j.header = zipfmt::DecodeCentralHeader(raw);
            pos += zipfmt::kCentralHeaderSize;
            // Reads the next n bytes of the directory and moves pos past them, so the three calls
            // must keep the order in which the fields are stored. The id names the message for the
            // field that failed.
            auto text = [&](std::size_t n, int id) {
                std::string s(n, '\0');
                if (pos + n > limit || !set.Read(pos, s.data(), n)) throw EZipArchiver(id, true);
                pos += n;
                return s;
            };
            j.name = text(j.header.nameLength, 11017);
            j.extra = text(j.header.extraLength, 11019);
            j.comment = text(j.header.commentLength, 11022);
            // In a zip archive these full 32-bit values announce that the real ones stand in a
            // 64-bit extra field, which is not handled here.
            if (j.header.compressedSize == 0xFFFFFFFF || j.header.localHeaderOffset == 0xFFFFFFFF)
                throw EZipArchiver(10205, true);
            // Positions below 4 belong to the signature at the start of the set.
            if (!set.Position(j.header.diskNumberStart, j.header.localHeaderOffset, j.local) || j.local < 4)
                throw EZipArchiver(11014, true);
            unsigned char local[zipfmt::kLocalHeaderSize];
            if (!set.Read(j.local, local, sizeof local)) throw EZipArchiver(11012, true);
            if (zipfmt::Get32(local) != zipfmt::kLocalHeaderSig) throw EZipArchiver(11014, true);
            const zipfmt::LocalHeader lh = zipfmt::DecodeLocalHeader(local);
            // Name and extra lengths come from the local header, where they may differ from the
            // directory's; the compressed size comes from the directory, since a local header
            // followed by a descriptor may hold zero. A name of 8 bytes, no extra field and 1000
            // bytes of data make 30 + 8 + 1000 = 1038.
            j.length = zipfmt::kLocalHeaderSize + lh.nameLength + lh.extraLength + std::uint64_t{j.header.compressedSize};
            if (j.header.flags & zipfmt::kFlagDataDescriptor) {
                unsigned char sig[4];
                // The descriptor's signature is optional: a checksum and two 32-bit sizes take 12
                // bytes, the signature 4 more.
                const bool marked =
                    set.Read(j.local + j.length, sig, 4) && zipfmt::Get32(sig) == zipfmt::kDataDescriptorSig;
                j.length += marked ? 16 : 12;
            }
            if (j.local + j.length > centralStart) throw EZipArchiver(11021, true);
            total += j.length;
            entries.push_back(std::move(j));
        }
        // The headers must fill the announced directory size exactly; leftover bytes mean that
        // count and size disagree.
        if (pos != limit) throw EZipArchiver(10201, true);
        FireProgress(TotalFiles2Process, "", static_cast<std::int64_t>(entries.size()));
        FireProgress(TotalSize2Process, "", static_cast<std::int64_t>(total));

        std::vector<std::size_t> order(entries.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        // Sorted by position so that the parts are read from front to back; entries itself keeps
        // the directory order for the headers written at the end.
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return entries[a].local < entries[b].local; });
        // With the starts in order, comparing neighbours is enough: if no record reaches into the
        // next, none reaches further.
        for (std::size_t k = 1; k < order.size(); ++k)
            if (entries[order[k - 1]].local + entries[order[k - 1]].length > entries[order[k]].local)
                throw EZipArchiver(11014, true);  // two entries claim the same bytes
        // The directory and local headers have been checked by now, so a set that fails those
        // checks does so before a joined byte is written.
        SaveFileSafely(OutFilePath, [&](TStream& stream) {
            ArchiveOutput out(stream);
            out.progress = [this](std::int64_t n) { FireProgress(ProgressUpdate, "", n); };
            for (std::size_t i : order) {
                Joined& j = entries[i];
                // Taken before the copy, as the start of the record. The set's signature is not
                // copied, so a record at position 4 of the set moves to the front of the joined
                // archive.
                j.offset = out.Position();
                const AnsiString shown = zip::detail::EntryName(j.name, j.header, FCodePage);
                if (OnMessage) OnMessage(this, 0, ZipText(10105) + shown);
                FireProgress(NewFile, shown, static_cast<std::int64_t>(j.length));
                out.Copy(set, j.local, j.length, 11021, 11028);
            }
            const std::uint64_t joinedCentral = out.Position();
            for (const Joined& j : entries) {
                zipfmt::CentralHeader h = j.header;
                // The joined archive is a single part, so part numbers go back to 0 and offsets
                // count from its beginning.
                h.diskNumberStart = 0;
                h.localHeaderOffset = out.Offset32(j.offset);
                zip::detail::WriteCentralHeader(h, j.name, j.extra, j.comment, out);
            }
            zip::detail::WriteEndRecord(entries.size(), joinedCentral, out.Position(), 0, comment, out);
        });
        // Done after saving, since writing the file would give it a new date.
        if (FArchiveDate != -1) FileSetDate(OutFilePath, FArchiveDate);
    } catch (...) {
        result = ReportOperationFailure(-7);
    }
    FireProgress(EndOfBatch, "", 0);
    // The folder is set when GatherDisks copied removable disks. It is removed after success and
    // failure alike, and the error_code form keeps a failed removal from throwing or changing the
    // result.
    if (!FGatheredFolder.empty()) {
        std::error_code error;
        std::filesystem::remove_all(FGatheredFolder, error);
        FGatheredFolder.clear();
    }
    FUnzBusy = false;
    StopWaitCursor();
    return result;
}
