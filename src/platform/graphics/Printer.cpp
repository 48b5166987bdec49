/*
 * Prints by drawing PDF pages through a canvas into a temporary document, then delivers that
 * document either as a PDF file or to a print queue. BeginDoc builds a Job (file, PDF writer,
 * painter) and points the canvas at its painter; NewPage adds pages, and EndDoc finishes the
 * document, checks that it reached the disk and delivers it, while Abort throws it away. The
 * presence of job_ is the state that everything follows: settings can change only without a job,
 * pages only with one. Between jobs the canvas has no painter but keeps the page size and
 * resolution, so layouts can be measured beforehand.
 */
#include "platform/graphics/Printer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>

#include "platform/graphics/CanvasPrivate.h"
#include "platform/graphics/GraphicsErrors.h"
#include "platform/graphics/PrintQueues.h"
#include "platform/graphics/PrinterPage.h"
#include "platform/runtime/Cp1252.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/SystemText.h"

using namespace fw::detail;

namespace {

constexpr double kSmallestPaperMm = 10.0;
constexpr double kLargestPaperMm = 2000.0;

// One setting shared by every TPrinter in the program; empty means that OutputFolder looks
// further.
AnsiString& OutputFolderSetting() {
    static AnsiString folder;
    return folder;
}

AnsiString FromQString(const QString& text) {
    return AnsiString(Utf16ToCp1252(text.toStdU16String()));
}

// A text of the system (a queue's reason) as the program shows it.
AnsiString ShownText(const std::string& system) { return AnsiString(Utf8ToCp1252(system)); }

// A file name of the program as the system spells it.
QString SystemPath(const AnsiString& fileName) {
    return QFile::decodeName(QByteArray::fromStdString(fw::SystemFileName(fileName)));
}

// Width and height are those of the upright sheet, and Landscape makes Qt turn it. The margins
// apply to the page as turned.
QPageLayout LayoutOf(double widthMm, double heightMm, TPrinterOrientation orientation,
                         const TPrinterMargins& m) {
    return QPageLayout(QPageSize(QSizeF(widthMm, heightMm), QPageSize::Millimeter),
                       orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(m.Left, m.Top, m.Right, m.Bottom), QPageLayout::Millimeter);
}

// Margins that leave at least 10 mm of the paper each way, in either orientation.
bool MarginsFit(const TPrinterMargins& m, double widthMm, double heightMm) {
    // Measures both directions against the shorter side: on 210 x 297 mm the room is 200 mm, so
    // left plus right and top plus bottom may each reach 200. SetOrientation can therefore turn
    // the paper without checking the margins again.
    const double room = std::min(widthMm, heightMm) - kSmallestPaperMm;
    return std::min({m.Left, m.Top, m.Right, m.Bottom}) >= 0 && m.Left + m.Right <= room && m.Top + m.Bottom <= room;
}

void RequireMarginsFit(const TPrinterMargins& m, double widthMm, double heightMm) {
    if (!MarginsFit(m, widthMm, heightMm))
        throw EPrinter(Format("Margins of %.1f, %.1f, %.1f and %.1f mm do not fit the paper", m.Left, m.Top, m.Right,
                              m.Bottom));
}

// A file name made from the job title: no path separators or control characters.
QString FileNameOf(const AnsiString& title) {
    QString name = ToQString(title).trimmed();
    // The title "Run 3/4" becomes "Run 3_4".
    for (QChar& ch : name)
        if (ch < QChar(0x20) || QStringLiteral("/\\:*?\"<>|").contains(ch)) ch = QLatin1Char('_');
    // An empty title gives "Document", and ".x" gives "Document.x", so the file is never a hidden
    // one.
    if (name.isEmpty() || name.startsWith(QLatin1Char('.'))) name.prepend(QStringLiteral("Document"));
    return name;
}

// "<folder>/<title>.pdf", or with " (n)" added, that does not exist yet.
QString FreePdfPath(const QString& folder, const QString& baseName) {
    QString path = folder + QLatin1Char('/') + baseName + QStringLiteral(".pdf");
    // Counting starts at 2: "Run.pdf" is followed by "Run (2).pdf", then "Run (3).pdf".
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder + QLatin1Char('/') + baseName + QStringLiteral(" (%1).pdf").arg(n);
    return path;
}

// The document's file, handed to the system in chunks of its own. The first write that
// fails is kept (a full disk), so no part of the document can be lost unseen, and the
// file is only good once Settle has seen every byte on the disk.
class DocumentFile final : public QIODevice {
public:
    ~DocumentFile() override {
        if (fd_ >= 0) ::close(fd_);
        // A name still set means that the document was not delivered, so every early exit,
        // exceptions included, removes the file.
        if (!name_.empty()) ::unlink(name_.c_str());
    }

