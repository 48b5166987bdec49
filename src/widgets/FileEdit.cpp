/*
 * Implements two edits whose button picks a path, one for file names and one for folders, over a
 * common base that takes dropped files and raises the events. A click lets the before-dialog
 * handler change the start name or cancel, runs the dialog, hands its outcome to the after-dialog
 * handler, and writes the text only if the action flag is still set. Dropped names go through
 * ReceptFileDir, which each edit fills in its own way. The file edit keeps its dialog settings in
 * the dialog object itself, while the folder edit keeps them in fields and passes them on at each
 * click. The flag multipleFiles_ is shared by base and edits and decides whether names are
 * collected or replaced.
 */
#include "widgets/FileEdit.h"

#include "platform/framework/Application.h"
#include "platform/framework/DroppedFiles.h"
#include "platform/framework/FolderDialog.h"
#include "platform/framework/PictureDialogs.h"
#include "platform/framework/PublishedTypes.h"
#include "platform/graphics/Bitmap.h"
#include "platform/runtime/ResourceStrings.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/SysFiles.h"
#include "images/BitmapUtils.h"
#include "utilities/BrowseFolder.h"
#include "utilities/CtrlUtils.h"
#include "utilities/FileUtil.h"
#include "utilities/StrUtils.h"
#include "images/UxResources.h"

namespace {

// These two numbers are looked up with ux::LibraryText. The texts found are both the first filter
// and title of a new dialog and what IsCustomFilter and IsCustomTitle compare with.
constexpr int kAllFilesFilter = 61263;
constexpr int kBrowseTitle = 61264;
// The root the folder dialog starts at when there is nothing better.
const char* const kRootFolder = "/";


}  // namespace

AnsiString FileNamePart(const AnsiString& Text) {
    // The whole text is tried as a file first, so an unquoted name with a blank is not cut at the
    // blank when that file exists. The answer therefore depends on the disk: the same text can
    // give another name once the file is created or deleted.
    if (FileExists(Text)) return Text;
    AnsiString program, params;
    SplitCommandLine(Text, program, params);
    return program;
}

AnsiString QuotedFileName(const AnsiString& Name) {
    // A name that already starts with a quote is left alone, so quoting a second time adds
    // nothing.
    if (Name.Pos(" ") > 0 && (Name.IsEmpty() || Name[1] != '"')) return "\"" + Name + "\"";
    return Name;
}

// --- Common base

TFileDirEdit::TFileDirEdit(TComponent* AOwner) : TCustomComboEdit(AOwner) {
    // The glyph kind is set in the loading state. That state is ended here only if it was begun
    // here, so a loading already under way is not cut short.
    const bool loading = IsLoading();
    if (!loading) BeginLoading();
    SetGlyphKind(gkDefault);
    if (!loading) EndLoading();
}

TFileDirEdit::~TFileDirEdit() {
    // The registered handler captures this edit, so it has to be withdrawn before the edit is
    // gone.
    if (acceptFiles_) fw::AcceptDroppedFiles(this, {});
}

TBitmap* TFileDirEdit::GetDefaultBitmap(bool& DestroyNeeded) {
    DestroyNeeded = false;
    // One picture, made on the first call, serves all edits of both kinds. The static pointer owns
    // it, which is why DestroyNeeded is false.
    static const std::unique_ptr<TBitmap> picture(MakeBitmap("FEDITBMP"));
    return picture.get();
}

void TFileDirEdit::SetAcceptFiles(bool Value) {
    if (acceptFiles_ == Value) return;
    if (Value) fw::AcceptDroppedFiles(this, [this](const std::vector<AnsiString>& names) { DropFiles(names); });
    else fw::AcceptDroppedFiles(this, {});
    acceptFiles_ = Value;
}

// An empty drop changes nothing and raises no event. Otherwise the old list is cleared first, then
// the names are taken in order, or just the first one without multipleFiles_. OnDropFiles comes
// last, when text and list are complete; an exception from ReceptFileDir, as for an invalid file
// name, ends the drop before it.
void TFileDirEdit::DropFiles(const std::vector<AnsiString>& Names) {
    if (Names.empty()) return;
    ClearFileList();
    for (const AnsiString& name : Names) {
        ReceptFileDir(name.SubString(1, 255));
        if (!multipleFiles_) break;
    }
    if (OnDropFiles) OnDropFiles(this);
}

