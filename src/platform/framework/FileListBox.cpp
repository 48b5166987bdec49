// File and folder lists over std::filesystem. Names are Windows-1252 text in the
// program and the system's bytes on disk (fw::SystemFileName maps them; names read
// from the disk come back through fw::FromSystemText). A file or folder whose name
// the program's text cannot hold is not listed: the program could not name it.
#include "platform/framework/FileListBox.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <QFile>
#include <QFileSystemWatcher>
#include <QListWidget>

#include "platform/framework/NestingCount.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/StringUtils.h"
#include "platform/runtime/SystemText.h"
#include "platform/runtime/Strings.h"

namespace fs = std::filesystem;

namespace {

// The program's spelling of a path; empty when it has none.
AnsiString AnsiPath(const fs::path& path) { return fw::ProgramTextOrEmpty(path.string()); }
// The reverse of AnsiPath: paths kept as program text go through here before any call to the file
// system.
fs::path SystemPath(const AnsiString& path) { return fs::path(fw::SystemFileName(path)); }

// Taking an error_code keeps the query from throwing; a path that cannot be examined counts as no
// folder.
bool IsFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

// The absolute, normalised form of a folder path (without a trailing separator).
fs::path FolderOf(const fs::path& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    // A path that cannot be made absolute is handed back as it came in.
    if (error) return path;
    absolute = absolute.lexically_normal();
    // Normalising keeps a trailing separator, which shows as an empty file name: "/home/user/"
    // leaves through parent_path as "/home/user". The root "/" has no file name either and is
    // returned whole.
    if (absolute.has_filename() || absolute == absolute.root_path()) return absolute;
    return absolute.parent_path();
}

// The absolute path of an existing folder (false when there is none).
bool ExistingFolder(const AnsiString& value, AnsiString& normal) {
    const fs::path folder = SystemPath(value);
    if (!IsFolder(folder)) return false;
    normal = AnsiPath(FolderOf(folder));
    // A folder that exists on disk but has no spelling in the program's text is refused too, so
    // directory_ is not replaced by an empty path.
    return !normal.IsEmpty();
}

}  // namespace

// --- TFileListBox ---

TFileListBox::TFileListBox(TComponent* AOwner)
    : TCustomListBox(AOwner), watcher_(std::make_unique<QFileSystemWatcher>()) {
    SetSorted(true);
    std::error_code error;
    directory_ = AnsiPath(fs::current_path(error));
    ReadFileNames();
    WatchDirectory();
    // Widget() is the context object, so the connection ends when either it or the watcher is
    // destroyed, and the captured this is not used after that.
    QObject::connect(watcher_.get(), &QFileSystemWatcher::directoryChanged, Widget(), [this] { Update(); });
}

void TFileListBox::WatchDirectory() {
    // The old folder is taken off first, so one folder at most is watched. The test for an empty
    // list matters because Qt warns when removePaths gets nothing to remove.
    if (const QStringList watched = watcher_->directories(); !watched.isEmpty()) watcher_->removePaths(watched);
    if (!directory_.IsEmpty()) watcher_->addPath(QFile::decodeName(QByteArray::fromStdString(fw::SystemFileName(directory_))));
}

// Defined here because the header only declares QFileSystemWatcher, and unique_ptr needs the
// complete type to delete it.
TFileListBox::~TFileListBox() = default;

// A missing folder, or the one already shown, changes nothing. ReadFileNames looks for the chosen
// name again in the new folder: with x.txt chosen, a move from /a to /b chooses /b/x.txt if it
// exists, and ChangedIfMoved reports the new path.
void TFileListBox::SetDirectory(const AnsiString& value) {
    AnsiString normal;
    if (!ExistingFolder(value, normal) || normal == directory_) return;
    directory_ = normal;
    ReadFileNames();
    WatchDirectory();
    ChangedIfMoved();
}

// An empty mask yields no patterns in ReadFileNames, and then no file is listed.
void TFileListBox::SetMask(const AnsiString& value) {
    if (mask_ == value) return;
    mask_ = value;
    ReadFileNames();
    ChangedIfMoved();
}

