// TZipArchiver: adding, extracting and deleting entries through the libraries.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <ctime>
#include <new>
#include <string>
#include <vector>

#include "platform/kernel/Disks.h"
#include "platform/runtime/Cp1252.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/StringUtils.h"
#include "platform/runtime/SysFiles.h"
#include "zip/LibraryModule.h"
#include "zip/ZipArchiver.h"
#include "zip/ZipMessages.h"
#include "zip/ZipRecords.h"
#include "ziplibs/ArchiveReader.h"
#include "ziplibs/TextRules.h"
#include "ziplibs/ZipFormat.h"

using zip::detail::PackRecord;
using zip::detail::UnpackRecord;

namespace {

// Largest buffer a library record can describe.
constexpr std::int64_t kMaxStreamSize = 0xFFFFFFF0;

// The folder entries are extracted to when no base folder is set.
std::string CurrentDirectory() {
    std::string dir = fw::sys::CurrentDirectory();
    return dir.empty() ? std::string(".") : dir;
}

// Whether the archive's end record says it is one part of a spanned set.
bool EndRecordIsSpanned(const AnsiString& archive) {
    ziplib::FileSource source;
    if (!source.Open(fw::SystemFileName(archive))) return false;
    std::int64_t at = ziplib::FindEndRecord(source);
    unsigned char raw[zipfmt::kEndRecordSize];
    if (at < 0 || !source.Read(static_cast<std::uint64_t>(at), raw, sizeof raw)) return false;
    return zipfmt::DecodeEndRecord(raw).diskNumber != 0;
}

}  // namespace

// Why an entry's claimed place or sizes do not fit the archive (empty when they do),
// checked before a buffer of its size is made: its local header lies in front of the
// central directory, its data between that header and the directory, and no stored
// or deflated data of that length inflate to more than about 1100 times their size.
AnsiString TZipArchiver::EntryMisfit(const ZipDirEntry& Entry) const {
    // (The parts of a spanned set are checked when they are joined.)
    if (!FIsSpanned) {
        const std::uint64_t dataEnd = std::uint64_t{zipfmt::kLocalHeaderSize} + Entry.CompressedSize;
        const auto offsetEnd = static_cast<std::uint64_t>(FCentralStart - FDataShift);  // the directory's place
        if (Entry.LocalHeaderOffset > offsetEnd || offsetEnd - Entry.LocalHeaderOffset < zipfmt::kLocalHeaderSize)
            return "the place of " + Entry.FileName + " in the directory (offset " +
                   AnsiString(std::to_string(Entry.LocalHeaderOffset)) + ") lies past the end of the archive";
        if (offsetEnd - Entry.LocalHeaderOffset < dataEnd)
            return "the size of " + Entry.FileName + " in the directory does not fit the archive";
    }
    if (std::uint64_t{Entry.UncompressedSize} > std::uint64_t{Entry.CompressedSize} * 1100 + 65536)
        return "the size of " + Entry.FileName + " in the directory does not fit the archive";
    return AnsiString();
}

const ZipDirEntry* TZipArchiver::EntryForStream(const AnsiString& Name) {
    // The entry the unpack library takes: the one spelt so, else the first of that name.
    std::vector<std::string> names;
    for (const auto& entry : FZipContents) names.push_back(entry->FileName.str());
    const std::size_t at = ziptext::FindEntryName(names, Name.str());
    if (at == names.size()) {
        ShowExceptionError(EZipArchiver(10183, FZipFileName, Name));
        return nullptr;
    }
    const ZipDirEntry& entry = *FZipContents[at];
    // Saturated sizes: the entry is 4 GiB or more (its place may lie beyond 4 GiB).
    if (entry.UncompressedSize == 0xFFFFFFFF || entry.CompressedSize == 0xFFFFFFFF) {
        ShowZipMessage(10504, Name);
        return nullptr;
    }
    if (const AnsiString misfit = EntryMisfit(entry); !misfit.IsEmpty()) throw Exception(misfit);
    return &entry;
}

void TZipArchiver::ShowNoArchive() {
    if (FSetPartGiven) return ShowExceptionError(*FSetPartGiven);
    if (FDamagedArchive.IsEmpty()) return ShowZipMessage(10102, "");
    ShowZipMessage(10206, FDamagedArchive);
}

// ---- adding -------------------------------------------------------------------------------

