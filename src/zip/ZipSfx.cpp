// TZipArchiver: self-extracting archives. Such a file is an extractor program (the
// stub), an option block telling the stub its caption, folder, command line, message
// and switches, and the zip archive, whose offsets count from the start of the file.
// Any file may serve as the stub; its icon is replaced only when it is a Windows
// program with an icon to replace.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/graphics/Icon.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/StringUtils.h"
#include "platform/runtime/SysFiles.h"
#include "zip/ArchiveCopy.h"
#include "zip/LibraryModule.h"
#include "zip/ProgramIcon.h"
#include "zip/ZipArchiver.h"
#include "zip/ZipMessages.h"
#include "ziplibs/ArchiveReader.h"
#include "ziplibs/ZipFormat.h"

using zip::detail::ArchiveOutput;
using zip::detail::SourceArchive;

namespace {

// Turns a zip archive into a program that unpacks itself, and back. ConvertSFX lays down stub,
// option block and archive in that order and moves the archive's offsets by the length of the
// first two; ConvertZIP cuts that front part off, moves the offsets back and restores the SFX
// settings from the block. OptionBlock and the two readers must agree on the block's layout, as
// must the switch bits in both conversions. New files are written through SaveFileSafely, and the
// old file is erased only after that succeeded.
constexpr const char* kStubName = "ArcSFX.bin";
constexpr char kBlockSignature[] = "ZQL";
// The block stores each text's length in one byte, so 255 is the longest that fits.
constexpr std::size_t kMaxOptionText = 255;
// The largest block OptionBlock can make: four texts of 255 bytes give (1020 + 15) & ~3 = 1032. A
// change to kMaxOptionText or to the layout changes this too.
constexpr std::size_t kOptionSearch = 1032;     // how far before the archive the block is looked for
constexpr std::size_t kInstallerProbe = 2048;

// Success is told by ok alone: after a failed read the vector still has the file's full size, so
// callers must look at ok before using the bytes.
std::vector<std::uint8_t> ReadWholeFile(const AnsiString& name, bool& ok) {
    ziplib::FileSource file;
    std::vector<std::uint8_t> bytes;
    ok = file.Open(fw::SystemFileName(name));
    if (!ok) return bytes;
    bytes.resize(static_cast<std::size_t>(file.Size()));
    ok = file.Read(0, bytes.data(), bytes.size());
    return bytes;
}

// The read and write bits of a file (all of them when it cannot be looked at).
unsigned AccessOf(const AnsiString& name) {
    struct stat info {};
    // 0666 as the fallback masks nothing out in NarrowAccess.
    return ::stat(fw::SystemFileName(name).c_str(), &info) == 0 ? info.st_mode & 0666 : 0666;
}

// Gives the new file, open in stream, no more read and write access than access
// allows (the file it is made from: a private archive makes a private program, and
// back), and lets those run it who may read it where execute (the stub's execute
// bits, less the umask) allows: the stub reads its archive from itself.
void NarrowAccess(TStream& stream, const AnsiString& name, unsigned access, unsigned execute) {
    const auto* file = dynamic_cast<THandleStream*>(&stream);
    struct stat made {};
    // A stream without a file handle, or one that cannot be looked at, keeps the access it has.
    if (!file || ::fstat(file->Handle(), &made) != 0) return;
    const unsigned readWrite = made.st_mode & access;
    // Shifting the read bits right by two puts them on the execute bits of the same user class, so
    // nobody gets execute without read. With made 0644, access 0600 and execute 0111: readWrite is
    // 0600, the execute part 0100, the mode 0700.
    const unsigned mode = (made.st_mode & 07000) | readWrite | (execute & ((readWrite & 0444) >> 2));
    if ((made.st_mode & 07777) != mode && ::fchmod(file->Handle(), mode) != 0)
        throw Exception("the access of " + name + " could not be set: " + std::strerror(errno));
}

// Reads the strings of an option block found at pos in the bytes before the archive;
// every length is checked against what is there.
bool ReadOptionTexts(const std::vector<std::uint8_t>& area, std::size_t pos, int count,
                     std::vector<AnsiString>& texts) {
    // Each text is a length byte followed by that many characters. On false, texts may already
    // hold the strings read so far, so the caller passes a fresh vector for each try.
    for (int i = 0; i < count; ++i) {
        if (pos >= area.size()) return false;
        std::size_t length = area[pos++];
        // Compared by subtraction: pos is at most area.size() here, so nothing wraps, and a length
        // that reaches exactly to the end is accepted.
        if (length > area.size() - pos) return false;
        texts.emplace_back(std::string(area.begin() + static_cast<std::ptrdiff_t>(pos),
                                       area.begin() + static_cast<std::ptrdiff_t>(pos + length)));
        pos += length;
    }
    return true;
}

// The option block the stub reads: signature, switches, its size and four texts.
std::vector<std::uint8_t> OptionBlock(const std::vector<AnsiString>& texts, std::uint8_t switches) {
    std::size_t lengths = 0;
    for (const AnsiString& t : texts) lengths += static_cast<std::size_t>(t.Length());
    // 8 header bytes, 4 length bytes and the texts, rounded up to a multiple of 4. Texts of 10
    // bytes in all need 22 and get (10 + 15) & ~3 = 24; the bytes left over stay zero.
    const std::size_t size = (lengths + 15) & ~std::size_t{3};
    std::vector<std::uint8_t> block(size, 0);
    std::copy(kBlockSignature, kBlockSignature + 3, block.begin());
    block[3] = switches;
    block[4] = 0;
    block[5] = 1;
    zipfmt::Put16(block.data() + 6, static_cast<std::uint16_t>(size));
    std::size_t pos = 8;
    for (const AnsiString& t : texts) {
        block[pos++] = static_cast<std::uint8_t>(t.Length());
        std::copy(t.str().begin(), t.str().end(), block.begin() + static_cast<std::ptrdiff_t>(pos));
        pos += t.str().size();
    }
    return block;
}

// The older block: three lengths behind the signature and switches, then the texts.
bool ReadOlderOptionTexts(const std::vector<std::uint8_t>& area, std::size_t at, std::vector<AnsiString>& texts) {
    // 3 signature bytes, 1 of switches and 3 lengths make 7. The caller passes an at inside area,
    // so the subtraction cannot wrap.
    if (area.size() - at < 7) return false;
    std::size_t pos = at + 7;
    for (std::size_t k = 0; k < 3; ++k) {
        const std::size_t length = area[at + 4 + k];
        if (length > area.size() - pos) return false;
        texts.emplace_back(std::string(area.begin() + static_cast<std::ptrdiff_t>(pos),
                                       area.begin() + static_cast<std::ptrdiff_t>(pos + length)));
        pos += length;
    }
    return true;
}

}  // namespace

