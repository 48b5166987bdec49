// Print jobs: where text and lines land on the page, the page's paper, orientation
// and margins, file naming and safe delivery (also on a full disk), what a print queue
// answers (taken, refused, paused) and that a queue gets the page a file gets, job
// order errors.
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/GraphicsErrors.h"
#include "platform/graphics/Printer.h"
#include "support/FakePrintQueues.h"
#include "support/PdfProbe.h"
#include "support/SmallDisk.h"

namespace {

using pdfprobe::RunTool;
using pdfprobe::Word;

std::vector<Word> WordsOf(const QString& pdf, int page) { return pdfprobe::WordsOf(pdf.toStdString(), page); }

const Word* Find(const std::vector<Word>& words, const std::string& text) {
    for (const Word& w : words)
        if (w.text == text) return &w;
    return nullptr;
}

// A4 in points and the 5 mm margin of the printable area.
constexpr double kPageWidthPt = 595.0;
constexpr double kPageHeightPt = 842.0;
constexpr double kMarginPt = 5.0 / 25.4 * 72.0;

// A picture of 1000 x 1000 pixels of noise: a PDF cannot compress it (megabytes).
void FillWithNoise(TBitmap& picture) {
    picture.SetSize(1000, 1000);
    std::mt19937 random(7);
    for (int y = 0; y < 1000; ++y)
        for (int x = 0; x < 1000; ++x) picture.Canvas()->SetPixels(x, y, static_cast<TColor>(random() & 0xFFFFFF));
}

// The objects a PDF file's cross-reference table lists that do not begin where it says
// (a byte lost or out of order on the way to the disk moves them); "" when all do.
std::string MisplacedObjects(const QByteArray& pdf) {
    const qsizetype table = pdf.lastIndexOf("\nxref\n");
    if (table < 0) return "no cross-reference table";
    const QList<QByteArray> lines = pdf.mid(table + 6).split('\n');
    if (lines.size() < 2) return "a cut cross-reference table";
    const QList<QByteArray> head = lines[0].split(' ');
    const int count = head.size() == 2 ? head[1].toInt() : 0;
    if (count <= 1 || lines.size() < count + 1) return "a cut cross-reference table";
    std::string misplaced;
    for (int object = 1; object < count; ++object) {
        const qsizetype offset = lines[object + 1].left(10).toLongLong();
        if (!pdf.mid(offset).startsWith(QByteArray::number(object) + " 0 obj")) misplaced += " " + std::to_string(object);
    }
    return misplaced;
}

class PrinterJob : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        printer = std::make_unique<TPrinter>();
        printer->SetOutputFileName(AnsiString(folder.filePath("report.pdf").toStdString()));
    }
    QTemporaryDir folder;
    std::unique_ptr<TPrinter> printer;
};