void TZipArchiver::ExtAdd(int UseStream, unsigned long StrFileDate, unsigned long StrFileAttr,
                          TMemoryStream* InStream) {
    ClearResults();
    if (UseStream == 0 && FFSpecArgs->Count() == 0) return ShowZipMessage(10301, "");
    if (UseStream < 2 && FZipFileName.IsEmpty()) return ShowNoArchive();
    if (FUnattended && FAddOptions.Contains(AddEncrypt) && FPassword.IsEmpty()) return ShowZipMessage(10302, "");
    AnsiString packTarget = FZipFileName;
    AnsiString spanTemp;  // a spanned set is built as one archive first, then split into parts
    if (UseStream < 2 && (FAddOptions.Contains(AddDiskSpan) || FAddOptions.Contains(AddDiskSpanErase))) {
        if (FAddOptions.Contains(AddFreshen) || FAddOptions.Contains(AddUpdate)) return ShowZipMessage(10303, "");
        if (ExtractFileExt(FZipFileName).UpperCase() == ".EXE") return ShowZipMessage(11041, "");
        if (FZipBusy) return;
        spanTemp = MakeTempFileName("zip", ".tmp");
        if (spanTemp.IsEmpty()) return ShowZipMessage(11027, "");
        if (FVerbose && OnMessage) OnMessage(this, 0, "Temporary zipfile: " + spanTemp);
        packTarget = spanTemp;
    }
    if (FZipBusy) return;
    if (UseStream < 2 && UpperCase(ExtractFileExt(FZipFileName)) == ".EXE" && FSFXOffset == 0 &&
        !FileExists(FZipFileName)) {
        // A new self-extracting archive: the program and its options come first.
        FZipBusy = true;
        int made = ConvertSFX(true);
        FZipBusy = false;
        if (made != 0) return ShowExceptionError(EZipArchiver(10304, made));
    }
    bool loadedNow = false;
    int version = Load_PackDll(loadedNow);
    if (version == 0) return;

    RunPackLibrary(packTarget, version, loadedNow, [&](PackRecord& record) {
        zipabi::ZipParams& p = record.params;
        if (UseStream == 1) {
            if (FZipStream->Size() > kMaxStreamSize) throw std::bad_alloc();
            p.UseInStream = 1;
            p.InStream = FZipStream->Memory();
            p.InStreamSize = static_cast<std::uint32_t>(FZipStream->Size());
            p.StreamFileAttr = static_cast<std::uint32_t>(StrFileAttr);
            p.StreamFileDate = static_cast<std::uint32_t>(StrFileDate);
        } else if (UseStream == 2) {
            if (InStream->Size() > kMaxStreamSize) throw std::bad_alloc();
            p.UseOutStream = 1;
            p.OutStream = FZipStream->Memory();
            p.OutStreamSize = static_cast<std::uint32_t>(InStream->Size() + zipabi::kStreamHeaderSize);
            p.UseInStream = 1;
            p.InStream = InStream->Memory();
            p.InStreamSize = static_cast<std::uint32_t>(InStream->Size());
        }
        for (int i = 0; i < FFSpecArgs->Count(); ++i)
            record.AddSpec(FFSpecArgs->Strings(i), true, FRootDir, fw::SystemFileName);
        for (int i = 0; i < FFSpecArgsExcl->Count(); ++i)
            record.AddExclude(fw::SystemFileName(FFSpecArgsExcl->Strings(i)));
    }, [&](PackRecord& record) {
        if (UseStream == 2 && FSuccessCnt == 1) FZipStream->SetSize(record.params.OutStreamSize);
        if (!spanTemp.IsEmpty() && FSuccessCnt != 0) {
            // Part files: the set is listed by its last part. Removable disks each hold the
            // set's own name, and the last one, still in the drive, lists it.
            if (WriteSpan(spanTemp, FZipFileName) != 0) FSuccessCnt = 0;
            else if (const unsigned type = GetDriveTypeA(FDriveRoot.c_str()); type == DRIVE_FIXED || type == DRIVE_REMOTE)
                FZipFileName = PartFileName(FZipFileName, FCurrentDisk + 1);
        }
    });
    if (!spanTemp.IsEmpty()) EraseFile(spanTemp, htdFinal);
}

// Fills a record (SetZipSwitches, then fill), runs the pack library once and cleans up:
// failures are reported, the file lists emptied, the library unloaded when this
// operation loaded it, and the directory listed again after a change.
void TZipArchiver::RunPackLibrary(const AnsiString& ArchivePath, int Version, bool LoadedNow, const std::function<void(PackRecord&)>& Fill,
                                  const std::function<void(PackRecord&)>& After) {
    FZipBusy = true;
    FCancel = false;
    auto record = std::make_unique<PackRecord>();
    FZipParms = record.get();
    try {
        SetZipSwitches(*record, ArchivePath, Version);
        Fill(*record);
        record->Seal();
        FSuccessCnt = FPackExec(&record->params);
        if (After) After(*record);
    } catch (const std::bad_alloc&) {
        ShowZipMessage(10103, "");
    } catch (const Exception& e) {
        ShowZipMessage(10101, e.Message);
    } catch (const std::exception& e) {
        ShowZipMessage(10101, e.what());
    }
    FFSpecArgs->Clear();
    FFSpecArgsExcl->Clear();
    FZipParms = nullptr;
    record.reset();
    if (LoadedNow) Unload_Zip_Dll();
    FCancel = false;
    FZipBusy = false;
    if (FSuccessCnt > 0) List();
}

