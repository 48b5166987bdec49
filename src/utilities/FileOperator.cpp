#include "utilities/FileOperator.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/framework/Dialogs.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/Cp1252.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/SysFiles.h"
#include "platform/runtime/SysUtils.h"
#include "utilities/FileProgress.h"
#include "utilities/FileUtil.h"

namespace {

// How often a copy of a large file looks for the user's Cancel.
constexpr std::chrono::milliseconds kCancelLook{20};

constexpr unsigned kFlagBits[] = {0x40, 0x02, 0x80, 0x01, 0x10, 0x200, 0x08, 0x04, 0x100, 0x400};

enum class Answer { Yes, No, Cancel };

// A name of the system as a message shows it: in the program's text, with '?' for
// a character that text cannot hold.
AnsiString Shown(const std::string& system) { return AnsiString(Utf8ToCp1252(system)); }

// The path with links and ".." resolved as far as it exists, the rest as given.
std::string Resolved(const std::string& path) {
    std::string head = path, tail;
    while (true) {
        if (char* real = ::realpath(head.c_str(), nullptr)) {
            std::string result = real;
            std::free(real);
            return tail.empty() ? result : fw::sys::JoinPath(result, tail);
        }
        const std::string parent = fw::sys::DirectoryOf(head);
        if (parent == head) return path;
        tail = tail.empty() ? fw::sys::FileNameOf(head) : fw::sys::JoinPath(fw::sys::FileNameOf(head), tail);
        head = parent;
    }
}

// The work an entry is to the progress window: one unit for the entry and one for
// each byte of a plain file, everything inside a folder (links not followed) too.
std::int64_t WorkOf(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return 0;
    if (S_ISREG(st.st_mode)) return 1 + static_cast<std::int64_t>(st.st_size);
    std::int64_t work = 1;
    std::vector<std::string> names;
    if (S_ISDIR(st.st_mode) && fw::sys::ListDirectory(path, names))
        for (const std::string& name : names) work += WorkOf(fw::sys::JoinPath(path, name));
    return work;
}

// True when path lies below folder (not when it is the folder itself).
bool LiesBelow(const std::string& path, const std::string& folder) {
    const std::string dir = Resolved(folder), inner = Resolved(path);
    return inner.size() > dir.size() && inner.compare(0, dir.size(), dir) == 0 &&
           (dir == "/" || inner[dir.size()] == '/');
}

// One run of the operator: the options, the boxes and what went wrong. Copies and
// moves work on the system's names, so a name the program's text cannot spell is
// carried like any other. A move removes a source only once all of it arrived at
// the target: a file the user chose not to replace stays where it was, and so does
// the folder holding it.
class Run {
public:
    Run(TFileOperFlags options, ux::detail::FileProgressWindow* progress) : options_(options), progress_(progress) {}

    bool ok = true;
    bool aborted = false;

    // One piece of work is done: the bar moves, and a Cancel the user pressed
    // meanwhile stops the operation before its next piece. After the last one there
    // is nothing left to stop: the operation is done.
    void Done(std::int64_t work) {
        if (!progress_) return;
        progress_->Advance(work);
        if (progress_->Cancelled()) cancelBeforeNext_ = true;
    }
    // Whether the operation stops before its next piece of work: a box answered
    // Cancel, or the user's Cancel was seen as a piece was done.
    bool Stopped() {
        if (cancelBeforeNext_) aborted = true;
        return aborted;
    }
    // Whether the file at work goes on: the window takes the user's clicks, and a
    // Cancel among them stops the operation inside the file.
    bool GoesOn() {
        if (progress_ && progress_->Cancelled()) aborted = true;
        return !aborted;
    }