TEST_F(PrinterJob, TextAndLinesLandWhereThePageFractionsPutThem) {
    printer->SetTitle("Power report");
    printer->BeginDoc();
    ASSERT_TRUE(printer->Printing());
    const int W = printer->PageWidth();
    const int H = printer->PageHeight();
    EXPECT_EQ(printer->Resolution(), 600);
    EXPECT_NEAR(W, (kPageWidthPt - 2 * kMarginPt) / 72 * 600, 4);
    EXPECT_NEAR(H, (kPageHeightPt - 2 * kMarginPt) / 72 * 600, 4);
    TCanvas* c = printer->Canvas();
    EXPECT_TRUE(c->IsPrinter());
    c->Font()->SetName("Arial");
    c->Font()->SetSize(12);
    EXPECT_EQ(c->Font()->Height(), -100);
    c->Brush()->SetStyle(bsClear);
    c->TextOut(W / 10, H / 10, "Torque");
    c->TextOut(W * 6 / 10, H / 2, "Speed");
    c->Pen()->SetWidth(5);
    c->MoveTo(W / 10, H * 7 / 10);
    c->LineTo(W * 9 / 10, H * 7 / 10);
    c->MoveTo(W / 2, H * 8 / 10);
    c->LineTo(W / 2, H * 9 / 10);
    printer->NewPage();
    EXPECT_EQ(printer->PageNumber(), 2);
    c->TextOut(W / 4, H / 4, "Second");
    printer->EndDoc();
    EXPECT_FALSE(printer->Printing());

    const QString pdf = folder.filePath("report.pdf");
    ASSERT_EQ(printer->LastDocument(), AnsiString(pdf.toStdString()));
    ASSERT_TRUE(QFile::exists(pdf));
    const std::string info = RunTool("pdfinfo", {pdf});
    const auto pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos);
    EXPECT_EQ(std::stoi(info.substr(pages + 6)), 2);

    const double ptPerPixel = 72.0 / 600.0;
    const auto page1 = WordsOf(pdf, 1);
    const Word* torque = Find(page1, "Torque");
    ASSERT_NE(torque, nullptr);
    EXPECT_NEAR(torque->xMin, kMarginPt + W / 10 * ptPerPixel, 2.0);
    EXPECT_NEAR(torque->yMin, kMarginPt + H / 10 * ptPerPixel, 4.0);  // the top of the 12 pt cell
    EXPECT_NEAR(torque->yMax - torque->yMin, 12 * 1.15, 3.0);
    const Word* speed = Find(page1, "Speed");
    ASSERT_NE(speed, nullptr);
    EXPECT_NEAR(speed->xMin, kMarginPt + W * 6 / 10 * ptPerPixel, 2.0);
    EXPECT_NEAR(speed->yMin, kMarginPt + H / 2 * ptPerPixel, 4.0);
    EXPECT_EQ(Find(page1, "Second"), nullptr);
    const auto page2 = WordsOf(pdf, 2);
    const Word* second = Find(page2, "Second");
    ASSERT_NE(second, nullptr);
    EXPECT_NEAR(second->xMin, kMarginPt + W / 4 * ptPerPixel, 2.0);

    // The lines, from a 50 dpi picture of page 1.
    RunTool("pdftoppm", {"-png", "-r", "50", "-f", "1", "-l", "1", pdf, folder.filePath("page")});
    QImage page(folder.filePath("page-1.png"));
    ASSERT_FALSE(page.isNull());
    const double pxPerPt = 50.0 / 72.0;
    auto dark = [&](double xPt, double yPt) {
        return qGray(page.pixel(static_cast<int>(xPt * pxPerPt), static_cast<int>(yPt * pxPerPt))) < 128;
    };
    auto pagePt = [&](int device) { return kMarginPt + device * ptPerPixel; };
    const double rowPt = pagePt(H * 7 / 10);
    for (double f : {0.12, 0.3, 0.5, 0.7, 0.88}) EXPECT_TRUE(dark(pagePt(static_cast<int>(W * f)), rowPt)) << f;
    EXPECT_FALSE(dark(pagePt(W / 20), rowPt));
    EXPECT_FALSE(dark(pagePt(W * 19 / 20), rowPt));
    EXPECT_FALSE(dark(pagePt(W / 2), pagePt(H * 7 / 10) - 10));
    EXPECT_TRUE(dark(pagePt(W / 2), pagePt(H * 85 / 100)));
    EXPECT_FALSE(dark(pagePt(W / 2) + 10, pagePt(H * 85 / 100)));
}