AnsiString TFileListBox::FileName() const {
    const int index = ItemIndex();
    if (index < 0) return AnsiString();
    // Joined as a path joins a name to its folder: both are in the program's text
    // already, as the folder's listing gave them.
    const AnsiString name = Items()->Strings(index);
    if (directory_.IsEmpty()) return name;
    // AnsiString counts from 1, so the index Length() is the last character. The root "/" gives
    // "/a.txt", while "/home" needs the separator and gives "/home/a.txt".
    return directory_[directory_.Length()] == '/' ? directory_ + name : directory_ + "/" + name;
}

void TFileListBox::SetFileName(const AnsiString& value) {
    if (value.IsEmpty()) return;
    const fs::path path = SystemPath(value);
    {
        // OnChange waits until the change of folder, mask and file is complete.
        fw::detail::NestingCount batch(batch_);
        AnsiString namePart;
        if (IsFolder(path)) {
            SetDirectory(value);
        } else {
            // A bare name such as "a.txt" is looked for in the process's current folder, not in
            // directory_.
            const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
            // Nothing has been changed at this point, so leaving without ChangedIfMoved loses no
            // report.
            if (!IsFolder(folder)) return;
            SetDirectory(AnsiPath(folder));
            namePart = AnsiPath(path.filename());
        }
        if (namePart.Pos("*") > 0 || namePart.Pos("?") > 0) SetMask(namePart);
        else if (!namePart.IsEmpty()) ChooseName(namePart);
    }
    // The count has dropped again here, so folder, mask and file together give at most one
    // OnChange from this call.
    ChangedIfMoved();
}

void TFileListBox::ChooseName(const AnsiString& name) {
    SetItemIndex(Items()->IndexOf(name));
}

void TFileListBox::ReadFileNames() {
    // Copied before the list is cleared, since clearing it loses the choice.
    const AnsiString chosen = ItemIndex() >= 0 ? Items()->Strings(ItemIndex()) : AnsiString();
    std::vector<AnsiString> masks;
    {
        AnsiString rest = mask_;
        // Takes one pattern off the front per round. With "*.txt; *.csv" the semicolon is at 6:
        // SubString(1, 5) gives "*.txt", and the rest " *.csv" is trimmed to "*.csv" in the next
        // round. Empty pieces, as from ";;", are dropped.
        while (!rest.IsEmpty()) {
            const int semicolon = rest.Pos(";");
            const AnsiString one = Trim(semicolon > 0 ? rest.SubString(1, semicolon - 1) : rest);
            rest = semicolon > 0 ? rest.SubString(semicolon + 1, rest.Length()) : AnsiString();
            if (!one.IsEmpty()) masks.push_back(one);
        }
    }
    TStringList names;
    std::error_code error;
    // Both the constructor and increment report through error, so an unreadable folder gives an
    // empty or shortened list instead of an exception.
    for (fs::directory_iterator it(SystemPath(directory_), error), end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        // Links are followed, so a link to a folder is left out as well. An entry whose type
        // cannot be read counts as a file and stays.
        if (it->is_directory(typeError)) continue;
        const AnsiString name = AnsiPath(it->path().filename());
        if (name.IsEmpty() || name[1] == '.') continue;
        if (std::any_of(masks.begin(), masks.end(), [&](const AnsiString& m) { return MatchesFileMask(name, m); }))
            names.Add(name);
    }
    Items()->BeginUpdate();
    Items()->Clear();
    // The directory iterator promises no order; the sorting switched on in the constructor puts
    // the names in order.
    for (int i = 0; i < names.Count(); ++i) Items()->Add(names.Strings(i));
    Items()->EndUpdate();
    if (!chosen.IsEmpty()) ChooseName(chosen);
}

void TFileListBox::Update() {
    ReadFileNames();
    TCustomListBox::Update();
    ChangedIfMoved();
}

void TFileListBox::Click() {
    TCustomListBox::Click();
    ChangedIfMoved();
}

// While batch_ is up, lastFileName_ is left alone, so the call after the batch still sees the
// difference.
void TFileListBox::ChangedIfMoved() {
    if (batch_ > 0) return;
    const AnsiString now = FileName();
    if (now == lastFileName_) return;
    // Stored before Change runs: a handler that comes back here finds the name already reported
    // and does not set off a second round. During loading the name is recorded without an event.
    lastFileName_ = now;
    if (!IsLoading()) Change();
}

void TFileListBox::Change() {
    if (OnChange) OnChange(this);
}

// --- TDirectoryListBox ---

TDirectoryListBox::TDirectoryListBox(TComponent* AOwner) : TCustomListBox(AOwner) {
    std::error_code error;
    directory_ = AnsiPath(fs::current_path(error));
    ReadDirectories();
}