void TFileDirEdit::DoBeforeDialog(AnsiString& FileName, bool& Action) {
    if (OnBeforeDialog) OnBeforeDialog(this, FileName, Action);
}

void TFileDirEdit::DoAfterDialog(AnsiString& FileName, bool& Action) {
    if (OnAfterDialog) OnAfterDialog(this, FileName, Action);
}

// --- File name edit

namespace {

const TTypeInfo* OpenOptionsTypeInfo() {
    // Only names are passed, so a name's position is what ties it to its option. Keep the order in
    // step with the enumeration.
    static const TTypeInfo* info = MakeSetTypeInfo(
        "TOpenOptions",
        MakeEnumTypeInfo("TOpenOption", {"ofReadOnly", "ofOverwritePrompt", "ofHideReadOnly", "ofNoChangeDir",
                                         "ofShowHelp", "ofNoValidate", "ofAllowMultiSelect", "ofExtensionDifferent",
                                         "ofPathMustExist", "ofFileMustExist", "ofCreatePrompt", "ofShareAware",
                                         "ofNoReadOnlyReturn", "ofNoTestFileCreate", "ofNoNetworkButton",
                                         "ofNoLongNames", "ofOldStyleDialog", "ofNoDereferenceLinks",
                                         "ofEnableIncludeNotify", "ofEnableSizing"}));
    return info;
}

// Both edits publish AcceptFiles and EditMask besides their own properties, and list
// them with the inherited ones in the edits' order; the file name is the text (stored
// by it, read and written here).
const bool kFileEditsPublished = fw::PublishOnFirstUse([] {
    fw::Publish<TFilenameEdit, TCustomComboEdit>("TFilenameEdit")
        .Enum("DialogKind", MakeEnumTypeInfo("TFileDialogKind", {"dkOpen", "dkSave", "dkOpenPicture", "dkSavePicture"}),
              &TFilenameEdit::DialogKind, &TFilenameEdit::SetDialogKind, dkOpen)
        .String("DefaultExt", &TFilenameEdit::DefaultExt, &TFilenameEdit::SetDefaultExt)
        .Enum("FileEditStyle", MakeEnumTypeInfo("TFileEditStyle", {"fsEdit", "fsComboBox"}),
              &TFilenameEdit::FileEditStyle, &TFilenameEdit::SetFileEditStyle, fsEdit)
        .String("FileName", &TFilenameEdit::FileName, &TFilenameEdit::SetFileName)
        .String("Filter", &TFilenameEdit::Filter, &TFilenameEdit::SetFilter)
        .Integer("FilterIndex", &TFilenameEdit::FilterIndex, &TFilenameEdit::SetFilterIndex, 1)
        .String("InitialDir", &TFilenameEdit::InitialDir, &TFilenameEdit::SetInitialDir)
        .Object("HistoryList", StringsClassInfo(), &TFilenameEdit::HistoryList, &TFilenameEdit::SetHistoryList)
        .Enum("DialogOptions", OpenOptionsTypeInfo(), &TFilenameEdit::DialogOptions, &TFilenameEdit::SetDialogOptions)
        .String("DialogTitle", &TFilenameEdit::DialogTitle, &TFilenameEdit::SetDialogTitle)
        .Boolean("AcceptFiles", &TFilenameEdit::AcceptFiles, &TFilenameEdit::SetAcceptFiles, false)
        .String("EditMask", &TFilenameEdit::EditMask, &TFilenameEdit::SetEditMask)
        .InOrder({"DialogKind", "DefaultExt", "FileEditStyle", "Filter", "FilterIndex", "InitialDir", "HistoryList",
                  "DialogOptions", "DialogTitle", "AcceptFiles", "AutoSelect", "ButtonHint", "BorderStyle",
                  "CharCase", "ClickKey", "Color", "Ctl3D", "DirectInput", "DragCursor", "DragMode", "EditMask",
                  "Enabled", "Font", "GlyphKind", "Glyph", "ButtonWidth", "HideSelection", "Anchors", "BiDiMode",
                  "Constraints", "DragKind", "ParentBiDiMode", "ImeMode", "ImeName", "NumGlyphs", "ParentColor",
                  "ParentCtl3D", "ParentFont", "ParentShowHint", "PopupMenu", "ReadOnly", "ShowHint", "TabOrder",
                  "TabStop", "Text", "Visible"})
        .Creatable();
    // The defaults at the end of the entries (dkFramework, false, false) repeat the initial values
    // of the fields, so a change to one needs the same change to the other.
    fw::Publish<TDirectoryEdit, TCustomComboEdit>("TDirectoryEdit")
        .Enum("DialogOptions",
              MakeSetTypeInfo("TSelectDirOpts",
                              MakeEnumTypeInfo("TSelectDirOpt", {"sdAllowCreate", "sdPerformCreate", "sdPrompt"})),
              &TDirectoryEdit::DialogOptions, &TDirectoryEdit::SetDialogOptions)
        .String("InitialDir", &TDirectoryEdit::InitialDir, &TDirectoryEdit::SetInitialDir)
        .String("DialogText", &TDirectoryEdit::DialogText, &TDirectoryEdit::SetDialogText)
        .Enum("DialogKind", MakeEnumTypeInfo("TDirDialogKind", {"dkFramework", "dkWin32"}), &TDirectoryEdit::DialogKind,
              &TDirectoryEdit::SetDialogKind, dkFramework)
        .Boolean("MultipleDirs", &TDirectoryEdit::MultipleDirs, &TDirectoryEdit::SetMultipleDirs, false)
        .Boolean("AcceptFiles", &TDirectoryEdit::AcceptFiles, &TDirectoryEdit::SetAcceptFiles, false)
        .String("EditMask", &TDirectoryEdit::EditMask, &TDirectoryEdit::SetEditMask)
        .InOrder({"DialogOptions", "InitialDir", "DialogText", "DialogKind", "MultipleDirs", "AcceptFiles",
                  "AutoSelect", "ButtonHint", "BorderStyle", "CharCase", "ClickKey", "Color", "Ctl3D", "DirectInput",
                  "DragCursor", "DragMode", "EditMask", "Enabled", "Font", "GlyphKind", "Glyph", "ButtonWidth",
                  "HideSelection", "Anchors", "BiDiMode", "Constraints", "DragKind", "ParentBiDiMode", "ImeMode",
                  "ImeName", "NumGlyphs", "ParentColor", "ParentCtl3D", "ParentFont", "ParentShowHint", "PopupMenu",
                  "ReadOnly", "ShowHint", "TabOrder", "TabStop", "Text", "Visible"})
        .Creatable();
    return true;
});

}  // namespace