// The printer's painter is the canvas's alone and is not saved and restored around
// each drawing: a clip, a clipped text box or a moved origin of one drawing must not
// reach the next.
TEST_F(PrinterJob, WhatOneDrawingSetsDoesNotReachTheNext) {
    printer->BeginDoc();
    const int W = printer->PageWidth(), H = printer->PageHeight();
    TCanvas* c = printer->Canvas();
    c->Pen()->SetWidth(12);
    auto line = [&](int row) {
        c->MoveTo(W / 10, row);
        c->LineTo(W * 9 / 10, row);
    };
    c->SetClipRect(TRect(0, 0, W / 2, H));
    line(H / 10);  // its left half only
    c->ResetClipRect();
    line(H * 2 / 10);
    c->Font()->SetSize(12);
    c->TextRect(TRect(W / 10, H * 3 / 10, W / 10 + 40, H * 3 / 10 + 40), W / 10, H * 3 / 10, "Clipped text");
    line(H * 4 / 10);
    c->SetOrigin({0, H / 10});
    line(H * 4 / 10);  // lands at half the page
    c->SetOrigin({0, 0});
    line(H * 6 / 10);
    printer->EndDoc();

    const QString pdf = folder.filePath("report.pdf");
    RunTool("pdftoppm", {"-png", "-r", "50", "-f", "1", "-l", "1", "-singlefile", pdf, folder.filePath("page")});
    const QImage page(folder.filePath("page.png"));
    ASSERT_FALSE(page.isNull());
    auto dark = [&](double xFraction, int row) {
        const double pt = kMarginPt + row * 72.0 / 600.0;
        const double xPt = kMarginPt + W * xFraction * 72.0 / 600.0;
        return qGray(page.pixel(static_cast<int>(xPt * 50 / 72), static_cast<int>(pt * 50 / 72))) < 128;
    };
    EXPECT_TRUE(dark(0.3, H / 10));
    EXPECT_FALSE(dark(0.7, H / 10)) << "outside the clip";
    for (int row : {H * 2 / 10, H * 4 / 10, H * 5 / 10, H * 6 / 10})
        for (double x : {0.15, 0.5, 0.85}) EXPECT_TRUE(dark(x, row)) << "row " << row << " at " << x;
    EXPECT_FALSE(dark(0.5, H * 3 / 10 + 200)) << "the text box's text stays in its box";
}

TEST_F(PrinterJob, JobsOutOfOrderAreRefused) {
    EXPECT_THROW(printer->EndDoc(), EPrinter);
    EXPECT_THROW(printer->NewPage(), EPrinter);
    EXPECT_THROW(printer->Abort(), EPrinter);
    EXPECT_THROW(printer->Canvas()->LineTo(10, 10), Exception);  // nothing to draw on
    printer->BeginDoc();
    EXPECT_THROW(printer->BeginDoc(), EPrinter);
    EXPECT_THROW(printer->SetOrientation(poLandscape), EPrinter);
    printer->EndDoc();
    EXPECT_THROW(printer->SetPrinterName("No such printer here"), EPrinter);
    EXPECT_EQ(printer->PrinterName(), "");
}

TEST_F(PrinterJob, TheOldFileStaysUntilTheNewDocumentIsComplete) {
    const QString path = folder.filePath("report.pdf");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous report");
    }
    printer->BeginDoc();
    printer->Canvas()->TextOut(100, 100, "New");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("previous report"));
    }
    printer->Abort();
    EXPECT_TRUE(printer->Aborted());
    EXPECT_FALSE(printer->Printing());
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("previous report"));
    }
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no leftovers

    printer->BeginDoc();
    printer->Canvas()->TextOut(100, 100, "New");
    printer->EndDoc();
    EXPECT_NE(RunTool("pdftotext", {path, "-"}).find("New"), std::string::npos);
}