    // A new file at `path` (system spelling), or of a new name where `path` ends in
    // "XXXXXX.pdf". "" or the system's reason.
    std::string Create(const std::string& path, bool newName) {
        std::string name = path;
        // mkstemps replaces the X's in name itself, which is why a copy is passed; 4 is the length
        // of ".pdf", the part after them. The other branch empties an existing file of that name.
        fd_ = newName ? ::mkstemps(name.data(), 4) : ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd_ < 0) return std::strerror(errno);
        // Set only after the file was opened, so a failed Create leaves nothing for the destructor
        // to remove.
        name_ = name;
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        return "";
    }
    const std::string& Name() const { return name_; }
    // The file is delivered (renamed or handed over): it is no longer removed.
    void Keep() { name_.clear(); }

    // Every byte on the disk and the file closed: "" or why not.
    std::string Settle() {
        // Call once, after the PDF writer is gone, since the writer may still add its closing
        // data. The steps run in this order because fsync covers only what was already written,
        // and close can report an error of its own.
        Flush();
        if (failure_.empty() && ::fsync(fd_) != 0) failure_ = std::strerror(errno);
        if (::close(fd_) != 0 && failure_.empty()) failure_ = std::strerror(errno);
        // Keeps the destructor from closing the descriptor again.
        fd_ = -1;
        if (failure_.empty() && written_ == 0) failure_ = "the document is empty";
        return failure_;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        // After the first failure nothing more is written, so the file cannot go on with a gap in
        // it.
        if (!failure_.empty()) return -1;
        const auto bytes = static_cast<std::size_t>(size);
        // Small writes gather until they reach 65536 bytes: 60000 waiting plus 10000 new makes
        // 70000, which is sent at once as a whole.
        if (bytes < kChunk) {
            pending_.append(data, bytes);
            if (pending_.size() >= kChunk) Flush();
        } else {
            // A large block (a picture's data) goes to the system as it is, after what
            // waits before it, instead of being copied into a chunk that grows to hold it.
            Flush();
            Send(data, bytes);
        }
        return failure_.empty() ? size : -1;
    }

private:
    static constexpr std::size_t kChunk = 64 * 1024;

    void Flush() {
        Send(pending_.data(), pending_.size());
        // Cleared even if Send failed; the kept failure_ makes Settle report the loss.
        pending_.clear();
    }

    void Send(const char* data, std::size_t size) {
        for (std::size_t done = 0; failure_.empty() && done < size;) {
            // The system may take only part of the data, so the loop goes on from done: of 70000
            // bytes with 65536 taken, the next call offers 4464. An interrupted call is simply
            // repeated.
            const ssize_t n = ::write(fd_, data + done, size - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                failure_ = n < 0 ? std::strerror(errno) : "the disk took no more";
            } else {
                done += static_cast<std::size_t>(n);
                written_ += n;
            }
        }
    }

    int fd_ = -1;
    std::string name_;
    std::string pending_;  // written, not yet handed to the system
    // The first error's text, "" while all is well; later errors do not replace it.
    std::string failure_;
    // Counts bytes the system took, not those waiting in pending_.
    qint64 written_ = 0;
};

}  // namespace

