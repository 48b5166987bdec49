#pragma once
// The open and save dialogs (Qt's own file dialog, the same on every desktop).
//
// Filter lists "description|mask|description|mask", masks separated by ';'
// ("Test files (*.z8p)|*.z8p|All files|*.*"); FilterIndex counts from 1.
// FileName is the file chosen (also the name offered at the start); InitialDir the
// folder the dialog opens in when FileName names no folder. DefaultExt (without the
// dot) is added to a chosen name that has no extension. With FileEditStyle
// fsComboBox the file name box is a drop-down list of HistoryList (names used
// before); fsEdit gives a plain box.
#include <memory>
#include <vector>

#include "platform/framework/CommonDialog.h"
#include "platform/runtime/Set.h"

class QFileDialog;
class TStringList;
class TStrings;

enum TOpenOption {
    ofReadOnly,
    ofOverwritePrompt,    // save: ask before replacing an existing file
    ofHideReadOnly,
    ofNoChangeDir,
    ofShowHelp,
    ofNoValidate,
    ofAllowMultiSelect,   // open: several files (Files)
    ofExtensionDifferent,
    ofPathMustExist,
    ofFileMustExist,      // open: only existing files
    ofCreatePrompt,
    ofShareAware,
    ofNoReadOnlyReturn,
    ofNoTestFileCreate,
    ofNoNetworkButton,
    ofNoLongNames,
    ofOldStyleDialog,
    ofNoDereferenceLinks,
    ofEnableIncludeNotify,
    ofEnableSizing        // accepted; the dialog can always be resized
};
using TOpenOptions = Set<TOpenOption>;
enum TFileEditStyle { fsEdit, fsComboBox };

class TOpenDialog : public TCommonDialog {
public:
    explicit TOpenDialog(TComponent* AOwner);
    ~TOpenDialog() override;

    bool Execute() override;

    const AnsiString& FileName() const { return fileName_; }
    void SetFileName(const AnsiString& value) { fileName_ = value; }
    // Every file chosen (one unless ofAllowMultiSelect).
    const std::vector<AnsiString>& Files() const { return files_; }
    const AnsiString& Filter() const { return filter_; }
    void SetFilter(const AnsiString& value) { filter_ = value; }
    int FilterIndex() const { return filterIndex_; }
    void SetFilterIndex(int value) { filterIndex_ = value; }
    const AnsiString& InitialDir() const { return initialDir_; }
    void SetInitialDir(const AnsiString& value) { initialDir_ = value; }
    const AnsiString& DefaultExt() const { return defaultExt_; }
    void SetDefaultExt(const AnsiString& value) { defaultExt_ = value; }
    TOpenOptions Options() const { return options_; }
    void SetOptions(TOpenOptions value) { options_ = value; }
    TFileEditStyle FileEditStyle() const { return fileEditStyle_; }
    void SetFileEditStyle(TFileEditStyle value) { fileEditStyle_ = value; }
    TStrings* HistoryList() const;
    // Takes a copy of the lines (null empties the list).
    void SetHistoryList(TStrings* value);

protected:
    // Runs the dialog for opening (false) or saving (true).
    bool Run(bool saving);
    // Adds to the window system's dialog before it shows (a preview, say).
    virtual void PrepareWindow(QFileDialog& dialog);

private:
    void Accept(const std::vector<AnsiString>& names, int filterIndex);

    AnsiString fileName_;
    std::vector<AnsiString> files_;
    AnsiString filter_;
    int filterIndex_ = 1;
    AnsiString initialDir_;
    AnsiString defaultExt_;
    TOpenOptions options_{ofHideReadOnly, ofEnableSizing};
    TFileEditStyle fileEditStyle_ = fsEdit;
    std::unique_ptr<TStringList> history_;
};

class TSaveDialog : public TOpenDialog {
public:
    using TOpenDialog::TOpenDialog;

    bool Execute() override;
};

namespace fw::detail {
// "desc|mask|..." as Qt name filters ("desc (mask1 mask2)"); exposed for tests.
std::vector<AnsiString> QtNameFilters(const AnsiString& filter);
// name with ".ext" added when it has no extension and ext is not empty.
AnsiString WithDefaultExt(const AnsiString& name, const AnsiString& ext);
}  // namespace fw::detail
