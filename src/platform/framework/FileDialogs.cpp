// Open and save dialogs: Qt's own file dialog, or the queued answer in tests.
#include "platform/framework/FileDialogs.h"

#include <algorithm>
#include <filesystem>

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeView>

#include "platform/framework/ModalLayer.h"
#include "platform/framework/QtBridge.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/Strings.h"

using namespace fw::detail;

namespace {

// Opens or saves by settling one or more file names and storing them in the dialog object. Both
// Execute methods go through Run, which first calls AskBox: a ticket that carries an answer is
// used without building a window, otherwise a QFileDialog is set up from the fields and executed.
// On success either path ends in Accept, which adds the default extension and updates the stored
// names and filter index; on cancel those fields keep their earlier values. The free functions
// turn filter and extension strings into the forms Qt and Accept need.
std::vector<AnsiString> Split(const AnsiString& text, char separator) {
    std::vector<AnsiString> parts;
    std::string part;
    for (char c : text.str()) {
        if (c == separator) {
            parts.emplace_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.emplace_back(part);
    return parts;
}

}  // namespace

namespace fw::detail {

std::vector<AnsiString> QtNameFilters(const AnsiString& filter) {
    std::vector<AnsiString> result;
    if (filter.IsEmpty()) return result;
    const std::vector<AnsiString> parts = Split(filter, '|');
    // Parts are taken in pairs, so a trailing description without a mask is dropped:
    // "Text|*.txt;*.log|Rest" gives the single entry "Text (*.txt *.log)".
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        AnsiString masks;
        for (const AnsiString& mask : Split(parts[i + 1], ';')) {
            const AnsiString m = mask.Trim();
            if (m.IsEmpty()) continue;
            if (!masks.IsEmpty()) masks += " ";
            masks += m;
        }
        result.push_back(parts[i] + " (" + masks + ")");
    }
    return result;
}

AnsiString WithDefaultExt(const AnsiString& name, const AnsiString& ext) {
    if (ext.IsEmpty() || name.IsEmpty()) return name;
    const std::string& s = name.str();
    const auto slash = s.find_last_of('/');
    const auto dot = s.find_last_of('.');
    // A dot counts as an extension only after the last slash: with "txt", "/a.b/notes" becomes
    // "/a.b/notes.txt", while "/a/notes.log" is returned unchanged.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return name;
    // AnsiString counts characters from 1, so this tests the first one; ".txt" and "txt" both add
    // ".txt". The early return above ensures that there is a first character.
    const AnsiString bare = ext[1] == '.' ? ext.SubString(2, ext.Length() - 1) : ext;
    return name + "." + bare;
}

}  // namespace fw::detail

TOpenDialog::TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner), history_(std::make_unique<TStringList>()) {}

// Defined here because the header only forward-declares TStringList, and unique_ptr needs the
// complete type to delete it.
TOpenDialog::~TOpenDialog() = default;

TStrings* TOpenDialog::HistoryList() const { return history_.get(); }

void TOpenDialog::SetHistoryList(TStrings* value) {
    // The list object is filled or emptied but never replaced, so a pointer from HistoryList stays
    // valid as long as the dialog object lives.
    if (value) history_->Assign(value);
    else history_->Clear();
}

void TOpenDialog::PrepareWindow(QFileDialog&) {}

namespace {

// The file name box as a drop-down list of the names used before: Qt's own box becomes
// the editable part of a combo box in its place, so the dialog still reads it.
void OfferHistory(QFileDialog& dialog, TStrings* history) {
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    auto* nameBox = dialog.findChild<QLineEdit*>("fileNameEdit");
    // Without Qt's expected grid and name box the dialog simply keeps its plain box.
    if (!grid || !nameBox) return;
    const int at = grid->indexOf(nameBox);
    if (at < 0) return;
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(at, &row, &column, &rowSpan, &columnSpan);
    // Filling the combo box makes its first entry current, and setLineEdit copies that entry into
    // the box, so the text is saved here and put back afterwards.
    const QString typed = nameBox->text();
    auto* combo = new QComboBox(&dialog);
    combo->setObjectName("fileNameHistory");
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    for (int i = 0; i < history->Count(); ++i) combo->addItem(QText(history->Strings(i)));
    grid->removeWidget(nameBox);
    combo->setLineEdit(nameBox);
    nameBox->setText(typed);
    grid->addWidget(combo, row, column, rowSpan, columnSpan);
    // A name taken from the list is the file chosen: the file the dialog opened on stays
    // selected in its list otherwise (the dialog lets go of it only while the name box
    // has the focus), and the dialog would answer with that one.
    QObject::connect(combo, &QComboBox::currentIndexChanged, &dialog, [&dialog, combo](int index) {
        if (index >= 0) dialog.selectFile(combo->itemText(index));
    });
}

}  // namespace

bool TOpenDialog::Execute() { return Run(false); }

bool TSaveDialog::Execute() { return Run(true); }