// The dialog exists from here on and is only ever swapped for another, so the getters and setters
// use dialog_ without a null check.
TFilenameEdit::TFilenameEdit(TComponent* AOwner) : TFileDirEdit(AOwner) { CreateEditDialog(); }

// Makes the dialog for dialogKind_ and moves the settings over from the old one, if there is one.
// The edit keeps no copy of these settings, so they must be read before the old dialog is deleted.
// A pointer got from Dialog() earlier is no longer valid afterwards. A new kind needs its own case
// here, or made stays null.
void TFilenameEdit::CreateEditDialog() {
    TOpenDialog* made = nullptr;
    switch (dialogKind_) {
    case dkOpen: made = new TOpenDialog(this); break;
    case dkOpenPicture: made = new TOpenPictureDialog(this); break;
    case dkSave: made = new TSaveDialog(this); break;
    case dkSavePicture: made = new TSavePictureDialog(this); break;
    }
    if (dialog_) {
        made->SetDefaultExt(dialog_->DefaultExt());
        made->SetFileEditStyle(dialog_->FileEditStyle());
        made->SetHistoryList(dialog_->HistoryList());
        made->SetFileName(dialog_->FileName());
        made->SetFilter(dialog_->Filter());
        made->SetFilterIndex(dialog_->FilterIndex());
        made->SetInitialDir(dialog_->InitialDir());
        made->SetOptions(dialog_->Options());
        made->SetTitle(dialog_->Title());
        delete dialog_;
    } else {
        // The defaults apply to the first dialog only; later ones inherit what the user of the
        // edit has set.
        made->SetTitle(ux::LibraryText(kBrowseTitle));
        made->SetFilter(ux::LibraryText(kAllFilesFilter));
        made->SetOptions({ofHideReadOnly});
    }
    dialog_ = made;
}

