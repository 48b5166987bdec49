#include "platform/framework/FolderDialog.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QScreen>

#include "platform/framework/ModalLayer.h"
#include "platform/framework/QtBridge.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/SysFiles.h"
#include "platform/runtime/SystemText.h"

using namespace fw::detail;

bool ExecuteFolderDialog(const TFolderDialogRequest& Request, AnsiString& Folder) {
    const AnsiString caption = Request.Caption.IsEmpty() ? AnsiString("Browse for Folder") : Request.Caption;
    const BoxTicket ticket = AskBox(fw::BoxKind::FolderDialog, caption, Request.Text + "|" + Request.Folder);
    bool ok = false;
    if (ticket.answer) {
        if (Request.OnInitialized) Request.OnInitialized();
        if (ticket.answer->Action) ticket.answer->Action(Request.Dialog);
        ok = ticket.answer->Result != 0;
        if (ok) {
            const AnsiString chosen = ticket.answer->Value;
            if (!DirectoryExists(chosen))
                FailBox("The folder dialog \"" + caption + "\" only accepts existing folders, and \"" + chosen +
                        "\" is none");
            if (Request.OnSelChanged) Request.OnSelChanged(chosen);
            Folder = chosen;
        }
    } else {
        QFileDialog dialog(DialogParent(), QText(caption));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        PrepareDialog(&dialog);
        FitFileDialog(&dialog);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        if (!Request.Text.IsEmpty()) {
            if (QLayout* layout = dialog.layout()) {
                auto* label = new QLabel(QText(Request.Text), &dialog);
                label->setWordWrap(true);
                if (auto* grid = qobject_cast<QGridLayout*>(layout)) grid->addWidget(label, grid->rowCount(), 0, 1, -1);
                else layout->addWidget(label);
            }
        }
        if (!Request.Folder.IsEmpty() && DirectoryExists(Request.Folder)) {
            const std::string start = fw::SystemFileName(ExcludeTrailingPathDelimiter(Request.Folder));
            dialog.setDirectory(QString::fromStdString(start));
        }
        if (Request.OnSelChanged)
            QObject::connect(&dialog, &QFileDialog::currentChanged, &dialog, [&](const QString& path) {
                AnsiString name;
                if (!fw::FromSystemText(path.toStdString(), name)) return;
                Guarded(nullptr, [&] { Request.OnSelChanged(DirectoryExists(name) ? name : AnsiString()); });
            });
        if (Request.ScreenCenter)
            if (const QScreen* screen = QGuiApplication::primaryScreen()) {
                dialog.adjustSize();
                const QRect area = screen->availableGeometry();
                dialog.move(area.center() - QPoint(dialog.width() / 2, dialog.height() / 2));
            }
        if (Request.OnInitialized) Guarded(nullptr, [&] { Request.OnInitialized(); });
        ok = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
        if (ok) ok = HeldName(dialog.selectedFiles().front(), "The folder", caption, Folder);
    }
    Answered(ticket, ok ? 1 : 0);
    return ok;
}