void TOpenDialog::Accept(const std::vector<AnsiString>& names, int filterIndex) {
    files_.clear();
    for (const AnsiString& n : names) files_.push_back(WithDefaultExt(n, defaultExt_));
    // The first file doubles as FileName; an empty list clears it.
    fileName_ = files_.empty() ? AnsiString() : files_.front();
    filterIndex_ = filterIndex;
}

bool TOpenDialog::Run(bool saving) {
    const fw::BoxKind kind = saving ? fw::BoxKind::SaveDialog : fw::BoxKind::OpenDialog;
    const AnsiString caption = !Title().IsEmpty() ? Title() : AnsiString(saving ? "Save As" : "Open");
    const BoxTicket ticket = AskBox(kind, caption, initialDir_ + "|" + fileName_);
    bool ok = false;
    if (ticket.answer) {
        // The action runs before the result and value are read, and before Accept stores anything.
        if (ticket.answer->Action) ticket.answer->Action(this);
        ok = ticket.answer->Result != 0;
        if (ok) {
            const std::vector<AnsiString> names = Split(ticket.answer->Value, '\n');
            if (!saving && options_.Contains(ofFileMustExist))
                for (const AnsiString& n : names)
                    if (!std::filesystem::exists(fw::SystemFileName(WithDefaultExt(n, defaultExt_))))
                        FailBox("The " + AnsiString(fw::BoxKindName(kind)) + " \"" + caption +
                                "\" only accepts existing files, and \"" + n + "\" does not exist");
            Accept(names, filterIndex_);
        }
    } else {
        QFileDialog dialog(DialogParent(), QText(caption));
        // Set before the steps that look up child widgets: FitFileDialog and OfferHistory find
        // them only in Qt's own dialog.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        PrepareDialog(&dialog);
        FitFileDialog(&dialog);
        dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        if (saving) dialog.setFileMode(QFileDialog::AnyFile);
        else if (options_.Contains(ofAllowMultiSelect)) dialog.setFileMode(QFileDialog::ExistingFiles);
        else dialog.setFileMode(options_.Contains(ofFileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !options_.Contains(ofOverwritePrompt));
        const std::vector<AnsiString> filters = QtNameFilters(filter_);
        QStringList qtFilters;
        for (const AnsiString& f : filters) qtFilters << QText(f);
        if (!qtFilters.isEmpty()) {
            dialog.setNameFilters(qtFilters);
            // FilterIndex counts from 1 and Qt's list from 0. With three filters, 0 selects entry
            // 0 and 7 selects entry 2.
            const int index = std::clamp(filterIndex_, 1, static_cast<int>(qtFilters.size())) - 1;
            dialog.selectNameFilter(qtFilters[index]);
        }
        // A folder in FileName wins over InitialDir: "/data/a.txt" opens "/data" and offers
        // "a.txt".
        const std::filesystem::path start(fileName_.str());
        if (start.has_parent_path()) dialog.setDirectory(QText(AnsiString(start.parent_path().string())));
        else if (!initialDir_.IsEmpty()) dialog.setDirectory(QText(initialDir_));
        if (!fileName_.IsEmpty()) dialog.selectFile(QText(AnsiString(start.filename().string())));
        // Qt adds the suffix itself, so its overwrite question concerns the final name; Accept
        // then finds an extension already there.
        if (!defaultExt_.IsEmpty()) dialog.setDefaultSuffix(QText(defaultExt_));
        // Comes after selectFile so that the offered name is already in the box and is carried
        // over.
        if (fileEditStyle_ == fsComboBox) OfferHistory(dialog, history_.get());
        PrepareWindow(dialog);
        if (OnShow) OnShow(this);
        ok = dialog.exec() == QDialog::Accepted;
        // Runs on cancel too, and before Accept, so a handler still sees the previous FileName and
        // Files.
        if (OnClose) OnClose(this);
        std::vector<AnsiString> names;
        for (const QString& f : ok ? dialog.selectedFiles() : QStringList()) {
            AnsiString name;
            ok = HeldName(f, "The file", caption, name);
            if (!ok) break;  // a refused name is no choice: the dialog counts as cancelled
            names.push_back(name);
        }
        if (ok) {
            const int index = qtFilters.indexOf(dialog.selectedNameFilter());
            Accept(names, index >= 0 ? index + 1 : filterIndex_);
        }
    }
    Answered(ticket, ok ? 1 : 0);
    return ok;
}

void fw::detail::FitFileDialog(QFileDialog* dialog) {
    dialog->resize(std::max(dialog->width(), 860), std::max(dialog->height(), 500));
    auto* details = dialog->findChild<QTreeView*>("treeView");
    if (details == nullptr) return;
    QHeaderView* header = details->header();
    // Otherwise the last column would stretch as well and take space from the first.
    header->setStretchLastSection(false);
    for (int column = 0; column < header->count(); ++column)
        header->setSectionResizeMode(column, column == 0 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
}
