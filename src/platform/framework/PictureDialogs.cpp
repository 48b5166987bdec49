// The picture dialogs: Qt's file dialog with a preview pane of the layer's own.
#include "platform/framework/PictureDialogs.h"

#include <algorithm>

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QVBoxLayout>

#include "platform/framework/QtBridge.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Picture.h"
#include "platform/runtime/SysFiles.h"
#include "platform/runtime/SystemText.h"

using namespace fw::detail;

namespace {

// Side in pixels of the square preview label, and the widest the size text may grow before it
// wraps.
constexpr int kPreviewSide = 160;

// The picture drawn on white, shrunk to fit the preview box (never enlarged).
QPixmap Fitted(TPicture& picture) {
    // The 1.0 prevents enlarging: a 320 x 80 picture gets 0.5 and becomes 160 x 40. Both sides
    // must be above zero, which PreviewPicture checks before calling.
    const double scale = std::min({1.0, double(kPreviewSide) / picture.Width(), double(kPreviewSide) / picture.Height()});
    // Keeps a very thin picture visible: 1000 x 2 scales by 0.16, and its height of 0.32 would
    // otherwise truncate to 0.
    const int w = std::max(1, static_cast<int>(picture.Width() * scale));
    const int h = std::max(1, static_cast<int>(picture.Height() * scale));
    TBitmap canvas;
    canvas.SetSize(w, h);
    canvas.Canvas()->Brush()->SetColor(clWhite);
    canvas.Canvas()->FillRect({0, 0, w, h});
    canvas.Canvas()->StretchDraw({0, 0, w, h}, picture.Graphic());
    return QPixmap::fromImage(*canvas.Image());
}

}  // namespace

namespace fw::detail {

AnsiString PreviewPicture(const AnsiString& fileName, QLabel* preview) {
    // Cleared first, so every early return below leaves no earlier picture standing beside the new
    // text.
    if (preview) preview->clear();
    if (fileName.IsEmpty() || !FileExists(fileName)) return "(None)";
    TPicture picture;
    try {
        picture.LoadFromFile(fileName);
    } catch (const Exception& e) {
        // The reader's message takes the place of the size, and the exception does not travel on
        // into Qt's signal code.
        return e.Message;
    }
    if (!picture.Graphic() || picture.Width() <= 0 || picture.Height() <= 0) return "(None)";
    if (preview) preview->setPixmap(Fitted(picture));
    return AnsiString(picture.Width()) + " x " + AnsiString(picture.Height());
}

}  // namespace fw::detail

TOpenPictureDialog::TOpenPictureDialog(TComponent* AOwner) : TOpenDialog(AOwner) {
    SetFilter(TPicture::GraphicFilter());
}

bool TSavePictureDialog::Execute() { return Run(true); }

void TOpenPictureDialog::PrepareWindow(QFileDialog& dialog) {
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    // Without a grid layout there is no place for the pane, and the dialog simply runs without a
    // preview.
    if (!grid) return;
    auto* pane = new QWidget(&dialog);
    pane->setObjectName("picturePreview");
    auto* column = new QVBoxLayout(pane);
    auto* picture = new QLabel(pane);
    picture->setObjectName("previewPicture");
    picture->setFixedSize(kPreviewSide, kPreviewSide);
    picture->setAlignment(Qt::AlignCenter);
    picture->setFrameShape(QFrame::StyledPanel);
    auto* size = new QLabel("(None)", pane);
    size->setObjectName("previewSize");
    size->setAlignment(Qt::AlignHCenter);
    size->setWordWrap(true);
    size->setMaximumWidth(kPreviewSide);
    column->addWidget(picture);
    column->addWidget(size);
    column->addStretch();
    // columnCount is one past the last column, so the pane gets a new column at the right,
    // spanning all rows.
    grid->addWidget(pane, 0, grid->columnCount(), grid->rowCount(), 1);
    // Holds plain pointers to two children of pane; both connections below use pane as their
    // context, so they end when it is destroyed.
    const auto show = [picture, size](const QString& path) {
        AnsiString name;
        const bool held = fw::FromSystemText(path.toStdString(), name);
        size->setText(QText(held ? PreviewPicture(name, picture) : AnsiString("(None)")));
    };
    // The file under the cursor in the list, or the one whose name is typed.
    QObject::connect(&dialog, &QFileDialog::currentChanged, pane, show);
    // Found by the object name Qt gives the field; if there is none, only the preview of typed
    // names is lost.
    if (auto* typed = dialog.findChild<QLineEdit*>("fileNameEdit"))
        QObject::connect(typed, &QLineEdit::textChanged, pane, [&dialog, show](const QString& text) {
            // A relative name is taken from the directory on show. Emptying the field keeps the
            // last preview.
            if (!text.isEmpty()) show(dialog.directory().absoluteFilePath(text));
        });
}