// A picture's data far larger than what the document file gathers before handing it to
// the system arrives whole and in its place, between the texts drawn before and after it.
TEST_F(PrinterJob, APictureOfMegabytesArrivesWholeBetweenWhatSurroundsIt) {
    TBitmap noise;
    FillWithNoise(noise);
    printer->BeginDoc();
    printer->Canvas()->TextOut(100, 50, "Before");
    printer->Canvas()->CopyRect(TRect(100, 200, 1100, 1200), noise.Canvas(), TRect(0, 0, 1000, 1000));
    printer->Canvas()->TextOut(100, 1300, "After");
    printer->EndDoc();
    const QString path = folder.filePath("report.pdf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_GT(pdf.size(), 1'000'000) << "the picture's data";
    EXPECT_EQ(MisplacedObjects(pdf), "");
    const std::string text = RunTool("pdftotext", {path, "-"});
    EXPECT_NE(text.find("Before"), std::string::npos) << text;
    EXPECT_NE(text.find("After"), std::string::npos) << text;
}

TEST_F(PrinterJob, AutomaticNamesFollowTheTitleWithoutOverwriting) {
    TPrinter::SetOutputFolder(AnsiString(folder.filePath("prints").toStdString()));
    printer->SetOutputFileName("");
    printer->SetTitle("vandor print");
    for (int i = 0; i < 2; ++i) {
        printer->BeginDoc();
        printer->EndDoc();
    }
    printer->SetTitle("a/b: c");
    printer->BeginDoc();
    printer->EndDoc();
    TPrinter::SetOutputFolder("");
    QStringList names = QDir(folder.filePath("prints")).entryList(QDir::Files);
    names.sort();
    EXPECT_EQ(names, (QStringList{"a_b_ c.pdf", "vandor print (2).pdf", "vandor print.pdf"}));
    EXPECT_EQ(printer->LastDocument(), AnsiString(folder.filePath("prints/a_b_ c.pdf").toStdString()));
}

// The file the print dialog chose holds the job that follows the dialog; a later job
// printed without asking gets a name of its own and leaves that document as it was.
TEST_F(PrinterJob, AFileChosenInTheDialogTakesOneJobOnly) {
    TPrinter::SetOutputFolder(AnsiString(folder.filePath("prints").toStdString()));
    const QString chosen = folder.filePath("analog.pdf");
    printer->SetOutputFileName(AnsiString(chosen.toStdString()), TPrinter::kForNextJob);
    printer->SetTitle("analog");
    printer->BeginDoc();
    printer->Canvas()->TextOut(100, 100, "Chosen");
    printer->Abort();  // an aborted job leaves the choice for the next try
    printer->BeginDoc();
    printer->Canvas()->TextOut(100, 100, "Chosen");
    printer->EndDoc();
    EXPECT_EQ(printer->LastDocument(), AnsiString(chosen.toStdString()));

    printer->SetTitle("vandor hpprint");
    printer->BeginDoc();
    printer->Canvas()->TextOut(100, 100, "Table");
    printer->EndDoc();
    TPrinter::SetOutputFolder("");
    EXPECT_NE(RunTool("pdftotext", {chosen, "-"}).find("Chosen"), std::string::npos);
    EXPECT_EQ(printer->LastDocument(), AnsiString(folder.filePath("prints/vandor hpprint.pdf").toStdString()));
    EXPECT_EQ(printer->OutputFileName(), "");
}

// A job without a file of its own (the numerical table's, printed without a dialog)
// goes where the operator last chose to print: into the chosen file's folder, under a
// name of its own, not into the documents folder; forgetting the choice sends it back.
TEST_F(PrinterJob, LaterJobsGoIntoTheFolderOfTheChosenFile) {
    const QByteArray old = qgetenv("DYNO_PRINT_DIR");
    qputenv("DYNO_PRINT_DIR", QFile::encodeName(folder.filePath("documents")));
    ASSERT_TRUE(QDir(folder.path()).mkpath("chosen"));
    const QString chosen = folder.filePath("chosen/report.pdf");
    printer->SetOutputFileName(AnsiString(chosen.toStdString()), TPrinter::kForNextJob);
    printer->SetTitle("vandor print");
    printer->BeginDoc();
    printer->Canvas()->TextOut(100, 100, "Report");
    printer->EndDoc();
    printer->SetTitle("vandor hpprint");
    for (const char* expected : {"chosen/vandor hpprint.pdf", "chosen/vandor hpprint (2).pdf"}) {
        printer->BeginDoc();
        printer->Canvas()->TextOut(100, 100, "Table");
        printer->EndDoc();
        EXPECT_EQ(printer->LastDocument(), AnsiString(folder.filePath(expected).toStdString()));
    }
    EXPECT_NE(RunTool("pdftotext", {chosen, "-"}).find("Report"), std::string::npos) << "the chosen file is kept";
    EXPECT_EQ(printer->ChosenFile(), AnsiString(chosen.toStdString())) << "for the dialog to offer again";

    printer->SetOutputFileName("", TPrinter::kForNextJob);
    EXPECT_EQ(printer->ChosenFile(), "");
    printer->BeginDoc();
    printer->EndDoc();
    EXPECT_EQ(printer->LastDocument(), AnsiString(folder.filePath("documents/vandor hpprint.pdf").toStdString()));
    if (old.isNull()) qunsetenv("DYNO_PRINT_DIR");
    else qputenv("DYNO_PRINT_DIR", old);
}

// The print folder of the environment is the system's text: a folder with an umlaut
// gets the documents, one the program's text cannot hold is refused by name.
TEST_F(PrinterJob, ThePrintFolderOfTheEnvironmentCrossesByTheRule) {
    const QByteArray old = qgetenv("DYNO_PRINT_DIR");
    qputenv("DYNO_PRINT_DIR", QFile::encodeName(folder.filePath(QString::fromUtf8("Ber\xC3\xA4" "ge"))));
    EXPECT_EQ(printer->OutputFolder(), AnsiString(folder.path().toStdString()) + "/Ber\xE4ge");
    printer->SetOutputFileName("");
    printer->SetTitle("run");
    printer->BeginDoc();
    printer->EndDoc();
    EXPECT_TRUE(QFile::exists(folder.filePath(QString::fromUtf8("Ber\xC3\xA4" "ge/run.pdf"))));
    EXPECT_EQ(printer->LastDocument(), AnsiString(folder.path().toStdString()) + "/Ber\xE4ge/run.pdf");

    qputenv("DYNO_PRINT_DIR", QFile::encodeName(folder.filePath(QString::fromUtf8("\xE6\x97\xA5"))));
    try {
        printer->BeginDoc();
        ADD_FAILURE() << "no exception";
    } catch (const EPrinter& error) {
        EXPECT_NE(error.Message.Pos("The print folder"), 0) << error.Message;
        EXPECT_NE(error.Message.Pos("U+65E5"), 0) << error.Message;
    }
    EXPECT_FALSE(printer->Printing());
    EXPECT_FALSE(QDir(folder.filePath("?")).exists());
    if (old.isNull()) qunsetenv("DYNO_PRINT_DIR");
    else qputenv("DYNO_PRINT_DIR", old);
}

TEST_F(PrinterJob, AnOutputThatCannotBeWrittenIsReported) {
    printer->SetOutputFileName(AnsiString(folder.filePath("missing/folder/report.pdf").toStdString()));
    EXPECT_THROW(printer->BeginDoc(), EPrinter);
    EXPECT_FALSE(printer->Printing());
}

// The paper, orientation and margins of a job are the document's: A4 landscape with
// 20 mm margins puts the printable area's corner 20 mm in and turns the page.
TEST_F(PrinterJob, PaperOrientationAndMarginsShapeThePage) {
    printer->SetOrientation(poLandscape);
    printer->SetMargins({20, 20, 20, 20});
    const double mm = 600 / 25.4;
    EXPECT_NEAR(printer->PageWidth(), (297 - 40) * mm, 10);  // margins in whole points
    EXPECT_NEAR(printer->PageHeight(), (210 - 40) * mm, 10);
    printer->BeginDoc();
    printer->Canvas()->Font()->SetSize(12);
    printer->Canvas()->TextOut(0, 0, "Corner");
    printer->EndDoc();
    const QString pdf = folder.filePath("report.pdf");
    EXPECT_NE(RunTool("pdfinfo", {pdf}).find("842 x 595"), std::string::npos) << RunTool("pdfinfo", {pdf});
    const auto words = WordsOf(pdf, 1);
    const Word* corner = Find(words, "Corner");
    ASSERT_NE(corner, nullptr);
    EXPECT_NEAR(corner->xMin, 20 / 25.4 * 72, 1.5);
    EXPECT_NEAR(corner->yMin, 20 / 25.4 * 72, 3.0);

    EXPECT_THROW(printer->SetMargins({150, 5, 150, 5}), EPrinter);
    EXPECT_THROW(printer->SetMargins({-1, 5, 5, 5}), EPrinter);
    EXPECT_THROW(printer->SetPaperSize(5, 297), EPrinter);
    EXPECT_EQ(printer->Margins(), (TPrinterMargins{20, 20, 20, 20})) << "a refused page leaves the page as it was";
}

// Print queues of the test's own in place of the system's, and a temporary folder
// of its own for the documents made for them.
class PrinterQueues : public PrinterJob {
protected:
    void SetUp() override {
        PrinterJob::SetUp();
        ASSERT_TRUE(QDir(folder.path()).mkpath("tmp"));
        oldTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(folder.filePath("tmp")));
        queues = std::make_unique<testing_support::FakePrintQueues>(folder.filePath("taken").toStdString());
        queues->Add("Office");
    }
    void TearDown() override {
        Printer()->SetPrinterName("");
        printer.reset();  // before the queues go
        queues.reset();
        if (oldTemp.isNull()) qunsetenv("TMPDIR");
        else qputenv("TMPDIR", oldTemp);
    }
    QStringList LeftInTemp() const { return QDir(folder.filePath("tmp")).entryList(QDir::Files | QDir::Hidden); }

    QByteArray oldTemp;
    std::unique_ptr<testing_support::FakePrintQueues> queues;
};