// The first candidate that exists wins, a path already set before the default places. It is stored
// in FSFXPath, where ConvertSFX reads it; when none exists FSFXPath is cleared and the user told.
int TZipArchiver::FindStub() {
    std::vector<AnsiString> candidates = {FSFXPath, kStubName,
                                          zip::detail::LibraryModule::ProgramDirectory() + "/" + kStubName};
    // Without this test an empty directory would make the path "/ArcSFX.bin", in the root.
    if (!FDLLDirectory.IsEmpty()) candidates.push_back(FDLLDirectory + "/" + kStubName);
    for (const AnsiString& c : candidates) {
        if (!c.IsEmpty() && FileExists(c)) {
            FSFXPath = c;
            return 0;
        }
    }
    ShowZipMessage(10802, "");
    FSFXPath = AnsiString();
    return -9;
}

// With AutoExeViaAdd the file named by FZipFileName itself becomes a program holding an empty
// archive; otherwise an existing .zip is turned into an .exe beside it and then erased. 0 is
// success, and failures found before the writing starts have shown their message by the time this
// returns.
int TZipArchiver::ConvertSFX(bool AutoExeViaAdd) {
    FProgressReports = false;
    if (!AutoExeViaAdd && FZipFileName.IsEmpty()) {
        ShowZipMessage(10102, "");
        return -9;
    }
    const std::vector<AnsiString> texts = {FSFXCaption, FSFXDefaultDir, FSFXCommandLine, FSFXMessage};
    std::size_t lengths = 0;
    for (const AnsiString& t : texts) lengths += static_cast<std::size_t>(t.Length());
    for (const AnsiString& t : texts) {
        if (static_cast<std::size_t>(t.Length()) > kMaxOptionText) {
            ShowZipMessage(10801, "\r\nSFXCaption + SFXDefaultDir +SFXCommandLine + SFXMessage = " +
                                      AnsiString(static_cast<int>(((lengths + 15) & ~std::size_t{3}) + 1)));
            return -9;
        }
    }
    if (int found = FindStub(); found != 0) return found;
    // ConvertZIP reads these bits back, so both lists must change together. Bit 32 is inverted: it
    // is set when SFXCheckSize is off. Neither 8 nor 16 set stands for OvrConfirm. SFXAskCmdLine
    // and SFXCheckSize with OvrAlways give 1 + 8 = 9.
    std::uint8_t switches = 0;
    if (FSFXOptions.Contains(SFXAskCmdLine)) switches |= 1;
    if (FSFXOptions.Contains(SFXAskFiles)) switches |= 2;
    if (FSFXOptions.Contains(SFXHideOverWriteBox)) switches |= 4;
    if (FSFXOverWriteMode == OvrAlways) switches |= 8;
    if (FSFXOverWriteMode == OvrNever) switches |= 16;
    if (!FSFXOptions.Contains(SFXCheckSize)) switches |= 32;
    if (FSFXOptions.Contains(SFXAutoRun)) switches |= 64;
    if (FSFXOptions.Contains(SFXNoSuccessMsg)) switches |= 128;
    const std::vector<std::uint8_t> block = OptionBlock(texts, switches);

    AnsiString output = FZipFileName;
    if (!AutoExeViaAdd) {
        if (UpperCase(ExtractFileExt(FZipFileName)) != ".ZIP") {
            ShowZipMessage(10803, "");
            return -9;
        }
        output = ChangeFileExt(FZipFileName, ".exe");
    }
    StartWaitCursor();
    int result = 0;
    // Declared outside the try so that the handler can tell an unreadable stub (-3) from other
    // failures (-2).
    bool stubUnreadable = false;
    try {
        bool read = false;
        std::vector<std::uint8_t> stub = ReadWholeFile(FSFXPath, read);
        stubUnreadable = !read;
        if (!read) throw EZipArchiver(11001, true);
        if (!FSFXIcon->Empty()) {
            int replaced = zip::detail::ReplaceIcon(stub, FSFXIcon->SaveToBytes());
            if (replaced != 0) {
                // This return skips the StopWaitCursor below, so the cursor is restored here.
                StopWaitCursor();
                return replaced;
            }
        }
        // Taken after the icon was replaced, so it counts the stub as it will be written. Every
        // offset in the archive grows by it: with a stub of 40000 bytes and a block of 24, an
        // entry at 1000 moves to 41024.
        const std::uint64_t front = stub.size() + block.size();
        zip::detail::ArchiveWriteLock lock(output);
        SourceArchive archive;
        if (!AutoExeViaAdd) zip::detail::OpenSourceArchive(FZipFileName, archive, 11041);
        // The program may be run where its stub may: it takes the stub's execute bits,
        // less the umask, as a program made here would. It is open to no more users
        // than the archive it is made from.
        struct stat stubInfo {};
        const unsigned execute =
            ::stat(fw::SystemFileName(FSFXPath).c_str(), &stubInfo) == 0 ? fw::sys::ModeLessUmask(stubInfo.st_mode & 0111) : 0;
        // With AutoExeViaAdd no archive is read whose access could be a limit, so 0666 takes
        // nothing away.
        const unsigned access = AutoExeViaAdd ? 0666 : AccessOf(FZipFileName);
        SaveFileSafely(output, [&](TStream& stream) {
            // Done before the first byte is written, so the contents are not in the file while it
            // is still open to more users.
            NarrowAccess(stream, output, access, execute);
            ArchiveOutput out(stream);
            out.Write(stub.data(), stub.size(), 11028);
            out.Write(block.data(), block.size(), 11028);
            if (AutoExeViaAdd) {
                unsigned char end[zipfmt::kEndRecordSize] = {};
                zipfmt::EncodeEndRecord(zipfmt::EndRecord{}, end);
                // Bytes 16 to 19 of a zip end record hold the start of the central directory. In
                // an empty archive that is where the end record itself stands, right behind the
                // block.
                zipfmt::Put32(end + 16, out.Offset32(front));
                out.Write(end, sizeof end, 11030);
                return;
            }
            if (archive.shift != 0) {
                // Offsets that already count from somewhere else are kept as they are.
                out.Copy(archive.file, 0, archive.file.Size(), 11021, 11028);
            } else {
                // The local headers and data hold no offsets from the file's start and are copied
                // as they are; only the central directory and the end record are written anew.
                out.Copy(archive.file, 0, archive.dir.centralStart, 11021, 11028);
                for (const auto& e : archive.dir.entries) {
                    zipfmt::CentralHeader h = e.header;
                    h.localHeaderOffset = out.Offset32(e.localOffset + front);
                    zip::detail::WriteCentralHeader(h, e.name, e.extra, e.comment, out);
                }
                zip::detail::WriteEndRecord(archive.dir.entries.size(), archive.dir.centralStart + front,
                                            out.Position(), 0, archive.dir.comment, out);
            }
            // The rewritten directory must be as long as the old one. A difference means that
            // something was lost or added, and the exception keeps the old .zip from being erased.
            if (out.Position() != front + archive.file.Size()) throw EZipArchiver(11042, true);
        });
    } catch (...) {
        // The number passed is returned only for an EZipArchiver; memory running out gives -8 and
        // other exceptions -9.
        result = ReportOperationFailure(stubUnreadable ? -3 : -2);
    }
    StopWaitCursor();
    if (result == 0 && !AutoExeViaAdd) {
        AnsiString old = FZipFileName;
        EraseFile(old, FHowToDelete);
        SetFileName(output);
    }
    return result;
}

