#pragma once
// The open and save dialogs for pictures: the file dialogs with a preview beside the
// list that shows the picture under the cursor as the program reads it (TPicture:
// bitmaps, icons and the registered kinds) with its size, or says that the file holds
// no picture it can read. Their filter starts as every kind of picture file the
// program reads (TPicture::GraphicFilter).
#include "platform/framework/FileDialogs.h"

class QLabel;

class TOpenPictureDialog : public TOpenDialog {
public:
    explicit TOpenPictureDialog(TComponent* AOwner);

protected:
    void PrepareWindow(QFileDialog& dialog) override;
};

class TSavePictureDialog : public TOpenPictureDialog {
public:
    using TOpenPictureDialog::TOpenPictureDialog;

    bool Execute() override;
};

namespace fw::detail {
// The text under the preview for a file: "<width> x <height>", or why there is no
// picture ("(None)" for no file, the reader's message for a file it cannot read).
// The picture itself, fitted into the box, goes to preview (when not null).
AnsiString PreviewPicture(const AnsiString& fileName, QLabel* preview);
}  // namespace fw::detail
