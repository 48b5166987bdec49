/*
 * Copies, moves, deletes and renames lists of files and folders, asking the user and reporting
 * errors as the options allow. Execute splits the source and destination lists, works out a target
 * for each source and hands the work to a Run, which lives for that one call. Run keeps two
 * results that its methods share: ok falls on the first failure while the remaining sources still
 * get their turn, and aborted, set by a Cancel answer, ends the loops. Paths are converted with
 * SystemFileName before they reach a system call.
 */
#include "ux/FileOperator.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/framework/Dialogs.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/SysFiles.h"
#include "platform/runtime/SysUtils.h"
#include "ux/FileUtil.h"

namespace {

// Indexed by the number of a TFileOperFlag, so the entries must stay in the order of that
// enumeration, from flAllowUndo to flNoErrorUI.
constexpr unsigned kFlagBits[] = {0x40, 0x02, 0x80, 0x01, 0x10, 0x200, 0x08, 0x04, 0x100, 0x400};

enum class Answer { Yes, No, Cancel };

// One run of the operator: the options, the boxes and what went wrong.
class Run {
public:
    Run(TFileOperFlags options) : options_(options) {}

    bool ok = true;
    bool aborted = false;

    void Copy(const AnsiString& source, const AnsiString& target, bool move);
    void Delete(const AnsiString& name);
    void Rename(const AnsiString& source, const AnsiString& target);
    // The target of a source in a destination folder (or the destination itself).
    AnsiString IntoFolder(const AnsiString& source, const AnsiString& folder) const {
        return ux::NormalDir(folder) + ExtractFileName(ux::RemoveBackSlash(source));
    }
    bool EnsureFolder(const AnsiString& folder);

private:
    // Cancel is remembered for the whole run, while No turns down just the one question. With
    // flNoConfirmation nothing is shown and the answer is Yes.
    Answer Ask(const AnsiString& text) {
        if (options_.Contains(flNoConfirmation)) return Answer::Yes;
        const int r = MessageDlg(text, mtConfirmation, mbYesNoCancel);
        if (r == mrCancel) {
            aborted = true;
            return Answer::Cancel;
        }
        return r == mrYes ? Answer::Yes : Answer::No;
    }
    // The failure counts even when no message is shown. After a Cancel the user is not troubled
    // with further error boxes.
    void Fail(const AnsiString& text) {
        ok = false;
        if (!options_.Contains(flNoErrorUI) && !aborted) MessageDlg(text, mtError, TMsgDlgButtons{mbOK});
    }
    // Tries "Copy of a.txt", then "Copy (2) of a.txt", "Copy (3) of a.txt" and so on until neither
    // a file nor a folder has the name.
    AnsiString FreeName(const AnsiString& target) const {
        const AnsiString dir = ExtractFilePath(target);
        const AnsiString name = ExtractFileName(target);
        AnsiString candidate = dir + "Copy of " + name;
        for (int i = 2; FileExists(candidate) || DirectoryExists(candidate); ++i)
            candidate = dir + Format("Copy (%d) of %s", i, name);
        return candidate;
    }
    void CopyOne(const AnsiString& source, AnsiString target, bool move);