void TFilenameEdit::SetDialogKind(TFileDialogKind Value) {
    if (dialogKind_ == Value) return;
    // CreateEditDialog reads the field to choose the class, so it is set first.
    dialogKind_ = Value;
    CreateEditDialog();
}

// A title set by hand to the same words as the default counts as not custom.
bool TFilenameEdit::IsCustomTitle() const { return dialog_->Title() != ux::LibraryText(kBrowseTitle); }

bool TFilenameEdit::IsCustomFilter() const { return dialog_->Filter() != ux::LibraryText(kAllFilesFilter); }

void TFilenameEdit::SetDialogOptions(TOpenOptions Value) {
    if (Value == dialog_->Options()) return;
    dialog_->SetOptions(Value);
    // multipleFiles_ mirrors ofAllowMultiSelect for drops, so the options should be changed
    // through this method and not on the dialog directly.
    multipleFiles_ = Value.Contains(ofAllowMultiSelect);
    if (!multipleFiles_) ClearFileList();
}

void TFilenameEdit::SetFileName(const AnsiString& Value) {
    // A stored form gives the name beside the text it was read from: the name the text
    // already holds leaves the text (and its parameters) as it is. A stored name is one
    // the edit held, which its dialog may have given (with brackets too).
    if (IsLoading() && Value == FileName()) return;
    // The check looks at the bare name, so quotes and parameters do not make a text invalid. An
    // empty value passes and clears the edit.
    if (!IsLoading() && !Value.IsEmpty() && !ux::ValidFileName(FileNamePart(Value)))
        throw EComboEditError(AnsiString::Format(SInvalidFileName, Value.c_str()));
    SetText(QuotedFileName(Value));
    // A name set alone makes the earlier list of chosen files stale.
    ClearFileList();
}

// Works on FileName(), so quotes and parameters are not part of the result.
AnsiString TFilenameEdit::GetLongName() { return ux::ShortToLongFileName(FileName()); }

AnsiString TFilenameEdit::GetShortName() { return ux::LongToShortFileName(FileName()); }

void TFilenameEdit::ReceptFileDir(const AnsiString& AFileName) {
    if (multipleFiles_) {
        // SetFileName clears files_, so it has to run before the name is added. Dropping a.txt and
        // b.txt shows a.txt as the text and leaves both in files_.
        if (files_.empty()) SetFileName(AFileName);
        files_.push_back(AFileName);
    } else {
        SetFileName(AFileName);
    }
}

void TFilenameEdit::ButtonClick() {
    TFileDirEdit::ButtonClick();
    AnsiString name = FileName();
    bool action = true;
    DoBeforeDialog(name, action);
    if (!action) return;
    try {
        // An invalid start name is not passed on, and the dialog keeps the name and folder it had.
        if (ux::ValidFileName(name)) {
            const AnsiString folder = ExtractFilePath(name);
            if (!folder.IsEmpty() && ux::DirExists(folder)) SetInitialDir(folder);
            const AnsiString bare = ExtractFileName(name);
            // A start name that is only a folder, such as "/docs/", has an empty file part: the
            // dialog opens in that folder, if it exists, with no name preset.
            if (bare.IsEmpty() || !ux::ValidFileName(bare)) name = AnsiString();
            dialog_->SetFileName(name);
        }
    } catch (const Exception&) {
        // The dialog opens without a preset name.
    }
    DisableSysErrors();
    try {
        action = dialog_->Execute();
    } catch (...) {
        // The error setting is restored on both ways out, here and after a normal return, before
        // the exception goes on.
        EnableSysErrors();
        throw;
    }
    EnableSysErrors();
    if (action) {
        name = dialog_->FileName();
        files_ = dialog_->Files();
    }
    if (CanFocus()) SetFocus();
    // The handler is called after a cancel too, with action false and the start name. It may
    // change both, and what it leaves in them decides what follows.
    DoAfterDialog(name, action);
    if (!action) return;
    // SetText is used and not SetFileName, which would clear the files_ just read from the dialog
    // and could refuse the name.
    SetText(QuotedFileName(name));
    SetModified(true);
    // The next start folder comes from the dialog's own name, whatever the handler made of it.
    SetInitialDir(ExtractFilePath(dialog_->FileName()));
}

