// TZipArchiver: reading the archive's directory (end record and central directory)
// and rewriting the archive comment. Every length, count and offset read from the
// file is checked against the file before it is used.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "platform/runtime/Cp1252.h"
#include "platform/runtime/SysFiles.h"
#include "zip/ArchiveCopy.h"
#include "zip/SpanSource.h"
#include "zip/ZipArchiver.h"
#include "zip/ZipMessages.h"
#include "zip/ZipRecords.h"
#include "zip/ZipUi.h"
#include "ziplibs/ArchiveReader.h"
#include "ziplibs/TextRules.h"
#include "ziplibs/ZipFormat.h"

namespace {

// Reads n bytes at pos, which must lie before limit; else raises the message id.
void ReadWithin(const ziplib::ByteSource& source, std::uint64_t pos, std::uint64_t limit, void* dst,
                std::size_t n, int failureId) {
    if (pos > limit || n > limit - pos || !source.Read(pos, dst, n)) throw EZipArchiver(failureId, true);
}

std::string ReadText(const ziplib::ByteSource& source, std::uint64_t& pos, std::uint64_t limit, std::size_t n,
                     int failureId) {
    std::string text(n, '\0');
    ReadWithin(source, pos, limit, text.data(), n, failureId);
    pos += n;
    return text;
}

void FillFromHeader(ZipDirEntry& e, const zipfmt::CentralHeader& h) {
    e.MadeByVersion = h.specVersion;
    e.HostVersionNo = h.hostSystem;
    e.Version = h.versionNeeded;
    e.Flag = h.flags;
    e.CompressionMethod = h.method;
    e.DateTime = h.dosDateTime;
    e.CRC32 = h.crc32;
    e.CompressedSize = h.compressedSize;
    e.UncompressedSize = h.uncompressedSize;
    e.FileNameLength = h.nameLength;
    e.ExtraFieldLength = h.extraLength;
    e.FileCommentLen = h.commentLength;
    e.StartOnDisk = h.diskNumberStart;
    e.IntFileAttrib = h.internalAttributes;
    e.ExtFileAttrib = h.externalAttributes;
    e.RelOffLocalHdr = h.localHeaderOffset;
}

bool IsDirectoryName(const std::string& name) {
    return !name.empty() && (name.back() == '/' || name.back() == '\\');
}

}  // namespace

void TZipArchiver::FreeZipDirEntryRecords() { FZipContents.clear(); }

void TZipArchiver::ConvertOem2Iso(AnsiString& Text, CodePageDirection Direction) const {
    if (!ziptext::NamesAreOem(FCodePage, FHostNum, FHostVer)) return;
    if (Direction == cpdOEM2ISO) ziptext::OemToAnsi(Text.str());
    else ziptext::AnsiToOem(Text.str());
}

void TZipArchiver::List() {
    if (ComponentState().Contains(csDesigning)) return;
    FreeZipDirEntryRecords();
    FSFXOffset = 0;
    FCentralStart = 0;
    FDataShift = 0;
    FEndRecordPos = -1;
    FStoredComment.clear();
    FIsSpanned = false;
    FShifted = false;
    FDamagedArchive = AnsiString();
    FSetPartGiven.reset();
    FListed.reset();
    // Opened first: an archive that opens is read without asking whether it exists
    // (and no name names none).
    auto source = std::make_unique<ziplib::FileSource>();
    const bool named = !FZipFileName.IsEmpty();
    const std::string path = named ? fw::SystemFileName(FZipFileName) : std::string();
    const bool opened = named && source->Open(path);
    const int openError = errno;
    if (!opened && (!named || !FileExists(FZipFileName))) {
        if (OnDirUpdate) OnDirUpdate(this);
        return;
    }
    StartWaitCursor();
    bool failed = true;
    try {
        if (!opened) throw Exception("cannot open " + FZipFileName + ": " + std::strerror(openError));
        // One backward scan of the last 64 KiB. A file without an end record is no
        // archive, unless it is a disk of a spanned set other than its last: then the
        // last disk is asked for (the file closed, so that its disk can be taken out)
        // and read once it is in the drive.
        std::int64_t found = ziplib::FindEndRecord(*source);
        if (found < 0) {
            source.reset();
            if (FindLastDisk()) {
                source = std::make_unique<ziplib::FileSource>();
                if (!source->Open(path)) throw EZipArchiver(11001, true);
                found = ziplib::FindEndRecord(*source);
            }
        }
        if (found < 0) throw EZipArchiver(11011, true);
        ReadDirectory(*source, static_cast<std::uint64_t>(found));
        failed = false;
        // A small archive was read whole in search of its end record: kept for an
        // extraction (a part of a spanned set is joined with the others instead).
        if (!FIsSpanned && source->Settled())
            if (auto bytes = source->TakeWholeFile())
                FListed = std::make_shared<const zip::detail::ListedArchive>(zip::detail::ListedArchive{
                    path, source->Identity(), std::move(bytes), static_cast<std::size_t>(source->Size())});
    } catch (const EZipArchiver& e) {
        ShowExceptionError(e);
    } catch (const std::bad_alloc&) {
        ShowZipMessage(10103, "");
    } catch (const Exception& e) {
        ShowZipMessage(10202, "\n" + e.Message);
    } catch (const std::exception& e) {
        ShowZipMessage(10202, AnsiString("\n") + e.what());
    }
    StopWaitCursor();
    if (failed) {
        // What is done next with "the archive" is refused for this reason, not as if no
        // archive had been named (a part of a spanned set is refused as that part).
        if (!FSetPartGiven) FDamagedArchive = FZipFileName;
        FZipFileName = AnsiString();
        FSFXOffset = 0;
    }
    if (OnDirUpdate) OnDirUpdate(this);
}