void TZipArchiver::Add() { ExtAdd(0, 0, 0, nullptr); }

void TZipArchiver::AddStreamToFile(const AnsiString& FileName, unsigned long FileDate, unsigned long FileAttr) {
    if (!FileName.IsEmpty()) {
        FFSpecArgs->Clear();
        FFSpecArgs->Add(FileName);
    }
    if (FileDate == 0) FileDate = zipfmt::DosDateTimeFromTime(std::time(nullptr));
    if (FFSpecArgs->Count() == 0) return ShowZipMessage(10301, "");
    if (ziptext::HasWildcard(FFSpecArgs->Strings(0).str())) return ShowZipMessage(10307, "");
    ExtAdd(1, FileDate, FileAttr, nullptr);
}

TZipStream* TZipArchiver::AddStreamToStream(TMemoryStream* InStream) {
    if (InStream == FZipStream.get()) {
        ShowZipMessage(10306, "");
        return nullptr;
    }
    if (!InStream || InStream->Size() == 0) {
        ShowZipMessage(10301, "");
        return FZipStream.get();
    }
    FZipStream->SetSize(InStream->Size() + zipabi::kStreamHeaderSize);
    ExtAdd(2, 0, 0, InStream);
    if (FSuccessCnt == 1) FZipStream->SetPosition(zipabi::kStreamHeaderSize);
    else FZipStream->Clear();
    return FZipStream.get();
}

// ---- deleting -------------------------------------------------------------------------------

void TZipArchiver::Delete() {
    ClearResults();
    if (FFSpecArgs->Count() == 0) return ShowZipMessage(10401, "");
    if (EndRecordIsSpanned(FZipFileName)) return ShowZipMessage(10402, "");
    if (!FileExists(FZipFileName)) return ShowNoArchive();
    if (FZipBusy) return;
    bool loadedNow = false;
    int version = Load_PackDll(loadedNow);
    if (version == 0) return;

    RunPackLibrary(FZipFileName, version, loadedNow, [&](PackRecord& record) {
        zipabi::ZipParams& p = record.params;
        p.DeleteEntries = 1;
        p.Grow = 0;
        p.JunkDirNames = 0;
        p.Move = 0;
        p.Freshen = 0;
        p.Update = 0;
        p.Recurse = 0;
        p.Encrypt = 0;
        for (int i = 0; i < FFSpecArgs->Count(); ++i)
            record.AddSpec(AnsiString(Cp1252ToUtf8(FFSpecArgs->Strings(i).str())), false, "", nullptr);
    }, nullptr);
}

// ---- extracting ----------------------------------------------------------------------------

