#include "platform/graphics/Printer.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

#include "platform/graphics/CanvasPrivate.h"
#include "platform/graphics/GraphicsErrors.h"
#include "platform/runtime/Cp1252.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/SystemText.h"

using namespace fw::detail;

namespace {

constexpr double kPdfMarginMillimetres = 5.0;

AnsiString& OutputFolderSetting() {
    static AnsiString folder;
    return folder;
}

AnsiString FromQString(const QString& text) {
    return AnsiString(Utf16ToCp1252(text.toStdU16String()));
}

// A file name of the program as the system spells it.
QString SystemPath(const AnsiString& fileName) {
    return QFile::decodeName(QByteArray::fromStdString(fw::SystemFileName(fileName)));
}

QPageLayout PdfLayout(TPrinterOrientation orientation) {
    return QPageLayout(QPageSize(QPageSize::A4),
                       orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(kPdfMarginMillimetres, kPdfMarginMillimetres, kPdfMarginMillimetres,
                                 kPdfMarginMillimetres),
                       QPageLayout::Millimeter);
}

// A printer of the system set up for a job.
std::unique_ptr<QPrinter> SystemPrinter(const AnsiString& name, TPrinterOrientation orientation) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPrinterName(ToQString(name));
    printer->setPageOrientation(orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer->setFullPage(false);
    return printer;
}

// A file name made from the job title: no path separators or control characters.
QString FileNameOf(const AnsiString& title) {
    QString name = ToQString(title).trimmed();
    for (QChar& ch : name)
        if (ch < QChar(0x20) || QStringLiteral("/\\:*?\"<>|").contains(ch)) ch = QLatin1Char('_');
    if (name.isEmpty() || name.startsWith(QLatin1Char('.'))) name.prepend(QStringLiteral("Document"));
    return name;
}

// "<folder>/<title>.pdf", or with " (n)" added, that does not exist yet.
QString FreePdfPath(const QString& folder, const QString& baseName) {
    QString path = folder + QLatin1Char('/') + baseName + QStringLiteral(".pdf");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder + QLatin1Char('/') + baseName + QStringLiteral(" (%1).pdf").arg(n);
    return path;
}

}  // namespace

struct TPrinter::Job {
    std::unique_ptr<QPdfWriter> pdf;
    std::unique_ptr<QPrinter> printer;
    QPainter painter;
    QString partPath;   // the PDF while it is being written
    QString finalPath;  // where it goes at EndDoc

    ~Job() {
        if (painter.isActive()) painter.end();
        pdf.reset();
        if (!partPath.isEmpty()) QFile::remove(partPath);
    }
};

TPrinter::TPrinter() : canvas_(std::make_unique<TCanvas>()) { AttachIdleCanvas(); }

TPrinter::~TPrinter() = default;

void TPrinter::RequirePrinting(const char* what) const {
    if (!job_) throw EPrinter(AnsiString("Printer is not printing (") + what + ")");
}

void TPrinter::RequireIdle(const char* what) const {
    if (job_) throw EPrinter(AnsiString("Printing in progress (") + what + ")");
}

void TPrinter::AttachIdleCanvas() {
    const int dpi = Resolution();
    canvas_->AttachDevice(nullptr, PageWidth(), PageHeight(), dpi, dpi, true);
}

int TPrinter::Resolution() const {
    if (job_) return job_->painter.device()->logicalDpiY();
    if (printerName_.IsEmpty()) return resolution_;
    return SystemPrinter(printerName_, orientation_)->resolution();
}

int TPrinter::PageWidth() const {
    if (job_) return job_->painter.device()->width();
    if (printerName_.IsEmpty()) return PdfLayout(orientation_).paintRectPixels(resolution_).width();
    const auto printer = SystemPrinter(printerName_, orientation_);
    return printer->pageLayout().paintRectPixels(printer->resolution()).width();
}

int TPrinter::PageHeight() const {
    if (job_) return job_->painter.device()->height();
    if (printerName_.IsEmpty()) return PdfLayout(orientation_).paintRectPixels(resolution_).height();
    const auto printer = SystemPrinter(printerName_, orientation_);
    return printer->pageLayout().paintRectPixels(printer->resolution()).height();
}

void TPrinter::SetResolution(int dpi) {
    RequireIdle("resolution");
    if (dpi < 72 || dpi > 2400) throw EPrinter("Printer resolution " + AnsiString(dpi) + " is outside 72..2400 dpi");
    resolution_ = dpi;
    AttachIdleCanvas();
}

void TPrinter::SetOrientation(TPrinterOrientation value) {
    RequireIdle("orientation");
    orientation_ = value;
    AttachIdleCanvas();
}

std::vector<AnsiString> TPrinter::SystemPrinters() {
    std::vector<AnsiString> names;
    for (const QString& name : QPrinterInfo::availablePrinterNames()) {
        AnsiString held;
        if (fw::FromSystemText(name.toStdString(), held)) names.push_back(held);  // else the program cannot name it
    }
    return names;
}