void TZipArchiver::ReadDirectory(const ziplib::FileSource& source, std::uint64_t endPos) {
    using namespace zipfmt;
    const std::uint64_t size = source.Size();
    // The end record, or the 64-bit end record it announces (an archive of more than
    // 65535 entries, or one zip wrote to a pipe).
    ziplib::DirectoryEnd directoryEnd;
    std::string why;
    if (!ziplib::ReadDirectoryEnd(source, endPos, directoryEnd, why)) throw EZipArchiver(10201, true);
    const Zip64EndRecord& end = directoryEnd.values;
    std::uint64_t commentPos = endPos + kEndRecordSize;
    FStoredComment = ReadText(source, commentPos, size, directoryEnd.record.commentLength, 11011);
    FEndRecordPos = static_cast<std::int64_t>(endPos);
    FIsSpanned = end.diskNumber != 0;
    // A set whose directory starts on an earlier part is read through all its parts.
    std::unique_ptr<zip::detail::SpanSource> parts;
    const ziplib::ByteSource* dir = &source;
    std::uint64_t centralStart = 0, limit = 0;
    if (end.centralDisk != end.diskNumber) {
        parts = std::make_unique<zip::detail::SpanSource>();
        AnsiString missing;
        std::uint64_t endInSet = 0;
        if (end.centralDisk > end.diskNumber || end.diskNumber > 999 ||
            !parts->Open(FZipFileName, static_cast<int>(end.diskNumber) + 1, missing))
            throw EZipArchiver(11037, true);
        if (!parts->Position(static_cast<std::uint32_t>(end.diskNumber), endPos, endInSet) ||
            !parts->Position(end.centralDisk, end.centralOffset, centralStart) || centralStart > endInSet ||
            end.centralSize > endInSet - centralStart)
            throw EZipArchiver(10201, true);
        dir = parts.get();
        limit = centralStart + end.centralSize;
        FCentralStart = static_cast<std::int64_t>(centralStart);
        FSFXOffset = 0;
    } else {
        if (end.centralSize > directoryEnd.centralEnd) throw EZipArchiver(10201, true);
        centralStart = directoryEnd.centralEnd - end.centralSize;
        if (end.centralOffset > centralStart) throw EZipArchiver(10201, true);
        if (centralStart != end.centralOffset && !FIsSpanned) {
            FShifted = true;
            ShowZipMessage(10203, "");  // data in front of the archive: a warning, the listing goes on
        }
        FCentralStart = static_cast<std::int64_t>(centralStart);
        FDataShift = static_cast<std::int64_t>(centralStart - end.centralOffset);
        // An archive that is nothing but its end record starts at 0; any other starts
        // at its first local header, which the entries below bring down from the size.
        FSFXOffset = size == kEndRecordSize ? 0 : static_cast<std::int64_t>(size);
        limit = directoryEnd.centralEnd;
    }

    FZipContents.reserve(std::min(end.totalEntries, end.centralSize / kCentralHeaderSize));
    std::uint64_t pos = centralStart;
    for (std::uint64_t seq = 1; seq <= end.totalEntries; ++seq) {
        unsigned char header[kCentralHeaderSize];
        ReadWithin(*dir, pos, limit, header, sizeof header, 11013);
        pos += sizeof header;
        if (Get32(header) != kCentralHeaderSig) throw EZipArchiver(11015, true);
        CentralHeader h = DecodeCentralHeader(header);
        auto entry = std::make_unique<ZipDirEntry>();
        FHostNum = h.hostSystem;
        FHostVer = h.specVersion;
        AnsiString name(Utf8ToCp1252(ziptext::StoredNameToUtf8(ReadText(*dir, pos, limit, h.nameLength, 11017),
                                                                h.flags, FCodePage, h.hostSystem, h.specVersion)));
        std::string extra = ReadText(*dir, pos, limit, h.extraLength, 10201);
        // A value that needs more than 32 bits is listed as the format's saturated
        // field; an entry whose size needs them is refused when extracted.
        Zip64Values values;
        if (!ReadZip64Values(h, extra, values)) throw EZipArchiver(10201, true);
        ApplyZip64Values(h, values);
        FillFromHeader(*entry, h);
        entry->LocalHeaderOffset = values.localHeaderOffset;
        entry->ExtraData.assign(extra.begin(), extra.end());
        bool directoryOnly = IsDirectoryName(name.str());
        std::replace(name.str().begin(), name.str().end(), '/', '\\');
        entry->FileName = name;
        entry->Encrypted = (h.flags & kFlagEncrypted) != 0;
        if (h.commentLength) {
            AnsiString comment(ReadText(*dir, pos, limit, h.commentLength, 11022));
            if (h.flags & kFlagUtf8) comment = AnsiString(Utf8ToCp1252(comment.str()));
            else ConvertOem2Iso(comment, cpdOEM2ISO);
            entry->FileComment = comment;
        }
        if (values.localHeaderOffset < static_cast<std::uint64_t>(FSFXOffset))
            FSFXOffset = static_cast<std::int64_t>(values.localHeaderOffset);  // below the size: fits
        if (FUseDirOnlyEntries || !directoryOnly) {
            FZipContents.push_back(std::move(entry));
            if (OnNewName) OnNewName(this, static_cast<int>(std::min<std::uint64_t>(seq, INT_MAX)), *FZipContents.back());
        }
    }
    // Offsets in the directory count from where the archive begins inside the file
    // (on its part, for a spanned set, which has no data in front).
    if (FIsSpanned) FSFXOffset = 0;
    else FSFXOffset += FDataShift;
}

