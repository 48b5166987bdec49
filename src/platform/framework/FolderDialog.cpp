/*
 * Runs the folder browser either from a scripted answer or as a Qt file dialog limited to folders,
 * and reports the result to the modal layer in both cases. FolderAccepted decides for both ways
 * whether a folder that does not exist may be taken, asking and creating as the request says. The
 * dialog class calls it when the user confirms, before the window closes, so a refusal can leave
 * the window open. Small helpers add text, a Help button and the side list to Qt's own widgets.
 * Paths are turned into system spelling on the way into Qt and back into program text on the way
 * out.
 */
#include "platform/framework/FolderDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QUrl>

#include <algorithm>

#include "platform/framework/Dialogs.h"
#include "platform/framework/ModalLayer.h"
#include "platform/framework/QtBridge.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/SysFiles.h"
#include "platform/runtime/SystemText.h"

using namespace fw::detail;

namespace {

// Whether the folder chosen may close the dialog: an existing one always; one that does
// not exist only where the request allows it, the user agrees when asked, and it could
// be made when it is to be made (else the user is told why not).
bool FolderAccepted(const TFolderDialogRequest& request, const AnsiString& folder) {
    if (DirectoryExists(folder)) return true;
    if (!request.AllowCreate || folder.IsEmpty()) return false;
    if (request.PromptCreate &&
        MessageDlg("The folder \"" + folder + "\" does not exist. Create it?", mtConfirmation, {mbYes, mbNo}) != mrYes)
        return false;
    // Without PerformCreate the folder passes although it still does not exist, and making it is
    // left to the caller.
    if (request.PerformCreate && !ForceDirectories(folder)) {
        MessageDlg("The folder \"" + folder + "\" could not be created.", mtError, {mbOK});
        return false;
    }
    return true;
}

// Qt's folder dialog, which takes a folder that does not exist where the request lets it.
class FolderDialog : public QFileDialog {
public:
    // The request is held by reference and must outlive the dialog; ExecuteFolderDialog keeps it
    // for the whole call.
    FolderDialog(QWidget* parent, const QString& caption, const TFolderDialogRequest& request)
        : QFileDialog(parent, caption), request_(request) {}

    void accept() override {
        const QStringList chosen = selectedFiles();
        AnsiString folder;
        // With nothing chosen, a name the program's text cannot hold or an existing folder, Qt's
        // own handling applies. Only a missing folder goes on to FolderAccepted.
        if (chosen.isEmpty() || !fw::FromSystemText(chosen.front().toStdString(), folder) || DirectoryExists(folder)) {
            QFileDialog::accept();
            return;
        }
        bool accepted = false;
        Guarded(nullptr, [&] { accepted = FolderAccepted(request_, folder); });
        if (!accepted) {
            if (!request_.AllowCreate) QFileDialog::accept();  // Qt says why it refuses
            return;
        }
        // PerformCreate may have made the folder by now, and Qt then accepts it normally. A folder
        // still missing would be refused by QFileDialog, so QDialog::accept closes the window past
        // that check.
        if (DirectoryExists(folder)) QFileDialog::accept();
        else QDialog::accept();  // a name the caller makes itself
    }

private:
    const TFolderDialogRequest& request_;
};

void AddText(QFileDialog& dialog, const AnsiString& text) {
    QLayout* layout = dialog.layout();
    if (text.IsEmpty() || !layout) return;
    auto* label = new QLabel(QText(text), &dialog);
    label->setWordWrap(true);
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) grid->addWidget(label, grid->rowCount(), 0, 1, -1);
    else layout->addWidget(label);
}

// The button box is found by the object name Qt gives it inside its dialog. If it is not found,
// the dialog simply has no Help button.
void AddHelpButton(QFileDialog& dialog, const std::function<void()>& onHelp) {
    auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
    if (!onHelp || !buttons) return;
    QPushButton* help = buttons->addButton(QDialogButtonBox::Help);
    help->setText("Help");
    help->setIcon(QIcon());  // the style's help picture looks like a cancel cross
    // Keeps Return from pressing Help when the button has the focus.
    help->setAutoDefault(false);
    QObject::connect(buttons, &QDialogButtonBox::helpRequested, &dialog,
                     [onHelp] { Guarded(nullptr, [&] { onHelp(); }); });
}

// Qt enables its Choose button only on an existing folder; where a new one may be
// chosen, a typed name enables it too.
void LetNewNamesBeChosen(QFileDialog& dialog) {
    auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
    auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    if (!buttons || !name) return;
    // Only ever switches the button on; Qt's own code switches it off. It is tied to both signals
    // below because typing and moving the selection can each make Qt work out the button's state
    // again.
    const auto enable = [buttons, name] {
        if (QPushButton* choose = buttons->button(QDialogButtonBox::Open); choose && !name->text().isEmpty())
            choose->setEnabled(true);
    };
    QObject::connect(name, &QLineEdit::textChanged, &dialog, enable);
    QObject::connect(&dialog, &QFileDialog::currentChanged, &dialog, enable);
}