void TPrinter::SetPrinterName(const AnsiString& name) {
    RequireIdle("printer choice");
    if (!name.IsEmpty()) {
        const auto printers = SystemPrinters();
        if (std::find(printers.begin(), printers.end(), name) == printers.end())
            throw EPrinter("There is no printer named \"" + name + "\"");
    }
    printerName_ = name;
    AttachIdleCanvas();
}

AnsiString TPrinter::OutputFolder() const {
    if (!OutputFolderSetting().IsEmpty()) return OutputFolderSetting();
    if (!chosenFile_.IsEmpty()) return FromQString(QFileInfo(SystemPath(chosenFile_)).absolutePath());
    const QByteArray fromEnvironment = qgetenv("DYNO_PRINT_DIR");
    std::string folder = fromEnvironment.toStdString();
    if (folder.empty()) {
        QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (documents.isEmpty()) documents = QDir::homePath();
        folder = QFile::encodeName(documents).toStdString();
    }
    AnsiString held;
    if (!fw::FromSystemText(folder, held)) throw EPrinter(fw::UnusableNameText("The print folder", folder));
    return held;
}

void TPrinter::SetOutputFolder(const AnsiString& folder) { OutputFolderSetting() = folder; }

void TPrinter::BeginDoc() {
    RequireIdle("BeginDoc");
    aborted_ = false;
    auto job = std::make_unique<Job>();
    if (printerName_.IsEmpty()) {
        if (outputFileName_.IsEmpty()) {
            const QString folder = SystemPath(OutputFolder());
            if (!QDir().mkpath(folder)) throw EPrinter("Cannot create the print folder \"" + FromQString(folder) + "\"");
            job->finalPath = FreePdfPath(folder, FileNameOf(title_));
        } else {
            job->finalPath = SystemPath(outputFileName_);
        }
        const QFileInfo target(job->finalPath);
        job->partPath = target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                        QStringLiteral(".part%1").arg(::getpid());
        job->pdf = std::make_unique<QPdfWriter>(job->partPath);
        job->pdf->setPageLayout(PdfLayout(orientation_));
        job->pdf->setResolution(resolution_);
        job->pdf->setTitle(ToQString(title_));
        job->pdf->setCreator(QStringLiteral("Chassis dynamometer"));
        if (!job->painter.begin(job->pdf.get()))
            throw EPrinter("Cannot write the document \"" + FromQString(job->finalPath) + "\"");
    } else {
        job->printer = SystemPrinter(printerName_, orientation_);
        job->printer->setDocName(ToQString(title_));
        job->printer->setCopyCount(copies_);
        if (!job->painter.begin(job->printer.get()))
            throw EPrinter("Cannot print on the printer \"" + printerName_ + "\"");
    }
    const QPaintDevice* device = job->painter.device();
    canvas_->AttachDevice(&job->painter, device->width(), device->height(), device->logicalDpiX(),
                          device->logicalDpiY(), true);
    job_ = std::move(job);
    pageNumber_ = 1;
}

void TPrinter::NewPage() {
    RequirePrinting("NewPage");
    const bool started = job_->pdf ? job_->pdf->newPage() : job_->printer->newPage();
    if (!started) throw EPrinter("Cannot start page " + AnsiString(pageNumber_ + 1));
    ++pageNumber_;
    canvas_->MoveTo(0, 0);
}

void TPrinter::EndDoc() {
    RequirePrinting("EndDoc");
    std::unique_ptr<Job> job = std::move(job_);
    AttachIdleCanvas();
    const bool ended = job->painter.end();
    if (job->printer) {
        if (!ended || job->printer->printerState() == QPrinter::Error)
            throw EPrinter("The printer \"" + printerName_ + "\" did not take the document");
        lastDocument_ = "";
        return;
    }
    job->pdf.reset();  // closes the file
    if (!ended || QFileInfo(job->partPath).size() == 0)
        throw EPrinter("Cannot write the document \"" + FromQString(job->finalPath) + "\"");
    const QByteArray from = QFile::encodeName(job->partPath);
    const QByteArray to = QFile::encodeName(job->finalPath);
    if (std::rename(from.constData(), to.constData()) != 0)
        throw EPrinter("Cannot write the document \"" + FromQString(job->finalPath) + "\"");
    job->partPath.clear();
    lastDocument_ = FromQString(job->finalPath);
    if (outputNameScope_ == kForNextJob) SetOutputFileName("");
}

void TPrinter::Abort() {
    RequirePrinting("Abort");
    std::unique_ptr<Job> job = std::move(job_);
    AttachIdleCanvas();
    if (job->printer) job->printer->abort();
    aborted_ = true;
    // The job's destructor ends the painter and removes the unfinished file.
}

TPrinter* Printer() {
    static TPrinter printer;
    return &printer;
}
