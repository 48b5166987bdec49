// TZipArchiver: renaming entries and copying entries into another archive. Both
// rewrite the archive record by record into a new file beside it, which replaces the
// old archive only when it is complete; a failure leaves the old archive as it was.
#include <algorithm>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "platform/framework/Application.h"
#include "platform/framework/Dialogs.h"
#include "platform/graphics/Icon.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/StringUtils.h"
#include "platform/runtime/SysFiles.h"
#include "zip/ArchiveCopy.h"
#include "zip/ZipArchiver.h"
#include "zip/ZipMessages.h"
#include "ziplibs/TextRules.h"

using zip::detail::ArchiveOutput;
using zip::detail::SourceArchive;
using zip::detail::ZipText;

namespace {

AnsiString ForwardToBack(AnsiString name) {
    for (char& c : name.str())
        if (c == '/') c = '\\';
    return name;
}

// The folder part of a name, up to and with its last '\' ("" when none).
AnsiString FolderPart(const AnsiString& name) {
    std::size_t at = name.str().rfind('\\');
    return at == std::string::npos ? AnsiString() : AnsiString(name.str().substr(0, at + 1));
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() &&
           UpperCase(AnsiString(text.substr(0, prefix.size()))) == UpperCase(AnsiString(prefix));
}

// The new name of an entry under one rename: a folder source renames every entry
// below that folder, a file source the entry of exactly that name. Empty: no match.
AnsiString RenamedName(const AnsiString& name, const RenameEntry& rename) {
    const std::string& source = rename.SourceName.str();
    const bool folder = !source.empty() && source.back() == '\\';
    if (folder ? !StartsWithNoCase(name.str(), source) : !ziptext::SameEntryName(name.str(), source)) return {};
    return rename.DestName + AnsiString(name.str().substr(source.size()));
}

}  // namespace

void TZipArchiver::SetSFXIcon(TIcon* Value) { FSFXIcon->Assign(Value); }

int TZipArchiver::ReportOperationFailure(int ExceptionResult) {
    try {
        throw;
    } catch (const EZipArchiver& e) {
        ShowExceptionError(e);
        return ExceptionResult;
    } catch (const std::bad_alloc&) {
        ShowZipMessage(10103, "");
        return -8;
    } catch (const Exception& e) {
        ShowZipMessage(11024, "\n" + e.Message);
    } catch (const std::exception& e) {
        ShowZipMessage(11024, AnsiString("\n") + e.what());
    }
    return -9;
}

int TZipArchiver::Rename(TList& RenameList, unsigned long DateTime) {
    std::vector<RenameEntry> entries;
    for (int i = 0; i < RenameList.Count(); ++i)
        if (auto* e = static_cast<RenameEntry*>(RenameList.Items(i))) entries.push_back(*e);
    return Rename(entries, DateTime);
}