// The places of the dialog's root, as the system spells them.
QList<QUrl> RootPlaces(TFolderRoot root) {
    QList<QUrl> places;
    const auto add = [&places](const AnsiString& folder) {
        const QUrl url = QUrl::fromLocalFile(QString::fromStdString(fw::SystemFileName(folder)));
        // The desktop folder can be the home folder itself, and a place already in the list is not
        // added twice.
        if (!places.contains(url)) places.append(url);
    };
    if (root == TFolderRoot::Desktop) {
        add(DesktopFolder());
        if (AnsiString home; fw::FromSystemText(QDir::homePath().toStdString(), home)) add(home);
    }
    for (const AnsiString& mount : MountPoints()) add(mount);
    return places;
}

}  // namespace

std::vector<AnsiString> MountPoints() {
    std::vector<AnsiString> mounts{"/"};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        AnsiString folder;
        const QString path = volume.rootPath();
        // "/" is in the list from the start. File systems mounted on a single file are no folders
        // and are passed over, as are mounts whose path has no program text.
        if (!volume.isValid() || path == "/" || !QFileInfo(path).isDir() ||
            !fw::FromSystemText(path.toStdString(), folder))
            continue;
        if (std::find(mounts.begin(), mounts.end(), folder) == mounts.end()) mounts.push_back(folder);
    }
    // Sorting starts after the first entry, so "/" keeps its place at the front.
    std::sort(mounts.begin() + 1, mounts.end());
    return mounts;
}

AnsiString DesktopFolder() {
    AnsiString folder;
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // Qt can name a desktop folder that was never made, so its existence is tested before it is
    // used.
    if (!desktop.isEmpty() && QFileInfo(desktop).isDir() && fw::FromSystemText(desktop.toStdString(), folder))
        return folder;
    fw::FromSystemText(QDir::homePath().toStdString(), folder);
    return folder;
}

// Returns false on cancel or refusal. In the scripted branch Folder is written only once the
// answer has been accepted.
bool ExecuteFolderDialog(const TFolderDialogRequest& Request, AnsiString& Folder) {
    const AnsiString caption = Request.Caption.IsEmpty() ? AnsiString("Browse for Folder") : Request.Caption;
    const AnsiString shown = Request.Text + "|" + Request.Folder + (Request.OnHelp ? "|Help" : "");
    const BoxTicket ticket = AskBox(fw::BoxKind::FolderDialog, caption, shown);
    bool ok = false;
    if (ticket.answer) {
        if (Request.OnInitialized) Request.OnInitialized();
        if (ticket.answer->Action) ticket.answer->Action(Request.Dialog);
        ok = ticket.answer->Result != 0;
        if (ok) {
            const AnsiString chosen = ticket.answer->Value;
            // A script naming a missing folder where none may be created is reported through
            // FailBox, as a user could not confirm such a choice.
            if (!DirectoryExists(chosen) && !Request.AllowCreate)
                FailBox("The folder dialog \"" + caption + "\" only accepts existing folders, and \"" + chosen +
                        "\" is none");
            // The same check as in the real dialog, so with PromptCreate a script also meets the
            // question about creating the folder.
            ok = FolderAccepted(Request, chosen);
            if (ok && Request.OnSelChanged) Request.OnSelChanged(chosen);
            if (ok) Folder = chosen;
        }
    } else {
        FolderDialog dialog(DialogParent(), QText(caption), Request);
        // Set before the helpers run: they look for Qt's own widgets and layout, which a native
        // dialog would not have.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        PrepareDialog(&dialog);
        FitFileDialog(&dialog);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        AddText(dialog, Request.Text);
        AddHelpButton(dialog, Request.OnHelp);
        if (Request.AllowCreate) LetNewNamesBeChosen(dialog);
        dialog.setSidebarUrls(RootPlaces(Request.Root));
        const bool preselect = !Request.Folder.IsEmpty() && DirectoryExists(Request.Folder);
        const AnsiString start = preselect ? ExcludeTrailingPathDelimiter(Request.Folder)
                                 : Request.Root == TFolderRoot::Desktop ? DesktopFolder()
                                                                        : AnsiString("/");
        // An empty start leaves the dialog in the folder Qt opens by itself.
        if (!start.IsEmpty()) dialog.setDirectory(QString::fromStdString(fw::SystemFileName(start)));
        if (Request.OnSelChanged)
            QObject::connect(&dialog, &QFileDialog::currentChanged, &dialog, [&](const QString& path) {
                AnsiString name;
                if (!fw::FromSystemText(path.toStdString(), name)) return;
                // Anything selected that is not an existing folder is reported as an empty name.
                Guarded(nullptr, [&] { Request.OnSelChanged(DirectoryExists(name) ? name : AnsiString()); });
            });
        if (Request.ScreenCenter)
            if (const QScreen* screen = QGuiApplication::primaryScreen()) {
                // The size must be settled before the position is worked out from it. On a 1024 x
                // 768 area at 0,0 the centre is 511,383, so a 600 x 400 dialog goes to 211,183.
                dialog.adjustSize();
                const QRect area = screen->availableGeometry();
                dialog.move(area.center() - QPoint(dialog.width() / 2, dialog.height() / 2));
            }
        if (Request.OnInitialized) Guarded(nullptr, [&] { Request.OnInitialized(); });
        ok = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
        // HeldName has the last word: the user's OK still ends as false when it returns false.
        if (ok) ok = HeldName(dialog.selectedFiles().front(), "The folder", caption, Folder);
    }
    Answered(ticket, ok ? 1 : 0);
    return ok;
}