// --- Directory edit

TDirectoryEdit::TDirectoryEdit(TComponent* AOwner) : TFileDirEdit(AOwner) {}

void TDirectoryEdit::ReceptFileDir(const AnsiString& AFileName) {
    // A dropped file stands for the folder it lies in: with MultipleDirs and the text "/tmp", an
    // existing "/docs/a.txt" gives "/tmp;/docs/".
    const AnsiString folder = FileExists(AFileName) ? ExtractFilePath(AFileName) : AFileName;
    if (Text().IsEmpty() || !MultipleDirs()) SetText(folder);
    else SetText(Text() + ";" + folder);
}

// Applies convert to each folder of the list and joins the results again. Without MultipleDirs the
// text is one name, and a ";" in it is no separator.
AnsiString TDirectoryEdit::ConvertedNames(AnsiString (*convert)(const AnsiString&)) {
    if (!MultipleDirs()) return convert(Text());
    const AnsiString text = Text();
    AnsiString joined;
    int pos = 1;
    while (pos <= text.Length()) {
        // ExtractSubstr moves pos past the item, which is what lets the loop end, also when an
        // empty result is skipped. Skipping comes before the separator is added, so "/a" and "/b"
        // with an empty result between them join as "/a;/b".
        const AnsiString item = convert(ExtractSubstr(text, pos, TCharSet{';'}));
        if (item.IsEmpty()) continue;
        if (!joined.IsEmpty()) joined += ";";
        joined += item;
    }
    return joined;
}

AnsiString TDirectoryEdit::GetLongName() { return ConvertedNames(ux::ShortToLongPath); }

AnsiString TDirectoryEdit::GetShortName() { return ConvertedNames(ux::LongToShortPath); }

void TDirectoryEdit::ButtonClick() {
    TFileDirEdit::ButtonClick();
    AnsiString folder = Text();
    bool action = true;
    DoBeforeDialog(folder, action);
    if (!action) return;
    // The start folder is the text, as the handler left it, then the initial folder, then the
    // root. The root also replaces a folder that does not exist.
    if (folder.IsEmpty()) folder = initialDir_.IsEmpty() ? AnsiString(kRootFolder) : initialDir_;
    if (!ux::DirExists(folder)) folder = kRootFolder;
    DisableSysErrors();
    try {
        if (dialogKind_ == dkWin32) {
            action = ux::BrowseDirectory(folder, dialogText_, HelpContext());
        } else {
            TFolderDialogRequest request;
            request.Caption = "Select Directory";
            request.Folder = folder;
            request.Dialog = this;
            request.AllowCreate = options_.Contains(sdAllowCreate);
            request.PromptCreate = options_.Contains(sdPrompt);
            request.PerformCreate = options_.Contains(sdPerformCreate);
            // The topic number is copied into the handler, so it does not refer back to the edit.
            // With topic 0 no handler is set.
            if (HelpContext() != 0) request.OnHelp = [context = HelpContext()] { Application->HelpContext(context); };
            action = ExecuteFolderDialog(request, folder);
        }
    } catch (...) {
        EnableSysErrors();
        throw;
    }
    EnableSysErrors();
    if (CanFocus()) SetFocus();
    DoAfterDialog(folder, action);
    if (!action) return;
    // Removes the selected part of the text first, so the choice takes its place. With
    // MultipleDirs and "/a;/b" wholly selected, choosing "/c" leaves "/c"; with nothing selected
    // it gives "/a;/b;/c".
    SetSelText(AnsiString());
    if (Text().IsEmpty() || !MultipleDirs()) SetText(folder);
    else SetText(Text() + ";" + folder);
    SetModified(true);
    // The folder may come from the handler or not have been created, so it is remembered as the
    // next start only if it exists.
    if (!folder.IsEmpty() && ux::DirExists(folder)) initialDir_ = folder;
}