// Unlinking withdraws the free notification, so the file list does not later notify a destroyed
// object.
TDirectoryListBox::~TDirectoryListBox() { SetFileList(nullptr); }

void TDirectoryListBox::SetDirectory(const AnsiString& value) {
    AnsiString normal;
    if (!ExistingFolder(value, normal) || normal == directory_) return;
    directory_ = normal;
    ReadDirectories();
    // The file list moves first, so an OnChange handler here already finds it in the new folder.
    if (fileList_) fileList_->SetDirectory(directory_);
    if (!IsLoading()) Change();
}

void TDirectoryListBox::SetFileList(TFileListBox* value) {
    if (fileList_ == value) return;
    if (fileList_) fileList_->RemoveFreeNotification(this);
    fileList_ = value;
    if (!value) return;
    value->FreeNotification(this);
    // A newly linked list is brought to this folder at once; later moves reach it through
    // SetDirectory.
    value->SetDirectory(directory_);
}

void TDirectoryListBox::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomListBox::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == fileList_) fileList_ = nullptr;
}

AnsiString TDirectoryListBox::GetItemPath(int Index) const {
    if (Index < 0 || Index >= static_cast<int>(paths_.size()))
        throw EListError("List index out of bounds (" + AnsiString(Index) + ")");
    return paths_[static_cast<std::size_t>(Index)];
}

// Builds the lines and paths_ in step, one entry each, because GetItemPath uses a line's index
// directly in paths_.
void TDirectoryListBox::ReadDirectories() {
    paths_.clear();
    QListWidget* list = ListWidget();
    list->clear();
    if (directory_.IsEmpty()) return;  // the current folder has no spelling in the program's text
    // The folders from the root down to the directory, each one step further in.
    std::vector<fs::path> above;
    const fs::path here = SystemPath(directory_);
    // Climbs to the root: "/home/user" gives "/home/user", "/home" and "/", which the reverse
    // below turns round. The root is its own parent, so the loop has to stop there explicitly.
    for (fs::path p = here; ; p = p.parent_path()) {
        above.push_back(p);
        if (!p.has_relative_path() || p == p.parent_path()) break;
    }
    std::reverse(above.begin(), above.end());
    int depth = 0;
    auto add = [&](const fs::path& p, int indent) {
        // The root has an empty file name and is shown by its whole path.
        const AnsiString name = p == p.root_path() ? AnsiPath(p) : AnsiPath(p.filename());
        Items()->Add(StringOfChar(' ', 2 * indent) + name);
        paths_.push_back(AnsiPath(p));
    };
    for (const fs::path& p : above) add(p, depth++);
    // Taken before the sub-folders are added, while the last line is still the directory itself.
    // For "/home/user" this is 2, and depth is now 3, so its sub-folders are indented by six
    // blanks.
    const int current = static_cast<int>(paths_.size()) - 1;
    // Then the directory's own sub-folders, sorted, without hidden ones.
    std::vector<fs::path> below;
    std::error_code error;
    for (fs::directory_iterator it(here, error), end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        const std::string name = it->path().filename().string();
        if (it->is_directory(typeError) && !name.empty() && name[0] != '.' && !AnsiPath(it->path()).IsEmpty())
            below.push_back(it->path());
    }
    std::sort(below.begin(), below.end(), [](const fs::path& a, const fs::path& b) {
        return AnsiCompareText(AnsiPath(a.filename()), AnsiPath(b.filename())) < 0;
    });
    for (const fs::path& p : below) add(p, depth);
    SetItemIndex(current);
}

// The choice goes back to the directory's own line, whichever line was chosen before.
void TDirectoryListBox::Update() {
    ReadDirectories();
    TCustomListBox::Update();
}

void TDirectoryListBox::OpenCurrent() {
    if (ItemIndex() >= 0) SetDirectory(GetItemPath(ItemIndex()));
}

void TDirectoryListBox::DblClick() {
    TCustomListBox::DblClick();
    OpenCurrent();
}

void TDirectoryListBox::KeyPress(char& Key) {
    TCustomListBox::KeyPress(Key);
    if (Key == '\r') {
        OpenCurrent();
        // A zero key marks Return as used up.
        Key = 0;
    }
}

void TDirectoryListBox::Change() {
    if (OnChange) OnChange(this);
}