int TZipArchiver::Rename(const std::vector<RenameEntry>& RenameList, unsigned long DateTime) {
    if (FZipBusy) return -6;
    std::vector<RenameEntry> renames;
    for (RenameEntry e : RenameList) {
        e.SourceName = ForwardToBack(e.SourceName);
        e.DestName = ForwardToBack(e.DestName);
        RemoveDriveSpec(e.SourceName);
        RemoveDriveSpec(e.DestName);
        if (ziptext::HasWildcard(e.SourceName.str()) || ziptext::HasWildcard(e.DestName.str())) {
            // A listed name shows a character Windows-1252 has not as '?'.
            const bool listed = ziptext::HasWildcard(e.SourceName.str()) &&
                                std::any_of(FZipContents.begin(), FZipContents.end(), [&](const auto& entry) {
                                    return ziptext::SameEntryName(entry->FileName.str(), e.SourceName.str());
                                });
            if (listed) ShowZipMessage(10188, e.SourceName);
            else ShowZipMessage(10189, ziptext::HasWildcard(e.SourceName.str()) ? e.SourceName : e.DestName);
            return -7;
        }
        if (e.SourceName.IsEmpty() || e.SourceName.str().back() == '\\') {
            e.SourceName = AppendSlash(e.SourceName);
            e.DestName = FolderPart(e.DestName);
        } else if (e.DestName.IsEmpty() || e.DestName.str().back() == '\\') {
            return -10;
        }
        renames.push_back(e);
    }
    FZipBusy = true;
    FProgressReports = false;
    StartWaitCursor();
    int result = 0;
    try {
        zip::detail::ArchiveWriteLock lock(FZipFileName);
        SourceArchive archive;
        zip::detail::OpenSourceArchive(FZipFileName, archive, 10141);
        const int age = FileAge(FZipFileName);
        const auto& entries = archive.dir.entries;
        struct Renamed {
            std::string name;
            std::uint16_t flags;
            std::uint32_t dateTime;
            std::uint64_t offset = 0;
            AnsiString oldName, newName;  // newName empty: the entry keeps its name
        };
        std::vector<Renamed> records;
        std::int64_t total = 0;
        for (const auto& entry : entries) {
            Renamed r{entry.name, entry.header.flags, static_cast<std::uint32_t>(DateTime)};
            const AnsiString oldName = zip::detail::EntryName(entry, FCodePage);
            r.oldName = oldName;
            AnsiString message = ZipText(10142) + oldName;
            for (const RenameEntry& rename : renames) {
                AnsiString newName = RenamedName(oldName, rename);
                if (newName.IsEmpty()) continue;
                r.name = zip::detail::StoredName(newName, r.flags);
                if (rename.NewDateTime != 0) r.dateTime = rename.NewDateTime;
                message += ZipText(10143) + newName;
                r.newName = newName;
                break;
            }
            if (OnMessage) OnMessage(this, 0, message);
            total += static_cast<std::int64_t>(entry.header.compressedSize + entry.name.size() + entry.extra.size());
            records.push_back(std::move(r));
        }
        // No entry may be renamed onto the name of another, kept or renamed: the archive
        // would hold two entries of one name, of which an extraction keeps one.
        std::set<std::string> taken;
        for (const Renamed& r : records)
            if (r.newName.IsEmpty()) taken.insert(ziptext::FoldedEntryName(r.oldName.str()));
        for (const Renamed& r : records)
            if (!r.newName.IsEmpty() && !taken.insert(ziptext::FoldedEntryName(r.newName.str())).second)
                throw EZipArchiver(10190, r.oldName, r.newName);
        FireProgress(TotalFiles2Process, "", static_cast<std::int64_t>(entries.size()));
        FireProgress(TotalSize2Process, "", total);
        SaveFileSafely(FZipFileName, [&](TStream& stream) {
            ArchiveOutput out(stream);
            out.progress = [this](std::int64_t n) { FireProgress(ProgressUpdate, "", n); };
            out.Copy(archive.file, 0, archive.dataStart, 10140, 10140);  // a self-extractor's program
            for (std::size_t i = 0; i < entries.size(); ++i) {
                records[i].offset = out.Position();
                FireProgress(NewFile, zip::detail::EntryName(entries[i], FCodePage),
                             static_cast<std::int64_t>(entries[i].header.compressedSize));
                zip::detail::WriteLocalPart(archive, i, records[i].name, records[i].flags, records[i].dateTime, out);
            }
            const std::uint64_t centralStart = out.Position();
            for (std::size_t i = 0; i < entries.size(); ++i) {
                zipfmt::CentralHeader h = entries[i].header;
                h.flags = records[i].flags;
                if (records[i].dateTime != 0) h.dosDateTime = records[i].dateTime;
                h.diskNumberStart = 0;
                h.localHeaderOffset = out.Offset32(records[i].offset - archive.shift);
                zip::detail::WriteCentralHeader(h, records[i].name, entries[i].extra, entries[i].comment, out);
            }
            zip::detail::WriteEndRecord(entries.size(), centralStart, out.Position(), archive.shift,
                                        archive.dir.comment, out);
        });
        if (age != -1) FileSetDate(FZipFileName, age);
    } catch (...) {
        result = ReportOperationFailure(-7);
    }
    FireProgress(EndOfBatch, "", 0);
    FZipBusy = false;
    StopWaitCursor();
    if (result == 0) List();
    return result;
}

