#include "files/TestFileArchive.h"

#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "files/TestFileNames.h"
#include "platform/runtime/SysFiles.h"
#include "platform/kernel/Directories.h"
#include "platform/runtime/SystemText.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/StringUtils.h"
#include "zip/ZipArchiver.h"
#include "ziplibs/TextRules.h"
#include "ziplibs/ZipFormat.h"

namespace files {
namespace {

namespace fs = std::filesystem;

// The component's settings this code changes, given back at the end, and the last
// message it reported meanwhile (its own handler still gets every message). The
// component shows no box of its own meanwhile: what it reports becomes part of the
// one message the save or the load shows.
class ZipSession {
public:
    explicit ZipSession(TZipArchiver& zip)
        : zip_(zip),
          rootDir_(zip.RootDir()),
          extractDir_(zip.ExtrBaseDir()),
          onMessage_(zip.OnMessage),
          unattended_(zip.Unattended()) {
        zip.SetUnattended(true);
        zip.OnMessage = [this](TObject* Sender, int ErrCode, AnsiString Message) {
            lastMessage_ = InSystemSpelling(Message);
            if (onMessage_) onMessage_(Sender, ErrCode, Message);
        };
    }
    ~ZipSession() {
        try {
            zip_.SetFileName(AnsiString());
        } catch (...) {
            // Detaching an archive reads nothing; the settings below are given back regardless.
        }
        zip_.SetRootDir(rootDir_);
        zip_.SetExtrBaseDir(extractDir_);
        zip_.OnMessage = onMessage_;
        zip_.SetUnattended(unattended_);
    }
    ZipSession(const ZipSession&) = delete;
    ZipSession& operator=(const ZipSession&) = delete;

    // The component's report, or the fallback when it reported nothing.
    AnsiString Reason(const AnsiString& fallback) const { return lastMessage_.IsEmpty() ? fallback : lastMessage_; }

private:
    // The component spells the names of the files it reports with '\' for '/', as its
    // counterparts on other systems do; the program's messages name the archive and
    // the folders it gave the component as this system spells them.
    AnsiString InSystemSpelling(const AnsiString& message) const {
        std::vector<AnsiString> names = {zip_.ZipFileName(), zip_.RootDir(), zip_.ExtrBaseDir()};
        // The longest first: a folder's name is also the start of the names within it.
        std::sort(names.begin(), names.end(), [](const AnsiString& a, const AnsiString& b) { return a.Length() > b.Length(); });
        AnsiString text = message;
        for (const AnsiString& name : names) {
            if (name.Pos("/") == 0) continue;
            text = StringReplace(text, StringReplace(name, "/", "\\", TReplaceFlags{rfReplaceAll}), name,
                                 TReplaceFlags{rfReplaceAll});
        }
        return text;
    }

    TZipArchiver& zip_;
    AnsiString rootDir_;
    AnsiString extractDir_;
    TZipMessageEvent onMessage_;
    bool unattended_;
    AnsiString lastMessage_;
};

// The archive's entry of the test record, or null.
const ZipDirEntry* FindMember(const TZipArchiver& zip) {
    for (int i = 0; i < zip.Count(); ++i)
        if (ziptext::SameEntryName(zip.DirEntry(i).FileName.str(), kTestFileMemberName)) return &zip.DirEntry(i);
    return nullptr;
}

void WriteMember(const AnsiString& path, const state::Bytes& member) {
    TFileStream file(path, fmCreate);
    if (!member.empty()) file.WriteBuffer(member.data(), static_cast<int>(member.size()));
}

AnsiString NameOf(const AnsiString& archive) { return ExtractFileName(archive); }

}  // namespace

ScratchFolder::ScratchFolder() {
    char base[4096];
    const DWORD length = GetTempPathA(sizeof base, base);
    if (length == 0 || length >= sizeof base)
        throw EFCreateError(fw::UnusableNameText("The temporary folder", kernel::SystemTempDirectory()));
    std::string pattern = fw::SystemFileName(AnsiString(base) + "dyno-testfile-XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr)
        throw EFCreateError("Cannot make a scratch folder in " + AnsiString(base) + ": " + std::strerror(errno));
    path_ = fw::ProgramText(pattern, "The scratch folder");  // the base's spelling and ASCII letters
}

ScratchFolder::~ScratchFolder() {
    if (keep_) return;
    std::error_code ignored;
    fs::remove_all(fs::path(fw::SystemFileName(path_)), ignored);
}

AnsiString ScratchFolder::FilePath(const AnsiString& name) const { return path_ + "/" + name; }

PackOutcome PackTestRecord(TZipArchiver& zip, const AnsiString& archive, const state::Bytes& member) {
    ScratchFolder folder;
    WriteMember(folder.FilePath(kTestFileMemberName), member);
    PackOutcome outcome;
    {
        ZipSession session(zip);
        zip.FSpecArgs()->Clear();
        zip.FSpecArgs()->Add(kTestFileMemberName);
        zip.SetRootDir(folder.Path());
        zip.SetFileName(archive);
        zip.Add();
        const int added = zip.SuccessCnt();
        const AnsiString addReport = session.Reason("the zip component added nothing");
        zip.SetFileName(archive);  // the directory as it now is on disk
        const ZipDirEntry* entry = FindMember(zip);
        const std::uint32_t crc = zipfmt::Crc32(0, member.data(), member.size());
        if (added != 1) {
            outcome.reason = addReport;
        } else if (entry == nullptr) {
            outcome.reason = NameOf(archive) + " does not list the test record after packing";
        } else if (entry->UncompressedSize != member.size() || entry->CRC32 != crc) {
            outcome.reason = NameOf(archive) + " lists a test record of another size or checksum after packing";
        } else {
            outcome.saved = true;
        }
    }
    if (!outcome.saved) {
        folder.Keep();
        outcome.keptMember = folder.FilePath(kTestFileMemberName);
    }
    return outcome;
}

std::span<const std::uint8_t> ExtractTestRecordBytes(TZipArchiver& zip, const AnsiString& archive,
                                                     TestFileLayout layout) {
    ZipSession session(zip);
    zip.SetFileName(archive);
    const ZipDirEntry* entry = FindMember(zip);
    if (entry == nullptr)
        throw ETestFileError(session.Reason(NameOf(archive) + " holds no test record (no member " +
                                            kTestFileMemberName + ")"));
    CheckTestRecordSize(entry->UncompressedSize, layout);
    // Straight into memory: the first entry of the name, whose size was just checked,
    // is the only one inflated (an archive may list the name more than once), and
    // nothing passes through the disk.
    TZipStream* stream = zip.ExtractFileToStream(kTestFileMemberName);
    if (stream == nullptr)
        throw ETestFileError(session.Reason("the test record could not be extracted from " + NameOf(archive)));
    const auto* bytes = static_cast<const std::uint8_t*>(stream->Memory());
    CheckTestRecordSize(static_cast<std::size_t>(stream->Size()), layout);
    return {bytes, static_cast<std::size_t>(stream->Size())};  // the stream keeps its block for the next load
}

void ExtractTestRecord(TZipArchiver& zip, const AnsiString& archive, TestFileLayout layout, state::Bytes& member) {
    const std::span<const std::uint8_t> bytes = ExtractTestRecordBytes(zip, archive, layout);
    member.assign(bytes.begin(), bytes.end());
}

}  // namespace files