    TFileOperFlags options_;
};

// An empty name counts as present, because a target without a path has no folder to make. A
// refusal returns false without a message; the callers in Execute then mark the run as failed.
bool Run::EnsureFolder(const AnsiString& folder) {
    if (folder.IsEmpty() || DirectoryExists(folder)) return true;
    if (!options_.Contains(flNoConfirmMkDir)) {
        const Answer a = Ask("The folder \"" + folder + "\" does not exist. Do you want to create it?");
        if (a != Answer::Yes) return false;
    }
    if (ForceDirectories(folder)) return true;
    Fail("Cannot create the folder \"" + folder + "\"");
    return false;
}

// The target is taken by value because a collision may replace it with a free name.
void Run::CopyOne(const AnsiString& source, AnsiString target, bool move) {
    if (aborted) return;
    const std::string src = fw::SystemFileName(source);
    struct stat st {};
    // lstat does not follow a symbolic link, so a link is copied as a link and not as the file or
    // folder it points to.
    if (::lstat(src.c_str(), &st) != 0) {
        Fail("Cannot find \"" + source + "\"");
        return;
    }
    // This has to come before the collision test: the source itself exists under the target name,
    // and copying it there would read and write the same file.
    if (fw::sys::SameFile(src, fw::SystemFileName(target))) {
        if (!options_.Contains(flRenameOnCollision)) {
            Fail("Cannot copy \"" + source + "\" onto itself");
            return;
        }
        target = FreeName(target);
    } else if (FileExists(target) || DirectoryExists(target)) {
        if (options_.Contains(flRenameOnCollision)) {
            // A folder meeting an existing target gets no question here; its entries are merged
            // into the target folder, and each file among them that collides asks for itself.
            target = FreeName(target);
        } else if (!S_ISDIR(st.st_mode)) {
            const Answer a = Ask("The file \"" + target + "\" exists already. Do you want to replace it?");
            if (a != Answer::Yes) return;
        }
    }
    // A rename moves a whole tree in one step. When it does not succeed, as between two file
    // systems, the code goes on to copy and then delete.
    if (move && fw::sys::RenameNoReplace(src, fw::SystemFileName(target)) == 0) return;
    if (S_ISLNK(st.st_mode)) {
        std::vector<char> buf(4096);
        const ssize_t n = ::readlink(src.c_str(), buf.data(), buf.size() - 1);
        const std::string dst = fw::SystemFileName(target);
        ::unlink(dst.c_str());
        // symlink fails on a name that is taken, hence the unlink before it. The test of n must
        // stay first: a failed readlink gives -1, which would turn into an enormous string length.
        if (n < 0 || ::symlink(std::string(buf.data(), static_cast<std::size_t>(n)).c_str(), dst.c_str()) != 0) {
            Fail("Cannot copy the link \"" + source + "\"");
            return;
        }
    } else if (S_ISDIR(st.st_mode)) {
        if (options_.Contains(flFilesOnly)) return;
        if (!DirectoryExists(target) && !ForceDirectories(target)) {
            Fail("Cannot create the folder \"" + target + "\"");
            return;
        }
        TSearchRec rec;
        // Entries are copied with move off even during a move, since the outer call removes the
        // source tree as a whole through Delete.
        for (int r = FindFirst(ux::NormalDir(source) + "*", faAnyFile, rec); r == 0 && !aborted; r = FindNext(rec))
            if (rec.Name != "." && rec.Name != "..")
                CopyOne(ux::NormalDir(source) + rec.Name, ux::NormalDir(target) + rec.Name, false);
        FindClose(rec);
    } else {
        // An exception from the copy becomes a failure of the run, so it does not stop the sources
        // that follow.
        try {
            ux::CopyFileEx(source, target, true, false);
        } catch (const Exception& e) {
            Fail(e.Message);
            return;
        }
    }
    if (move && ok && !aborted) Delete(source);
}

void Run::Copy(const AnsiString& source, const AnsiString& target, bool move) { CopyOne(source, target, move); }

void Run::Delete(const AnsiString& name) {
    if (aborted) return;
    const std::string path = fw::SystemFileName(name);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        Fail("Cannot find \"" + name + "\"");
        return;
    }
    // With lstat a link to a folder is not a folder itself, so the link is removed and the folder
    // behind it is not cleared.
    const bool folder = S_ISDIR(st.st_mode);
    if (folder && options_.Contains(flFilesOnly)) return;
    // Move deletes without asking: the user asked for the move.
    const bool ok1 = folder ? ux::ClearDir(name, true) : fw::sys::RemoveFile(path, options_.Contains(flAllowUndo)) == 0;
    if (!ok1) Fail("Cannot delete \"" + name + "\"");
}