void TZipArchiver::ExtExtract(int UseStream, TMemoryStream* InStream) {
    unsigned keptRequestCount = FPasswordReqCount;
    ClearResults();
    // One look at the archive says whether it is there and whether the bytes its
    // listing kept are still the file's (the same name and identity): then the
    // library works on them. Any change since (rewritten, replaced, grown, cut) has
    // the file read afresh.
    std::shared_ptr<const zip::detail::ListedArchive> listed;
    if (UseStream < 2) {
        const std::string path = FZipFileName.IsEmpty() ? std::string() : fw::SystemFileName(FZipFileName);
        ziplib::FileIdentity now;
        bool directory = false;
        if (!ziplib::CurrentIdentity(path, now, directory) || directory) return ShowNoArchive();
        if (FListed && FListed->path == path && FListed->identity == now) listed = FListed;
    }
    if (FUnzBusy) return;
    // Files go into ExtrBaseDir or, when none is set, the current folder; never
    // elsewhere because the folder named is missing.
    if (UseStream == 0 && !FExtrBaseDir.IsEmpty() && !DirectoryExists(FExtrBaseDir))
        return ShowZipMessage(10503, FExtrBaseDir);
    bool noPasswordPossible = FUnattended && FPassword.IsEmpty() && !OnPasswordError;
    if (noPasswordPossible) {
        FPasswordReqCount = 0;
        ShowZipMessage(10502, "");
    }
    FCancel = false;
    FUnzBusy = true;
    auto finish = [&](bool loadedNow) {
        FFSpecArgs->Clear();
        if (noPasswordPossible) SetPasswordReqCount(keptRequestCount);
        if (loadedNow) Unload_Unz_Dll();
        FCancel = false;
        FUnzBusy = false;
    };
    // The parts of a spanned set are joined into one temporary archive first.
    AnsiString archivePath = FZipFileName, joined;
    if (UseStream < 2 && FIsSpanned) {
        if (ReadSpan(FZipFileName, joined) != 0) return finish(false);
        FUnzBusy = true;
        archivePath = joined;
    }
    bool loadedNow = false;
    int version = Load_UnpackDll(loadedNow);
    if (version == 0) return finish(false);

    auto record = std::make_unique<UnpackRecord>();
    FUnzipParms = record.get();
    static unsigned char emptyOutput = 0;  // a valid address for an empty entry
    try {
        SetUnZipSwitches(*record, archivePath, version);
        zipabi::UnzipParams& p = record->params;
        // The process's current folder is left as it is. (Extracting to memory
        // writes no file.)
        std::string base = UseStream != 0            ? std::string(".")
                           : FExtrBaseDir.IsEmpty() ? CurrentDirectory()
                                                    : fw::SystemFileName(FExtrBaseDir);
        p.BaseDir = record->Keep(base);
        if (listed && joined.IsEmpty()) {
            p.InArchive = listed->bytes.get();
            p.InArchiveSize = listed->size;
        }
        for (int i = 0; i < FFSpecArgs->Count(); ++i) record->AddSpec(Cp1252ToUtf8(FFSpecArgs->Strings(i).str()));
        bool outputReady = false;
        if (UseStream == 1 && FFSpecArgs->Count() > 0) {
            if (const ZipDirEntry* entry = EntryForStream(FFSpecArgs->Strings(0))) {
                FZipStream->SetSize(entry->UncompressedSize);
                p.UseOutStream = 1;
                p.OutStream = entry->UncompressedSize ? FZipStream->Memory() : &emptyOutput;
                p.OutStreamSize = entry->UncompressedSize;
                outputReady = true;
            }
        } else if (UseStream == 2) {
            if (InStream->Size() > kMaxStreamSize || FZipStream->Size() > kMaxStreamSize) throw std::bad_alloc();
            p.UseInStream = 1;
            p.InStream = InStream->Memory();
            p.InStreamSize = static_cast<std::uint32_t>(InStream->Size());
            p.UseOutStream = 1;
            p.OutStream = FZipStream->Size() ? FZipStream->Memory() : &emptyOutput;
            p.OutStreamSize = static_cast<std::uint32_t>(FZipStream->Size());
            outputReady = true;
        }
        record->Seal();
        if (UseStream == 0 || outputReady) FSuccessCnt = FUnpackExec(&p);
    } catch (const std::bad_alloc&) {
        ShowZipMessage(10103, "");
    } catch (const Exception& e) {
        ShowZipMessage(10501, e.Message);
    } catch (const std::exception& e) {
        ShowZipMessage(10501, e.what());
    }
    if (UseStream > 0 && FSuccessCnt != 1) FZipStream->Clear();
    FUnzipParms = nullptr;
    record.reset();
    if (!joined.IsEmpty()) EraseFile(joined, htdFinal);
    finish(loadedNow);
}

void TZipArchiver::Extract() { ExtExtract(0, nullptr); }

TZipStream* TZipArchiver::ExtractFileToStream(const AnsiString& FileName) {
    if (!FileName.IsEmpty()) {
        FFSpecArgs->Clear();
        FFSpecArgs->Add(FileName);
    }
    if (FFSpecArgs->Count() == 0) {
        ShowZipMessage(10301, "");
        return nullptr;
    }
    // The stream keeps its block (and size) into the extraction, which gives it the
    // entry's size and fills all of it: an entry of the size of the last one is
    // extracted into memory that is neither allocated nor cleared again.
    FZipStream->SetPosition(0);
    ExtExtract(1, nullptr);
    if (FSuccessCnt != 1) FZipStream->Clear();
    return FSuccessCnt == 1 ? FZipStream.get() : nullptr;
}

TZipStream* TZipArchiver::ExtractStreamToStream(TMemoryStream* InStream, unsigned long OutSize) {
    if (InStream == FZipStream.get() || !InStream) {
        ShowZipMessage(10306, "");
        return nullptr;
    }
    FZipStream->Clear();
    FZipStream->SetSize(static_cast<std::int64_t>(OutSize));
    ExtExtract(2, InStream);
    return FSuccessCnt == 1 ? FZipStream.get() : nullptr;
}

void TZipArchiver::SetCancel(bool Value) {
    if (!Value) return;
    FCancel = true;  // the callback answers "stop" from now on
    if (FZipBusy && FPackDll->Loaded() && FPackExec) FPackExec(nullptr);
    if (FUnzBusy && FUnpackDll->Loaded() && FUnpackExec) FUnpackExec(nullptr);
}