int TZipArchiver::ConvertZIP() {
    FProgressReports = false;
    if (FZipFileName.IsEmpty()) {
        ShowZipMessage(10901, "");
        return -3;
    }
    if (UpperCase(ExtractFileExt(FZipFileName)) != ".EXE") {
        ShowZipMessage(10902, "");
        return -3;
    }
    if (FSFXOffset == 0) {
        ShowZipMessage(10903, "");
        return -9;
    }
    const AnsiString output = ChangeFileExt(FZipFileName, ".zip");
    StartWaitCursor();
    int result = 0;
    try {
        zip::detail::ArchiveWriteLock lock(output);
        SourceArchive archive;
        zip::detail::OpenSourceArchive(FZipFileName, archive, 11041);
        // The bytes in front of the archive, option block included. When the offsets count from
        // the archive's own start, shift is that length; otherwise it is where the data begins.
        const std::uint64_t stubSize = archive.shift != 0 ? archive.shift : archive.dataStart;
        if (stubSize == 0) throw EZipArchiver(10903, true);
        std::vector<std::uint8_t> program(static_cast<std::size_t>(stubSize));
        if (!archive.file.Read(0, program.data(), program.size())) throw EZipArchiver(11021, true);
        // The option block directly behind the program: its options come back.
        const std::size_t n = std::min<std::size_t>(program.size(), kOptionSearch);
        std::vector<std::uint8_t> area(program.end() - static_cast<std::ptrdiff_t>(n), program.end());
        // i + 8 <= size keeps the header inside area and ends the loop at once when area is
        // shorter than that. A signature whose texts do not fit is passed over and the search goes
        // on; if no block is found, the SFX settings stay as they were and the conversion
        // continues.
        for (std::size_t i = 0; i + 8 <= area.size(); ++i) {
            if (area[i] != 'Z' || area[i + 1] != 'Q') continue;
            // 'L' - 1 is 'K': the older block differs in the third letter of its signature.
            const bool current = area[i + 2] == 'L', older = area[i + 2] == 'L' - 1;
            if (!current && !older) continue;
            std::vector<AnsiString> texts;
            if (current ? !ReadOptionTexts(area, i + 8, 4, texts) : !ReadOlderOptionTexts(area, i, texts)) continue;
            std::vector<std::uint8_t> icon = zip::detail::ProgramIconFile(program);
            try {
                if (!icon.empty()) FSFXIcon->LoadFromBytes(icon);
            } catch (const Exception&) {
                // a picture that cannot be read leaves SFXIcon as it was
            }
            const std::uint8_t switches = area[i + 3];
            // Cleared first, so that the block's switches replace the present settings instead of
            // adding to them.
            FSFXOptions = SFXOpts();
            FSFXOverWriteMode = OvrConfirm;
            if (switches & 1) FSFXOptions << SFXAskCmdLine;
            if (switches & 2) FSFXOptions << SFXAskFiles;
            if (switches & 4) FSFXOptions << SFXHideOverWriteBox;
            if (switches & 8) FSFXOverWriteMode = OvrAlways;
            // Tested after bit 8, so OvrNever wins if both are set.
            if (switches & 16) FSFXOverWriteMode = OvrNever;
            if (!(switches & 32)) FSFXOptions << SFXCheckSize;
            if (switches & 64) FSFXOptions << SFXAutoRun;
            // Bit 128 is heeded in the current block only, and the older one has three texts, so
            // FSFXMessage then keeps its value.
            if (current && (switches & 128)) FSFXOptions << SFXNoSuccessMsg;
            FSFXCaption = texts[0];
            FSFXDefaultDir = texts[1];
            FSFXCommandLine = texts[2];
            if (current) FSFXMessage = texts[3];
            break;
        }
        const unsigned access = AccessOf(FZipFileName);
        SaveFileSafely(output, [&](TStream& stream) {
            // An execute mask of 0: the archive is not a program, even though the file it comes
            // from was.
            NarrowAccess(stream, output, access, 0);
            ArchiveOutput out(stream);
            if (archive.shift != 0) {
                // These offsets already count from the archive's start, so they are right once the
                // front is gone.
                out.Copy(archive.file, stubSize, archive.file.Size() - stubSize, 11021, 11028);
                return;
            }
            out.Copy(archive.file, stubSize, archive.dir.centralStart - stubSize, 11021, 11028);
            for (const auto& e : archive.dir.entries) {
                zipfmt::CentralHeader h = e.header;
                // The reverse of ConvertSFX: with 40024 bytes in front, an entry at 41024 goes
                // back to 1000.
                h.localHeaderOffset = out.Offset32(e.localOffset - stubSize);
                zip::detail::WriteCentralHeader(h, e.name, e.extra, e.comment, out);
            }
            zip::detail::WriteEndRecord(archive.dir.entries.size(), archive.dir.centralStart - stubSize,
                                        out.Position(), 0, archive.dir.comment, out);
            if (out.Position() + stubSize != archive.file.Size()) throw EZipArchiver(11042, true);
        });
    } catch (...) {
        result = ReportOperationFailure(-3);
    }
    StopWaitCursor();
    if (result == 0) {
        AnsiString old = FZipFileName;
        EraseFile(old, FHowToDelete);
        SetFileName(output);
    }
    return result;
}