void Run::Rename(const AnsiString& source, const AnsiString& target) {
    if (fw::sys::RenameNoReplace(fw::SystemFileName(source), fw::SystemFileName(target)) != 0)
        Fail("Cannot rename \"" + source + "\" to \"" + target + "\"");
}

}  // namespace

namespace ux {

std::vector<AnsiString> FileNameList(const AnsiString& Names) {
    std::vector<AnsiString> list;
    std::string part;
    // The added ";" closes the last name, which would otherwise stay in part. Empty parts are
    // dropped: "a;;b|c" gives a, b and c.
    for (char c : Names.str() + ";") {
        if (c == ';' || c == '|') {
            if (!part.empty()) list.emplace_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    return list;
}

int FileOperationCode(TFileOperation Operation) {
    switch (Operation) {
        case foCopy: return 2;
        case foDelete: return 3;
        case foMove: return 1;
        case foRename: return 4;
    }
    return 0;
}

unsigned FileOperationFlagBits(TFileOperFlags Options) {
    unsigned bits = 0;
    for (int f = flAllowUndo; f <= flNoErrorUI; ++f)
        if (Options.Contains(static_cast<TFileOperFlag>(f))) bits |= kFlagBits[f];
    return bits;
}

}  // namespace ux

TUxFileOperator::TUxFileOperator(TComponent* AOwner) : TComponent(AOwner) {}

bool TUxFileOperator::Execute() {
    aborted_ = false;
    const std::vector<AnsiString> sources = ux::FileNameList(source_);
    const std::vector<AnsiString> targets = ux::FileNameList(destination_);
    Run run(options_);
    if (sources.empty()) return false;
    if (operation_ == foDelete) {
        for (const AnsiString& s : sources) {
            if (run.aborted) break;
            // The question is put here, once for each source, because Run's Delete does not ask.
            if (!options_.Contains(flNoConfirmation)) {
                const int r = MessageDlg("Are you sure you want to delete \"" + s + "\"?", mtConfirmation, mbYesNoCancel);
                // The continue below leaves this source alone, and the test at the head of the
                // loop then ends the run.
                if (r == mrCancel) run.aborted = true;
                if (r != mrYes) continue;
            }
            run.Delete(s);
        }
    } else if (targets.empty()) {
        return false;
    } else if (operation_ == foRename) {
        for (std::size_t i = 0; i < sources.size() && i < targets.size(); ++i) run.Rename(sources[i], targets[i]);
        // The names that have a partner are renamed first; lists of different length still make
        // the call return false.
        if (sources.size() != targets.size()) run.ok = false;
    } else {
        const bool move = operation_ == foMove;
        // Each source has its own target only when flMultiDest is set and the counts agree. In the
        // other cases just the first destination is used.
        const bool pairs = options_.Contains(flMultiDest) && targets.size() == sources.size();
        for (std::size_t i = 0; i < sources.size() && !run.aborted; ++i) {
            AnsiString target;
            if (pairs) {
                target = targets[i];
                // Each pair has a folder of its own, so a missing one costs only this source. The
                // branches below share one destination and therefore stop.
                if (!run.EnsureFolder(ExtractFileDir(target))) {
                    run.ok = false;
                    continue;
                }
            } else if (sources.size() > 1 || DirectoryExists(targets.front())) {
                if (!run.EnsureFolder(targets.front())) {
                    run.ok = false;
                    break;
                }
                target = run.IntoFolder(sources[i], targets.front());
            } else {
                // One source onto a name that is no folder: that name is the copy's.
                if (!run.EnsureFolder(ExtractFileDir(targets.front()))) {
                    run.ok = false;
                    break;
                }
                target = targets.front();
            }
            run.Copy(sources[i], target, move);
        }
    }
    aborted_ = run.aborted;
    return run.ok && !run.aborted;
}