// Everything that exists only while a document is being made. Destroying it at any point leaves no
// temporary file unless Keep was called.
struct TPrinter::Job {
    std::unique_ptr<DocumentFile> file;  // the document while it is being written
    std::unique_ptr<QPdfWriter> pdf;
    QPainter painter;
    QString finalPath;  // a PDF file's name; "" for a queue's document
    AnsiString queue;   // the queue that gets the document; "" for a PDF file

    ~Job() {
        // The order matters: the painter draws on the writer and the writer writes into the file,
        // so each must finish while the next still exists.
        if (painter.isActive()) painter.end();
        pdf.reset();
        file.reset();  // removes a document that was not delivered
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

// Call only when job_ is empty: the sizes below come from the running job's device otherwise, not
// from the settings.
void TPrinter::AttachIdleCanvas() {
    const int dpi = Resolution();
    canvas_->AttachDevice(nullptr, PageWidth(), PageHeight(), dpi, dpi, true);
}

// During a job the answer comes from the device drawn on, otherwise from the setting; PageWidth
// and PageHeight follow the same rule.
int TPrinter::Resolution() const {
    if (job_) return job_->painter.device()->logicalDpiY();
    return resolution_;
}

int TPrinter::PageWidth() const {
    if (job_) return job_->painter.device()->width();
    // The printable width, without margins: 210 mm paper with 10 mm on each side leaves 190 mm,
    // about 2244 pixels at 300 dpi.
    return LayoutOf(paperWidthMm_, paperHeightMm_, orientation_, margins_).paintRectPixels(resolution_).width();
}

int TPrinter::PageHeight() const {
    if (job_) return job_->painter.device()->height();
    return LayoutOf(paperWidthMm_, paperHeightMm_, orientation_, margins_).paintRectPixels(resolution_).height();
}

void TPrinter::SetResolution(int dpi) {
    RequireIdle("resolution");
    if (dpi < 72 || dpi > 2400) throw EPrinter("Printer resolution " + AnsiString(dpi) + " is outside 72..2400 dpi");
    resolution_ = dpi;
    // The idle canvas holds a copy of the page's measures, so each setter that changes them
    // attaches it again.
    AttachIdleCanvas();
}

void TPrinter::SetOrientation(TPrinterOrientation value) {
    RequireIdle("orientation");
    orientation_ = value;
    AttachIdleCanvas();
}

void TPrinter::SetPaperSize(double widthMm, double heightMm) {
    RequireIdle("paper size");
    const auto fits = [](double side) { return side >= kSmallestPaperMm && side <= kLargestPaperMm; };
    if (!fits(widthMm) || !fits(heightMm))
        throw EPrinter(Format("Paper of %.1f x %.1f mm is outside 10..2000 mm", widthMm, heightMm));
    // The shorter side is stored as the width whatever order the caller used; only the orientation
    // setting turns the page. 297 x 210 is kept as 210 x 297.
    const double width = std::min(widthMm, heightMm), height = std::max(widthMm, heightMm);
    // Margins too large for the new paper fall back to the defaults instead of making the change
    // fail.
    if (!MarginsFit(margins_, width, height)) margins_ = TPrinterMargins{};
    paperWidthMm_ = width;
    paperHeightMm_ = height;
    AttachIdleCanvas();
}

void TPrinter::SetMargins(const TPrinterMargins& m) {
    RequireIdle("margins");
    RequireMarginsFit(m, paperWidthMm_, paperHeightMm_);
    margins_ = m;
    AttachIdleCanvas();
}

std::vector<AnsiString> TPrinter::SystemPrinters() {
    std::vector<AnsiString> names;
    for (const std::string& name : fw::CurrentPrintQueues().Names()) {
        AnsiString held;
        if (fw::FromSystemText(name, held)) names.push_back(held);  // else the program cannot name it
    }
    return names;
}

// An empty name chooses output to a PDF file. Any other must be in the list at this moment,
// spelled exactly as there; BeginDoc does not look again.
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

// The first source that gives a folder wins: the program's setting, the folder of the chosen file,
// the DYNO_PRINT_DIR variable, the user's documents folder, and last the home folder.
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
    // The program's text cannot hold every system name, and a folder it cannot spell is refused
    // here.
    AnsiString held;
    if (!fw::FromSystemText(folder, held)) throw EPrinter(fw::UnusableNameText("The print folder", folder));
    return held;
}

void TPrinter::SetOutputFolder(const AnsiString& folder) { OutputFolderSetting() = folder; }

// Builds the job in a local variable and stores it in job_ only when all has succeeded. If a step
// throws, the local Job removes its file and the printer stays idle.
void TPrinter::BeginDoc() {
    RequireIdle("BeginDoc");
    aborted_ = false;
    waitingNote_ = "";
    auto job = std::make_unique<Job>();
    if (printerName_.IsEmpty()) {
        if (outputFileName_.IsEmpty()) {
            const QString folder = SystemPath(OutputFolder());
            if (!QDir().mkpath(folder)) throw EPrinter("Cannot create the print folder \"" + FromQString(folder) + "\"");
            // A name made from the title avoids existing files, while a name set in
            // outputFileName_ is used as it is and replaces a file already there.
            job->finalPath = FreePdfPath(folder, FileNameOf(title_));
        } else {
            job->finalPath = SystemPath(outputFileName_);
        }
        const QFileInfo target(job->finalPath);
        job->file = std::make_unique<DocumentFile>();
        // The document grows as a hidden file beside its target, "/out/.Run.pdf.part123" for
        // "/out/Run.pdf" in process 123. In the same folder the final rename needs no copying, and
        // the target's name shows only a finished document.
        const std::string why = job->file->Create(
            QFile::encodeName(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                              QStringLiteral(".part%1").arg(::getpid()))
                .toStdString(),
            false);
        if (!why.empty())
            throw EPrinter("Cannot write the document \"" + FromQString(job->finalPath) + "\": " + ShownText(why));
    } else {
        job->queue = printerName_;
        job->file = std::make_unique<DocumentFile>();
        const std::string why =
            job->file->Create(QFile::encodeName(QDir::tempPath() + QStringLiteral("/dyno-print-XXXXXX.pdf")).toStdString(), true);
        if (!why.empty())
            throw EPrinter("Cannot make the document for the printer \"" + printerName_ + "\": " + ShownText(why));
    }
    job->pdf = std::make_unique<QPdfWriter>(job->file.get());
    // Page layout and resolution are set before the painter begins, because beginning starts the
    // first page.
    job->pdf->setPageLayout(LayoutOf(paperWidthMm_, paperHeightMm_, orientation_, margins_));
    job->pdf->setResolution(resolution_);
    job->pdf->setTitle(ToQString(title_));
    job->pdf->setCreator(QStringLiteral("Chassis dynamometer"));
    if (!job->painter.begin(job->pdf.get())) throw EPrinter("Cannot start the document \"" + title_ + "\"");
    const QPaintDevice* device = job->painter.device();
    canvas_->AttachDevice(&job->painter, device->width(), device->height(), device->logicalDpiX(),
                          device->logicalDpiY(), true);
    // The canvas keeps a pointer to the painter, which stays valid: the move hands over the Job
    // without relocating it.
    job_ = std::move(job);
    pageNumber_ = 1;
}

void TPrinter::NewPage() {
    RequirePrinting("NewPage");
    if (!job_->pdf->newPage()) throw EPrinter("Cannot start page " + AnsiString(pageNumber_ + 1));
    ++pageNumber_;
    // Puts the pen position back to the corner, so a line on the new page does not start where the
    // last page ended.
    canvas_->MoveTo(0, 0);
}

void TPrinter::EndDoc() {
    RequirePrinting("EndDoc");
    // Taking the job out first makes the printer idle whatever follows: if writing or delivery
    // throws, a new BeginDoc is possible at once.
    std::unique_ptr<Job> job = std::move(job_);
    // Detaches the canvas from the painter before the painter ends.
    AttachIdleCanvas();
    const bool ended = job->painter.end();
    // Destroying the writer lets it finish its output; only then can Settle judge the whole file.
    job->pdf.reset();
    AnsiString why = ShownText(job->file->Settle());
    if (why.IsEmpty() && !ended) why = "the document could not be completed";
    if (!why.IsEmpty()) {
        // The Job's end removes the unfinished document.
        if (job->queue.IsEmpty()) throw EPrinter("Cannot write the document \"" + FromQString(job->finalPath) + "\": " + why);
        throw EPrinter("Cannot make the document for the printer \"" + job->queue + "\": " + why);
    }
    if (job->queue.IsEmpty()) DeliverToFile(*job);
    else DeliverToQueue(*job);
}

void TPrinter::DeliverToFile(Job& job) {
    const QByteArray to = QFile::encodeName(job.finalPath);
    // The rename puts the document in place in one step and replaces a file of that name. If it
    // fails, the temporary file still has its name and is removed with the Job.
    if (std::rename(job.file->Name().c_str(), to.constData()) != 0)
        throw EPrinter("Cannot write the document \"" + FromQString(job.finalPath) + "\": " + std::strerror(errno));
    job.file->Keep();
    lastDocument_ = FromQString(job.finalPath);
    // A name given for one job is used up only by a successful delivery; after a failure it stays
    // for another try.
    if (outputNameScope_ == kForNextJob) SetOutputFileName("");
}

// Does not call Keep: the queue has the document once Submit returns, so the temporary file goes
// with the Job.
void TPrinter::DeliverToQueue(Job& job) {
    fw::PrintQueues& queues = fw::CurrentPrintQueues();
    const std::string queue = fw::ToSystemText(job.queue);
    const fw::PrintSubmission sent = queues.Submit(queue, job.file->Name(),
                                                   fw::ToSystemText(title_), copies_);
    lastDocument_ = "";
    // Asked after handing over, for both outcomes: its message can explain a refusal, and a paused
    // queue turns success into a waiting note.
    const fw::PrintQueueState state = queues.State(queue);
    const AnsiString said = ShownText(state.message);
    if (!sent.taken) {
        AnsiString message = "The printer \"" + job.queue + "\" did not take the document: " + ShownText(sent.reason);
        // The queue's message is added only if the reason does not already contain it, so the user
        // does not read the same words twice.
        if (!said.IsEmpty() && message.Pos(said) == 0) message += " (" + said + ")";
        throw EPrinter(message);
    }
    if (state.paused) {
        waitingNote_ = "The printer \"" + job.queue + "\" is paused" + (said.IsEmpty() ? AnsiString() : " (" + said + ")") +
                       ": the document waits in its queue and is printed when the printer is started again.";
    }
}

void TPrinter::Abort() {
    RequirePrinting("Abort");
    // Must come before AttachIdleCanvas, which would otherwise take its measures from the job
    // being dropped.
    job_.reset();  // ends the painter and removes the unfinished document
    AttachIdleCanvas();
    aborted_ = true;
}

namespace fw::detail {

QPageLayout PageLayoutOf(const TPrinter& printer) {
    return LayoutOf(printer.PaperWidthMm(), printer.PaperHeightMm(), printer.Orientation(), printer.Margins());
}

void TakePageLayout(TPrinter& printer, const QPageLayout& layout) {
    const QSizeF paper = layout.pageSize().size(QPageSize::Millimeter);
    const QMarginsF m = layout.margins(QPageLayout::Millimeter);
    const TPrinterMargins margins{m.left(), m.top(), m.right(), m.bottom()};
    const double width = std::min(paper.width(), paper.height()), height = std::max(paper.width(), paper.height());
    // Checked before the first setter, so margins that do not fit leave the printer unchanged.
    RequireMarginsFit(margins, width, height);
    printer.SetPaperSize(width, height);
    printer.SetOrientation(layout.orientation() == QPageLayout::Landscape ? poLandscape : poPortrait);
    // Comes last because SetMargins checks against the stored paper, and SetPaperSize may have put
    // the default margins in place.
    printer.SetMargins(margins);
}

}  // namespace fw::detail

// The program's shared printer, built at the first call; callers must not delete it.
TPrinter* Printer() {
    static TPrinter printer;
    return &printer;
}