int TZipArchiver::CopyZippedFiles(TZipArchiver* DestZipArchiver, bool DeleteFromSource, OvrOpts OverwriteDest) {
    if (FZipBusy) return -6;
    FZipBusy = true;
    FProgressReports = false;
    StartWaitCursor();
    int result = 0;
    TStringList skipped;
    bool deleteNow = false;
    try {
        if (!DestZipArchiver) throw EZipArchiver(10185, true);
        if (DestZipArchiver != this && SameText(DestZipArchiver->ZipFileName(), FZipFileName))
            throw EZipArchiver(10180, true);
        SourceArchive source, dest;
        zip::detail::OpenSourceArchive(FZipFileName, source, 10186);
        if (!FileExists(DestZipArchiver->ZipFileName())) throw EZipArchiver(10185, true);
        zip::detail::ArchiveWriteLock lock(DestZipArchiver->ZipFileName());
        zip::detail::OpenSourceArchive(DestZipArchiver->ZipFileName(), dest, 10186);
        const int age = FileAge(DestZipArchiver->ZipFileName());

        // What goes into the new archive: the destination's entries in their order,
        // each kept or replaced by the source's, then the source's new ones.
        struct Planned {
            const SourceArchive* from;
            std::size_t index;
            std::uint64_t offset = 0;
        };
        std::vector<Planned> plan;
        for (std::size_t i = 0; i < dest.dir.entries.size(); ++i) plan.push_back({&dest, i});
        auto findIn = [this](const SourceArchive& archive, const AnsiString& name) -> std::ptrdiff_t {
            for (std::size_t i = 0; i < archive.dir.entries.size(); ++i)
                if (ziptext::SameEntryName(zip::detail::EntryName(archive.dir.entries[i], FCodePage).str(), name.str()))
                    return static_cast<std::ptrdiff_t>(i);
            return -1;
        };
        TStringList copied;
        for (int k = 0; k < FFSpecArgs->Count(); ++k) {
            AnsiString name = ForwardToBack(FFSpecArgs->Strings(k));
            RemoveDriveSpec(name);
            std::ptrdiff_t from = findIn(source, name);
            if (from < 0) throw EZipArchiver(10183, FZipFileName, name);
            std::ptrdiff_t there = findIn(dest, name);
            if (there < 0) {
                plan.push_back({&source, static_cast<std::size_t>(from)});
                copied.Add(FFSpecArgs->Strings(k));
                continue;
            }
            bool overwrite = OverwriteDest == OvrAlways;
            if (OverwriteDest == OvrConfirm) {
                if (OnCopyZipOverwrite) {
                    OnCopyZipOverwrite(this, name, overwrite);
                } else if (!FUnattended) {
                    AnsiString question = Format(ZipText(10181), name, DestZipArchiver->ZipFileName());
                    overwrite = Application->MessageBox(question, Application->Title(), MB_YESNO) == IDYES;
                }
            }
            if (overwrite) {
                plan[static_cast<std::size_t>(there)] = {&source, static_cast<std::size_t>(from)};
                copied.Add(FFSpecArgs->Strings(k));
            } else {
                skipped.Add(FFSpecArgs->Strings(k));
            }
        }
        zip::detail::CheckEntryCount(plan.size());
        SaveFileSafely(DestZipArchiver->ZipFileName(), [&](TStream& stream) {
            ArchiveOutput out(stream);
            out.Copy(dest.file, 0, dest.dataStart, 10184, 10184);
            for (Planned& p : plan) {
                const auto& entry = p.from->dir.entries[p.index];
                p.offset = out.Position();
                zip::detail::WriteLocalPart(*p.from, p.index, entry.name, entry.header.flags, 0, out);
            }
            const std::uint64_t centralStart = out.Position();
            for (const Planned& p : plan) {
                const auto& entry = p.from->dir.entries[p.index];
                zipfmt::CentralHeader h = entry.header;
                h.diskNumberStart = 0;
                h.localHeaderOffset = out.Offset32(p.offset - dest.shift);
                zip::detail::WriteCentralHeader(h, entry.name, entry.extra, entry.comment, out);
            }
            zip::detail::WriteEndRecord(plan.size(), centralStart, out.Position(), dest.shift, dest.dir.comment, out);
        });
        if (age != -1) FileSetDate(DestZipArchiver->ZipFileName(), age);
        FFSpecArgs->Assign(&copied);
        deleteNow = DeleteFromSource && copied.Count() > 0;
    } catch (...) {
        result = ReportOperationFailure(-7);
    }
    FZipBusy = false;
    if (deleteNow) Delete();
    if (result == 0) FFSpecArgs->Assign(&skipped);
    StopWaitCursor();
    if (result == 0 && DestZipArchiver) DestZipArchiver->List();
    return result;
}
