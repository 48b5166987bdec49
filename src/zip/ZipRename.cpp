// TZipArchiver: renaming entries and copying entries into another archive. Both
// rewrite the archive record by record into a new file beside it, which replaces the
// old archive only when it is complete; a failure leaves the old archive as it was.
#include <sys/stat.h>

#include <algorithm>
#include <list>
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

// The names of an archive's entries in the program's text, in directory order.
std::vector<std::string> EntryNames(const SourceArchive& archive, int codePage) {
    std::vector<std::string> names;
    for (const auto& entry : archive.dir.entries) names.push_back(zip::detail::EntryName(entry, codePage).str());
    return names;
}

// Whether two names lead to one file (a link, another spelling of its path).
bool SameFile(const AnsiString& a, const AnsiString& b) {
    struct stat first {}, second {};
    return ::stat(fw::SystemFileName(a).c_str(), &first) == 0 && ::stat(fw::SystemFileName(b).c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() &&
           UpperCase(AnsiString(text.substr(0, prefix.size()))) == UpperCase(AnsiString(prefix));
}

// The new name of an entry under one rename: a folder source renames every entry
// below that folder, a file source the entry of that name (spelt exactly so when
// spelled is set: the archive holds one so spelt). Empty: no match.
AnsiString RenamedName(const AnsiString& name, const RenameEntry& rename, bool spelled) {
    const std::string& source = rename.SourceName.str();
    const bool folder = !source.empty() && source.back() == '\\';
    const bool match = folder    ? StartsWithNoCase(name.str(), source)
                       : spelled ? ziptext::SameEntryName(name.str(), source, true)
                                 : ziptext::SameEntryName(name.str(), source);
    if (!match) return {};
    return rename.DestName + AnsiString(name.str().substr(source.size()));
}

// Whether a name leads out of the folder an archive is extracted to: from its root
// ('\' first) or up (a ".." part). An add makes such names relative.
bool LeavesItsFolder(const std::string& name) {
    if (!name.empty() && name.front() == '\\') return true;
    std::size_t start = 0;
    for (std::size_t end; start <= name.size(); start = end + 1) {
        end = name.find('\\', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return true;
    }
    return false;
}

// The folders a name lies in ("a\b\c.txt": "a" and "a\b"; a folder's own name too).
std::vector<std::string> FoldersOf(const std::string& name) {
    std::vector<std::string> folders;
    for (std::size_t at = name.find('\\'); at != std::string::npos; at = name.find('\\', at + 1))
        folders.push_back(name.substr(0, at));
    return folders;
}

// Refuses new names an extraction could not make as they are: one leading out of the
// folder extracted to (10192), or one that names a file and a folder at once (10191).
// names: every entry's name after the renames; renamed: which of them are new.
void RefuseUnextractableNames(const std::vector<std::string>& names, const std::vector<bool>& renamed) {
    std::set<std::string> folders, newFolders;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (renamed[i] && LeavesItsFolder(names[i])) throw EZipArchiver(10192, AnsiString(names[i]));
        for (const std::string& folder : FoldersOf(names[i])) {
            folders.insert(folder);
            if (renamed[i]) newFolders.insert(folder);
        }
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        if (name.empty() || name.back() == '\\') continue;
        if ((renamed[i] && folders.count(name) != 0) || newFolders.count(name) != 0)
            throw EZipArchiver(10191, AnsiString(name));
    }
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
        const std::vector<std::string> names = EntryNames(archive, FCodePage);
        std::vector<bool> spelled;  // per rename: an entry is spelt as its source
        for (const RenameEntry& rename : renames)
            spelled.push_back(std::any_of(names.begin(), names.end(), [&](const std::string& name) {
                return ziptext::SameEntryName(name, rename.SourceName.str(), true);
            }));
        std::int64_t total = 0;
        for (const auto& entry : entries) {
            Renamed r{entry.name, entry.header.flags, static_cast<std::uint32_t>(DateTime)};
            const AnsiString oldName = zip::detail::EntryName(entry, FCodePage);
            r.oldName = oldName;
            AnsiString message = ZipText(10142) + oldName;
            for (std::size_t k = 0; k < renames.size(); ++k) {
                const RenameEntry& rename = renames[k];
                AnsiString newName = RenamedName(oldName, rename, spelled[k]);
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
        std::vector<std::string> finalNames;
        std::vector<bool> renamed;
        for (const Renamed& r : records) {
            finalNames.push_back((r.newName.IsEmpty() ? r.oldName : r.newName).str());
            renamed.push_back(!r.newName.IsEmpty());
        }
        RefuseUnextractableNames(finalNames, renamed);
        FireProgress(TotalFiles2Process, "", static_cast<std::int64_t>(entries.size()));
        FireProgress(TotalSize2Process, "", total);
        std::vector<zip::detail::PlannedEntry> plan;
        for (std::size_t i = 0; i < entries.size(); ++i)
            plan.push_back({&archive, i, records[i].name, records[i].flags, records[i].dateTime});
        SaveFileSafely(FZipFileName, [&](TStream& stream) {
            ArchiveOutput out(stream);
            out.progress = [this](std::int64_t n) { FireProgress(ProgressUpdate, "", n); };
            zip::detail::WriteArchive(archive, 10140, plan, out, [&](const zip::detail::PlannedEntry& p) {
                FireProgress(NewFile, zip::detail::EntryName(entries[p.index], FCodePage),
                             static_cast<std::int64_t>(entries[p.index].header.compressedSize));
            });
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
    int deleted = 0;  // entries a move deleted from the source
    try {
        if (!DestZipArchiver) throw EZipArchiver(10185, true);
        const AnsiString destName = DestZipArchiver->ZipFileName();
        if (DestZipArchiver == this || SameText(destName, FZipFileName) || SameFile(destName, FZipFileName))
            throw EZipArchiver(10180, true);
        if (!FileExists(destName)) throw EZipArchiver(10185, true);
        // The destination is held against other writers from its read to its
        // replacement; a move holds the source as well until the entries it copied are
        // deleted from it, so that nothing another writer puts in meanwhile is deleted.
        // They are taken in the order of their names: moves both ways between two
        // archives wait for each other.
        std::vector<AnsiString> held{destName};
        if (DeleteFromSource) held.push_back(FZipFileName);
        std::sort(held.begin(), held.end(), [](const AnsiString& a, const AnsiString& b) {
            return fw::SystemFileName(a) < fw::SystemFileName(b);
        });
        std::list<zip::detail::ArchiveWriteLock> locks;
        for (const AnsiString& name : held) locks.emplace_back(name);
        SourceArchive source, dest;
        zip::detail::OpenSourceArchive(FZipFileName, source, 10186);
        zip::detail::OpenSourceArchive(destName, dest, 10186);
        const int destAge = FileAge(destName), sourceAge = FileAge(FZipFileName);

        // What goes into the new archive: the destination's entries in their order,
        // each kept or replaced by the source's, then the source's new ones.
        std::vector<zip::detail::PlannedEntry> plan;
        for (std::size_t i = 0; i < dest.dir.entries.size(); ++i) plan.push_back(zip::detail::Unchanged(dest, i));
        const std::vector<std::string> sourceNames = EntryNames(source, FCodePage), destNames = EntryNames(dest, FCodePage);
        auto findIn = [](const std::vector<std::string>& names, const AnsiString& name) -> std::ptrdiff_t {
            const std::size_t at = ziptext::FindEntryName(names, name.str());
            return at < names.size() ? static_cast<std::ptrdiff_t>(at) : -1;
        };
        std::vector<bool> taken(source.dir.entries.size(), false);  // the source's entries copied
        for (int k = 0; k < FFSpecArgs->Count(); ++k) {
            AnsiString name = ForwardToBack(FFSpecArgs->Strings(k));
            RemoveDriveSpec(name);
            std::ptrdiff_t from = findIn(sourceNames, name);
            if (from < 0) throw EZipArchiver(10183, FZipFileName, name);
            std::ptrdiff_t there = findIn(destNames, name);
            bool overwrite = there < 0 || OverwriteDest == OvrAlways;
            if (there >= 0 && OverwriteDest == OvrConfirm) {
                if (OnCopyZipOverwrite) {
                    OnCopyZipOverwrite(this, name, overwrite);
                } else if (!FUnattended) {
                    AnsiString question = Format(ZipText(10181), name, destName);
                    overwrite = Application->MessageBox(question, Application->Title(), MB_YESNO) == IDYES;
                }
            }
            if (!overwrite) {
                skipped.Add(FFSpecArgs->Strings(k));
                continue;
            }
            const auto entry = zip::detail::Unchanged(source, static_cast<std::size_t>(from));
            if (there < 0) plan.push_back(entry);
            else plan[static_cast<std::size_t>(there)] = entry;
            taken[static_cast<std::size_t>(from)] = true;
        }
        zip::detail::CheckEntryCount(plan.size());
        SaveFileSafely(destName, [&](TStream& stream) {
            ArchiveOutput out(stream);
            zip::detail::WriteArchive(dest, 10184, plan, out);
        });
        if (destAge != -1) FileSetDate(destName, destAge);
        if (DeleteFromSource && std::find(taken.begin(), taken.end(), true) != taken.end()) {
            // Exactly the entries copied go, as they were read.
            std::vector<zip::detail::PlannedEntry> kept;
            for (std::size_t i = 0; i < source.dir.entries.size(); ++i)
                if (!taken[i]) kept.push_back(zip::detail::Unchanged(source, i));
            SaveFileSafely(FZipFileName, [&](TStream& stream) {
                ArchiveOutput out(stream);
                zip::detail::WriteArchive(source, 10140, kept, out);
            });
            if (sourceAge != -1) FileSetDate(FZipFileName, sourceAge);
            deleted = static_cast<int>(source.dir.entries.size() - kept.size());
        }
    } catch (...) {
        result = ReportOperationFailure(-7);
    }
    FZipBusy = false;
    if (result == 0) FFSpecArgs->Assign(&skipped);
    StopWaitCursor();
    if (result == 0 && DestZipArchiver) DestZipArchiver->List();
    if (deleted > 0) {
        FSuccessCnt = deleted;
        List();
    }
    return result;
}
