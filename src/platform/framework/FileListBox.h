#pragma once
// Lists of a folder's files and of the folders above and below it, as the main
// window's test-file browser uses them.
//
// TFileListBox lists the files of Directory whose names fit Mask (patterns with *
// and ?, several separated by ';', letter case ignored, blanks around a pattern
// ignored), sorted, without hidden files (names starting with '.') and folders.
// - FileName is the chosen file's full path ("" when none is chosen). Setting it
//   moves the list to the folder it names - the folder itself when the path is an
//   existing folder, else the folder part of the path - and chooses the file of
//   its name part (a name part with * or ? becomes the Mask). A folder that does not
//   exist leaves the list as it was.
// - Update reads the folder again and keeps the chosen file when it is still there.
//   The list does so by itself whenever a file comes into Directory or leaves it (a
//   file copied in from outside appears without a move to the folder again).
// - OnChange runs whenever FileName changes: by a click, by the keys, by code.
//
// Files and folders whose names the program's text (Windows-1252) cannot hold are
// left out of both lists.
//
// TDirectoryListBox shows the folders from the root down to Directory, one a line,
// followed by Directory's own sub-folders. A double click (or Return) on a line
// moves to that folder; the linked FileList follows Directory, and so does OnChange.
#include <memory>

#include "platform/framework/ListBox.h"
#include "platform/runtime/SysFiles.h"  // MatchesFileMask

class QFileSystemWatcher;

class TFileListBox : public TCustomListBox {
public:
    explicit TFileListBox(TComponent* AOwner);
    ~TFileListBox() override;

    AnsiString Directory() const { return directory_; }
    void SetDirectory(const AnsiString& value);
    AnsiString Mask() const { return mask_; }
    void SetMask(const AnsiString& value);
    AnsiString FileName() const;
    void SetFileName(const AnsiString& value);
    void Update() override;

    TNotifyEvent OnChange;

protected:
    // Runs OnChange.
    virtual void Change();
    void Click() override;

private:
    void ReadFileNames();
    // Watches Directory alone (the folder shown) for files coming and going.
    void WatchDirectory();
    void ChooseName(const AnsiString& name);
    // Runs Change when FileName differs from the last one reported.
    void ChangedIfMoved();

    int batch_ = 0;
    AnsiString directory_;
    AnsiString mask_ = "*.*";
    AnsiString lastFileName_;
    std::unique_ptr<QFileSystemWatcher> watcher_;
};

class TDirectoryListBox : public TCustomListBox {
public:
    explicit TDirectoryListBox(TComponent* AOwner);
    ~TDirectoryListBox() override;

    AnsiString Directory() const { return directory_; }
    void SetDirectory(const AnsiString& value);
    TFileListBox* FileList() const { return fileList_; }
    void SetFileList(TFileListBox* value);
    void Update() override;
    // The folder a line stands for.
    AnsiString GetItemPath(int Index) const;
    // Moves to the folder of the chosen line.
    void OpenCurrent();

    TNotifyEvent OnChange;

protected:
    virtual void Change();
    void DblClick() override;
    void KeyPress(char& Key) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void ReadDirectories();

    AnsiString directory_;
    std::vector<AnsiString> paths_;  // the folder of each line
    TFileListBox* fileList_ = nullptr;
};