bool TZipArchiver::IsInstallShield(const std::uint8_t* Data, std::size_t Size) {
    static const std::string kMark = "InstallShield Self-Extracting Stub Program";
    std::string text(reinterpret_cast<const char*>(Data), std::min(Size, kInstallerProbe));
    // With zero bytes turned into spaces, the mark is also found where its words are separated by
    // zeros.
    std::replace(text.begin(), text.end(), '\0', ' ');
    return text.find(kMark) != std::string::npos;
}

// Gives 1 when the end record's central offset, counted from the file's start, leads to a central
// directory header, else 0; failures are negative. An empty archive gives 0, as its offset leads
// to the end record instead.
int TZipArchiver::IsArcSFX(const AnsiString& SFXExeName) {
    StartWaitCursor();
    int result = 0;
    try {
        ziplib::FileSource file;
        if (!file.Open(fw::SystemFileName(SFXExeName))) throw EZipArchiver(11001, true);
        // Limited to the file's size, so that a file shorter than the probe does not fail the
        // read.
        std::vector<std::uint8_t> head(static_cast<std::size_t>(std::min<std::uint64_t>(file.Size(), kInstallerProbe)));
        if (!file.Read(0, head.data(), head.size())) throw EZipArchiver(11011, true);
        if (!IsInstallShield(head.data(), head.size())) {
            std::int64_t at = ziplib::FindEndRecord(file);
            unsigned char end[zipfmt::kEndRecordSize], sig[4];
            if (at >= 0 && file.Read(static_cast<std::uint64_t>(at), end, sizeof end)) {
                const std::uint32_t central = zipfmt::DecodeEndRecord(end).centralOffset;
                result = file.Read(central, sig, 4) && zipfmt::Get32(sig) == zipfmt::kCentralHeaderSig ? 1 : 0;
            }
        }
    } catch (...) {
        result = ReportOperationFailure(-7);
        // This method reports other exceptions as -10 where the shared handler gives -9.
        if (result == -9) result = -10;
    }
    StopWaitCursor();
    return result;
}