    void Copy(const AnsiString& source, const AnsiString& target, bool move);
    void Delete(const AnsiString& name);
    void Rename(const AnsiString& source, const AnsiString& target);
    // The target of a source in a destination folder (or the destination itself).
    AnsiString IntoFolder(const AnsiString& source, const AnsiString& folder) const {
        return ux::NormalDir(folder) + ExtractFileName(ux::RemoveBackSlash(source));
    }
    bool EnsureFolder(const AnsiString& folder);

private:
    Answer Ask(const AnsiString& text) {
        if (options_.Contains(flNoConfirmation)) return Answer::Yes;
        const int r = MessageDlg(text, mtConfirmation, mbYesNoCancel);
        if (r == mrCancel) {
            aborted = true;
            return Answer::Cancel;
        }
        return r == mrYes ? Answer::Yes : Answer::No;
    }
    void Fail(const AnsiString& text) {
        ok = false;
        if (!options_.Contains(flNoErrorUI) && !aborted) MessageDlg(text, mtError, TMsgDlgButtons{mbOK});
    }
    static std::string FreeName(const std::string& target) {
        const std::string dir = fw::sys::DirectoryOf(target), name = fw::sys::FileNameOf(target);
        std::string candidate = fw::sys::JoinPath(dir, "Copy of " + name);
        struct stat st {};
        for (int i = 2; ::lstat(candidate.c_str(), &st) == 0; ++i)
            candidate = fw::sys::JoinPath(dir, "Copy (" + std::to_string(i) + ") of " + name);
        return candidate;
    }
    // Copies (or moves) one entry; true when all of it reached the target.
    bool CopyEntry(const std::string& source, std::string target, bool move);
    bool CopyFolder(const std::string& source, const std::string& target, bool move);
    bool CopyLink(const std::string& source, const std::string& target);
    bool CopyPlainFile(const std::string& source, const std::string& target);