AnsiString TZipArchiver::ZipComment() const {
    AnsiString comment(FStoredComment);
    ConvertOem2Iso(comment, cpdOEM2ISO);
    return comment;
}

void TZipArchiver::SetZipComment(const AnsiString& Comment) {
    AnsiString converted = Comment;
    ConvertOem2Iso(converted, cpdISO2OEM);
    std::string oldComment = FStoredComment;
    FStoredComment = converted.str();
    try {
        if (FZipFileName.IsEmpty()) throw EZipArchiver(10102, true);
        if (!FileExists(FZipFileName)) return;  // nothing more happens
        zip::detail::ArchiveWriteLock lock(FZipFileName);
        ziplib::FileSource source;
        if (!source.Open(fw::SystemFileName(FZipFileName))) return;  // nothing more happens
        std::int64_t found = ziplib::FindEndRecord(source);
        if (found < 0) throw EZipArchiver(11011, true);
        if (FStoredComment.size() > zipfmt::kMaxCommentLength) throw EZipArchiver(11010, true);
        const std::uint64_t endPos = static_cast<std::uint64_t>(found);
        unsigned char raw[zipfmt::kEndRecordSize];
        ReadWithin(source, endPos, source.Size(), raw, sizeof raw, 11011);
        zipfmt::Put16(raw + 20, static_cast<std::uint16_t>(FStoredComment.size()));
        // The archive is rewritten into a new file that replaces it only when complete,
        // so a failed write leaves the old archive as it was.
        SaveFileSafely(FZipFileName, [&](TStream& out) {
            std::vector<char> buffer(std::max(FBufSize, 4096));
            for (std::uint64_t at = 0; at < endPos;) {
                std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), endPos - at));
                if (!source.Read(at, buffer.data(), n)) throw EZipArchiver(11008, true);
                out.WriteBuffer(buffer.data(), static_cast<int>(n));
                at += n;
            }
            out.WriteBuffer(raw, sizeof raw);
            out.WriteBuffer(FStoredComment.data(), static_cast<int>(FStoredComment.size()));
        });
        FEndRecordPos = static_cast<std::int64_t>(endPos);
    } catch (const EZipArchiver& e) {
        ShowExceptionError(e);
        FStoredComment = oldComment;
    } catch (const std::bad_alloc&) {
        ShowZipMessage(10103, "");
        FStoredComment = oldComment;
    } catch (const Exception& e) {
        ShowZipMessage(11010, "\n" + e.Message);
        FStoredComment = oldComment;
    }
}

void TZipArchiver::StartWaitCursor() {
    if (FWaitCursorCount == 0) FSavedCursor = zip::detail::ShowHourglass();
    ++FWaitCursorCount;
}

void TZipArchiver::StopWaitCursor() {
    if (FWaitCursorCount == 0) return;
    if (--FWaitCursorCount == 0) zip::detail::RestoreCursor(FSavedCursor);
}
