// Date and path editors to try by hand: a date edit with the drop-down calendar, one
// with the date dialog that checks the date when it is left, a calendar, a file edit
// and a directory edit that take dropped files, and a button for the date dialog
// placed at the first edit; a picture edit whose dialog previews pictures and drops
// down the offered files as its history; a folder edit whose dialog makes new folders
// (after asking) and has a Help button, one over the folder browser with Help, and a
// disabled and a right-to-left combo edit (DYNO_DEMO_RIGHT_TO_LEFT=1 counts the
// locale as right-to-left). The files named on the command line can be dragged onto
// the path edits from the grey square at the bottom.
//
//     widgets_date_demo [files to offer for dragging]
#include <vector>

#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

#include "platform/framework/Application.h"
#include "platform/framework/Button.h"
#include "platform/framework/Forms.h"
#include "platform/framework/Label.h"
#include "platform/graphics/Picture.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/SystemText.h"
#include "widgets/Calendar.h"
#include "widgets/DateEdit.h"
#include "widgets/FileEdit.h"
#include "widgets/PickDate.h"

namespace {

std::vector<QString> gOffered;

// Starts a drag of the offered files when pressed, as a file manager does.
class DragSource : public QWidget {
public:
    explicit DragSource(QWidget* parent) : QWidget(parent) {
        setAutoFillBackground(true);
        setStyleSheet("background: gray");
    }

protected:
    void mousePressEvent(QMouseEvent*) override {
        QList<QUrl> urls;
        for (const QString& name : gOffered) urls << QUrl::fromLocalFile(name);
        auto* data = new QMimeData;
        data->setUrls(urls);
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction);
    }
};

class TDateDemo : public TForm {
public:
    explicit TDateDemo(TComponent* AOwner) : TForm(AOwner) {
        BeginLoading();
        SetCaption("Dates and paths");
        SetBounds(40, 40, 560, 440);
        auto label = [this](int y, const char* text) {
            auto* l = new TLabel(this);
            l->SetCaption(text);
            l->SetBounds(10, y + 3, 120, 16);
            l->SetParent(this);
        };
        label(10, "Run date:");
        popupEdit_ = new TDateEdit(this);
        popupEdit_->SetBounds(130, 10, 130, 21);
        popupEdit_->SetParent(this);
        popupEdit_->OnChange = [this](TObject*) { ShowDate(); };
        label(40, "Checked date:");
        dialogEdit_ = new TDateEdit(this);
        dialogEdit_->SetBounds(130, 40, 130, 21);
        dialogEdit_->SetCalendarStyle(csDialog);
        dialogEdit_->SetCheckOnExit(true);
        dialogEdit_->SetParent(this);
        dateLabel_ = new TLabel(this);
        dateLabel_->SetBounds(280, 13, 260, 16);
        dateLabel_->SetParent(this);
        auto* pick = new TButton(this);
        pick->SetCaption("Pick...");
        pick->SetBounds(280, 40, 75, 23);
        pick->SetParent(this);
        pick->OnClick = [this](TObject*) {
            TDateTime date = popupEdit_->GetDate();
            if (PopupDate(date, popupEdit_)) popupEdit_->SetDate(date);
        };
        label(75, "File:");
        fileEdit_ = new TFilenameEdit(this);
        fileEdit_->SetBounds(130, 75, 400, 21);
        fileEdit_->SetAcceptFiles(true);
        fileEdit_->SetParent(this);
        label(105, "Folders:");
        dirEdit_ = new TDirectoryEdit(this);
        dirEdit_->SetBounds(130, 105, 400, 21);
        dirEdit_->SetAcceptFiles(true);
        dirEdit_->SetMultipleDirs(true);
        dirEdit_->SetDialogOptions({sdAllowCreate, sdPrompt, sdPerformCreate});
        dirEdit_->SetHelpContext(7);
        dirEdit_->SetParent(this);
        calendar_ = new TUxCalendar(this);
        calendar_->SetBounds(130, 140, 230, 150);
        calendar_->SetParent(this);
        label(300, "Picture:");
        pictureEdit_ = new TFilenameEdit(this);
        pictureEdit_->SetBounds(130, 300, 400, 21);
        pictureEdit_->SetDialogKind(dkOpenPicture);
        pictureEdit_->SetFilter(TPicture::GraphicFilter());
        pictureEdit_->SetFileEditStyle(fsComboBox);
        for (const QString& name : gOffered) pictureEdit_->HistoryList()->Add(AnsiString(name.toLocal8Bit().constData()));
        pictureEdit_->SetParent(this);
        label(330, "Browse:");
        browseEdit_ = new TDirectoryEdit(this);
        browseEdit_->SetBounds(130, 330, 190, 21);
        browseEdit_->SetDialogKind(dkWin32);
        browseEdit_->SetHelpContext(8);
        browseEdit_->SetParent(this);
        label(360, "Disabled, right to left:");
        auto* disabled = new TComboEdit(this);
        disabled->SetBounds(130, 360, 130, 21);
        disabled->SetText("12/05/2026");
        disabled->SetEnabled(false);
        disabled->SetParent(this);
        auto* mirrored = new TComboEdit(this);
        mirrored->SetBounds(270, 360, 130, 21);
        mirrored->SetText("12/05/2026");
        mirrored->SetBiDiMode(bdRightToLeft);
        mirrored->SetParent(this);
        Application->OnHelp = [this](WORD, int topic, bool&) {
            dateLabel_->SetCaption("Help asked for topic " + AnsiString(topic));
            return true;
        };
        auto* source = new DragSource(Widget());
        source->setGeometry(10, 200, 60, 60);
        EndLoading();
    }

private:
    void ShowDate() {
        const TDateTime date = popupEdit_->GetDate();
        dateLabel_->SetCaption(date == NullDate ? AnsiString("(no date)") : FormatLongDate(date));
    }

    TDateEdit* popupEdit_ = nullptr;
    TDateEdit* dialogEdit_ = nullptr;
    TLabel* dateLabel_ = nullptr;
    TFilenameEdit* fileEdit_ = nullptr;
    TDirectoryEdit* dirEdit_ = nullptr;
    TFilenameEdit* pictureEdit_ = nullptr;
    TDirectoryEdit* browseEdit_ = nullptr;
    TUxCalendar* calendar_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) gOffered.push_back(QString::fromLocal8Bit(argv[i]));
    Application->Initialize(argc, argv);
    InitDateUtil();
    // DYNO_DEMO_RIGHT_TO_LEFT=1 makes the locale count as one written right to left.
    if (qEnvironmentVariableIntValue("DYNO_DEMO_RIGHT_TO_LEFT") == 1) SysLocale.MiddleEast = true;
    TDateDemo* demo = nullptr;
    Application->CreateForm(demo);
    Application->Run();
    return 0;
}
