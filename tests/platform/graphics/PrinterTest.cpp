// Print jobs to PDF: where text and lines land on the page, file naming and safe
// delivery, job order errors.
#include <cmath>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/graphics/GraphicsErrors.h"
#include "platform/graphics/Printer.h"
#include "support/PdfProbe.h"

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

TEST(PrinterSingleton, TheProgramHasOnePrinter) {
    EXPECT_EQ(Printer(), Printer());
    EXPECT_TRUE(Printer()->Canvas()->IsPrinter());
    EXPECT_EQ(Printer()->Canvas()->PixelsPerInchY(), 600);
}

}  // namespace