// What each answer of a queue tells the operator: a document taken goes to the queue
// once with its copies; a queue not accepting jobs or with a full spool refuses it,
// and the printer says so with the queue's reason; a paused queue holds the job, and
// the printer says that it waits. No document is left in the temporary folder.
TEST_F(PrinterQueues, EachAnswerOfTheQueueIsToldAsItIs) {
    const struct {
        const char* what;
        bool accepting, paused;
        const char* spoolFull;
        const char* queueSays;
        std::vector<std::string> error;  // in the EPrinter's message; none: taken
        std::vector<std::string> note;   // in WaitingNote
    } cases[] = {
        {"idle", true, false, "", "", {}, {}},
        {"not accepting", false, false, "", "Out of paper, refill tray 2",
         {"The printer \"Office\" did not take the document", "Destination \"Office\" is not accepting jobs.",
          "Out of paper, refill tray 2"},
         {}},
        {"spool full", true, false, "Too many active jobs.", "",
         {"The printer \"Office\" did not take the document: Too many active jobs."}, {}},
        {"paused", true, true, "", "Service visit", {}, {"\"Office\" is paused (Service visit)", "waits in its queue"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::FakePrintQueues::Queue& office = (*queues)["Office"];
        office.state.accepting = c.accepting;
        office.state.paused = c.paused;
        office.state.message = c.queueSays;
        office.spoolFull = c.spoolFull;
        office.jobs.clear();
        printer->SetPrinterName("Office");
        printer->SetCopies(2);
        printer->BeginDoc();
        printer->Canvas()->TextOut(100, 100, "Hello");
        std::string error;
        try {
            printer->EndDoc();
        } catch (const EPrinter& e) {
            error = e.Message.str();
        }
        EXPECT_FALSE(printer->Printing());
        EXPECT_EQ(printer->LastDocument(), "");
        EXPECT_TRUE(LeftInTemp().isEmpty()) << LeftInTemp().join(", ").toStdString();
        for (const std::string& part : c.error) EXPECT_NE(error.find(part), std::string::npos) << error;
        for (const std::string& part : c.note)
            EXPECT_NE(printer->WaitingNote().str().find(part), std::string::npos) << printer->WaitingNote();
        if (c.note.empty()) {
            EXPECT_EQ(printer->WaitingNote(), "");
        }
        if (!c.error.empty()) {
            EXPECT_TRUE(office.jobs.empty());
            continue;
        }
        EXPECT_TRUE(error.empty()) << error;
        ASSERT_EQ(office.jobs.size(), 1u);
        EXPECT_EQ(office.copies[0], 2);
        EXPECT_NE(RunTool("pdftotext", {QString::fromStdString(office.jobs[0]), "-"}).find("Hello"), std::string::npos);
    }
}

// A picture copied one image pixel per device pixel and a 5 pixel line come out the
// same on paper and in a file: the queue gets the very page the file holds, the
// 1600 pixel wide header 1600/600 inch wide on both.
TEST_F(PrinterQueues, AQueueGetsThePageAFileGets) {
    TBitmap header;
    header.SetSize(1600, 450);
    header.Canvas()->Brush()->SetColor(clBlue);
    header.Canvas()->FillRect(TRect(0, 0, 1600, 450));
    auto draw = [&] {
        TCanvas* c = printer->Canvas();
        const int W = printer->PageWidth();
        c->CopyRect(TRect(W / 2 - 800, 50, W / 2 + 800, 500), header.Canvas(), TRect(0, 0, 1600, 450));
        c->Pen()->SetWidth(5);
        c->MoveTo(W / 10, 2000);
        c->LineTo(W * 9 / 10, 2000);
    };
    printer->BeginDoc();
    draw();
    printer->EndDoc();
    printer->SetPrinterName("Office");
    printer->BeginDoc();
    draw();
    printer->EndDoc();
    ASSERT_EQ((*queues)["Office"].jobs.size(), 1u);

    const auto page = [&](const QString& pdf, const QString& stem) {
        RunTool("pdftoppm", {"-png", "-r", "100", "-f", "1", "-l", "1", "-singlefile", pdf, folder.filePath(stem)});
        return QImage(folder.filePath(stem + ".png"));
    };
    const QImage file = page(folder.filePath("report.pdf"), "file");
    const QImage paper = page(QString::fromStdString((*queues)["Office"].jobs[0]), "paper");
    ASSERT_FALSE(file.isNull());
    ASSERT_EQ(file.size(), paper.size());
    EXPECT_TRUE(file == paper) << "the page on paper differs from the file's";
    int blue = 0;
    const int row = static_cast<int>(pdfprobe::Pt(275) * 100 / 72);
    for (int x = 0; x < paper.width(); ++x) blue += qBlue(paper.pixel(x, row)) > 200 && qRed(paper.pixel(x, row)) < 60;
    EXPECT_NEAR(blue, 1600.0 / 600 * 100, 2) << "the header's width on paper";
}

// A job whose page holds a picture of noise, which a PDF cannot compress (the document
// takes megabytes): the printer's message when it fails.
std::string NoisyJobFailure(TPrinter& printer) {
    TBitmap noise;
    FillWithNoise(noise);
    printer.BeginDoc();
    printer.Canvas()->CopyRect(TRect(100, 100, 1100, 1100), noise.Canvas(), TRect(0, 0, 1000, 1000));
    try {
        printer.EndDoc();
    } catch (const EPrinter& e) {
        return e.Message.str();
    }
    return "(delivered)";
}

// A document that does not fit on the disk is not delivered: a file keeps its old
// contents and no part of the new one is left; a queue gets nothing. Each says why.
TEST_F(PrinterQueues, ADocumentTheDiskCannotHoldIsNotDelivered) {
    testing_support::SmallDisk disk(folder.filePath("small").toStdString(), "64k");
    if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a small file system here (it needs root): " << disk.Why();
    const QString old = folder.filePath("small/report.pdf");
    {
        QFile file(old);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("previous report");
    }
    printer->SetOutputFileName(AnsiString(old.toStdString()));
    const std::string toFile = NoisyJobFailure(*printer);
    EXPECT_NE(toFile.find("Cannot write the document \"" + old.toStdString() + "\": No space left on device"),
              std::string::npos)
        << toFile;
    EXPECT_EQ(QDir(folder.filePath("small")).entryList(QDir::Files | QDir::Hidden), QStringList{"report.pdf"});
    QFile kept(old);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("previous report"));
    EXPECT_EQ(printer->LastDocument(), "");

    qputenv("TMPDIR", QFile::encodeName(folder.filePath("small")));
    printer->SetPrinterName("Office");
    const std::string toQueue = NoisyJobFailure(*printer);
    EXPECT_NE(toQueue.find("Cannot make the document for the printer \"Office\": No space left on device"),
              std::string::npos)
        << toQueue;
    EXPECT_TRUE((*queues)["Office"].jobs.empty());
    EXPECT_EQ(QDir(folder.filePath("small")).entryList(QDir::Files | QDir::Hidden), QStringList{"report.pdf"});
}

TEST(PrinterSingleton, TheProgramHasOnePrinter) {
    EXPECT_EQ(Printer(), Printer());
    EXPECT_TRUE(Printer()->Canvas()->IsPrinter());
    EXPECT_EQ(Printer()->Canvas()->PixelsPerInchY(), 600);
}

}  // namespace