    TFileOperFlags options_;
    ux::detail::FileProgressWindow* progress_;
    bool cancelBeforeNext_ = false;
};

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

void Run::Copy(const AnsiString& source, const AnsiString& target, bool move) {
    const std::string src = fw::SystemFileName(source), dst = fw::SystemFileName(target);
    if (fw::sys::DirectoryExists(src) && !fw::sys::IsSymbolicLink(src) && LiesBelow(dst, src)) {
        Fail(AnsiString(move ? "Cannot move" : "Cannot copy") + " the folder \"" + source + "\" into itself: \"" +
             target + "\" lies inside it");
        return;
    }
    CopyEntry(src, dst, move);
}

bool Run::CopyEntry(const std::string& source, std::string target, bool move) {
    if (Stopped()) return false;
    struct stat st {};
    if (::lstat(source.c_str(), &st) != 0) {
        Fail("Cannot find \"" + Shown(source) + "\"");
        return false;
    }
    const bool folder = S_ISDIR(st.st_mode);
    bool replace = false;
    struct stat there {};
    if (fw::sys::SameFile(source, target)) {
        if (!options_.Contains(flRenameOnCollision)) {
            Fail("Cannot copy \"" + Shown(source) + "\" onto itself");
            return false;
        }
        target = FreeName(target);
    } else if (::lstat(target.c_str(), &there) == 0) {
        if (options_.Contains(flRenameOnCollision)) {
            target = FreeName(target);
        } else if (!folder) {
            const Answer a = Ask("The file \"" + Shown(target) + "\" exists already. Do you want to replace it?");
            if (a != Answer::Yes) return false;
            replace = true;
        }
    }
    if (progress_)
        progress_->Working(move ? "Moving" : "Copying", Shown(fw::sys::FileNameOf(source)),
                           Shown(fw::sys::DirectoryOf(target)));
    if (move) {
        const std::int64_t work = progress_ ? WorkOf(source) : 0;
        if (fw::sys::RenameNoReplace(source, target) == 0 ||
            (replace && !S_ISDIR(there.st_mode) && ::rename(source.c_str(), target.c_str()) == 0)) {
            Done(work);
            return true;
        }
    }
    if (folder && options_.Contains(flFilesOnly)) return false;
    bool carried = S_ISLNK(st.st_mode) ? CopyLink(source, target)
                   : folder            ? CopyFolder(source, target, move)
                                       : CopyPlainFile(source, target);
    if (carried && move && (folder ? ::rmdir(source.c_str()) : ::unlink(source.c_str())) != 0) {
        Fail("Cannot delete \"" + Shown(source) + "\"");
        carried = false;
    }
    Done(1);
    return carried;
}

bool Run::CopyFolder(const std::string& source, const std::string& target, bool move) {
    if (!fw::sys::DirectoryExists(target) && !fw::sys::CreateDirectories(target)) {
        Fail("Cannot create the folder \"" + Shown(target) + "\"");
        return false;
    }
    std::vector<std::string> names;
    if (!fw::sys::ListDirectory(source, names)) {
        Fail("Cannot read the folder \"" + Shown(source) + "\"");
        return false;
    }
    bool all = true;
    for (const std::string& name : names) {
        if (Stopped()) return false;
        all = CopyEntry(fw::sys::JoinPath(source, name), fw::sys::JoinPath(target, name), move) && all;
    }
    return all;
}

bool Run::CopyLink(const std::string& source, const std::string& target) {
    std::vector<char> buf(4096);
    const ssize_t n = ::readlink(source.c_str(), buf.data(), buf.size() - 1);
    ::unlink(target.c_str());
    if (n < 0 || ::symlink(std::string(buf.data(), static_cast<std::size_t>(n)).c_str(), target.c_str()) != 0) {
        Fail("Cannot copy the link \"" + Shown(source) + "\"");
        return false;
    }
    return true;
}

bool Run::CopyPlainFile(const std::string& source, const std::string& target) {
    // The copy is renamed over a target the user agreed to replace (a read-only one
    // too) only once complete: a copy that fails, or that the user cancels on the
    // way, leaves the old target whole (and makes no new one). The last look is taken
    // once the copy is on the disk, so that a Cancel pressed while it was flushed
    // (the window frozen for seconds on a slow stick) keeps the old target too.
    std::optional<std::chrono::steady_clock::time_point> looked;
    const auto copied = [this, &looked](std::int64_t bytes) {
        if (!progress_) return true;
        progress_->Advance(bytes);
        // The user's Cancel is looked for at the first block and then a few times a
        // second, not at every block of a large file.
        const auto now = std::chrono::steady_clock::now();
        if (looked && now - *looked < kCancelLook) return true;
        looked = now;
        return GoesOn();
    };
    if (const int error = fw::sys::CopyFile(source, target, copied, [this] { return GoesOn(); }); error != 0) {
        if (error != ECANCELED || !aborted)
            Fail("Cannot copy \"" + Shown(source) + "\" to \"" + Shown(target) + "\". " + std::strerror(error));
        return false;
    }
    return true;
}

void Run::Delete(const AnsiString& name) {
    if (aborted) return;
    const std::string path = fw::SystemFileName(name);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        Fail("Cannot find \"" + name + "\"");
        return;
    }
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

AnsiString TUxFileOperator::ProgressTitleShown() const {
    if (!progressTitle_.IsEmpty()) return progressTitle_;
    switch (operation_) {
        case foMove: return "Moving...";
        case foDelete: return "Deleting...";
        default: return "Copying...";
    }
}

bool TUxFileOperator::Execute() {
    aborted_ = false;
    const std::vector<AnsiString> sources = ux::FileNameList(source_);
    const std::vector<AnsiString> targets = ux::FileNameList(destination_);
    if (sources.empty()) return false;
    std::optional<ux::detail::FileProgressWindow> progress;
    if (!options_.Contains(flSilent) && operation_ != foRename && (operation_ == foDelete || !targets.empty())) {
        progress.emplace(ProgressTitleShown(), !options_.Contains(flSimpleProgress));
        std::int64_t work = 0;
        for (const AnsiString& s : sources) work += operation_ == foDelete ? 1 : WorkOf(fw::SystemFileName(s));
        progress->SetTotal(work);
    }
    Run run(options_, progress ? &*progress : nullptr);
    if (operation_ == foDelete) {
        for (const AnsiString& s : sources) {
            if (run.Stopped()) break;
            if (!options_.Contains(flNoConfirmation)) {
                const int r = MessageDlg("Are you sure you want to delete \"" + s + "\"?", mtConfirmation, mbYesNoCancel);
                if (r == mrCancel) run.aborted = true;
                if (r != mrYes) continue;
            }
            if (progress) progress->Working("Deleting", ExtractFileName(ux::RemoveBackSlash(s)), AnsiString());
            run.Delete(s);
            run.Done(1);
        }
    } else if (targets.empty()) {
        return false;
    } else if (operation_ == foRename) {
        for (std::size_t i = 0; i < sources.size() && i < targets.size(); ++i) run.Rename(sources[i], targets[i]);
        if (sources.size() != targets.size()) run.ok = false;
    } else {
        const bool move = operation_ == foMove;
        const bool pairs = options_.Contains(flMultiDest) && targets.size() == sources.size();
        for (std::size_t i = 0; i < sources.size() && !run.Stopped(); ++i) {
            AnsiString target;
            if (pairs) {
                target = targets[i];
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
