#pragma once
// TPrinter: print jobs on the same canvas code as the screen.
//
// Every job is drawn into one PDF document (A4 by default, 600 dots per inch, 5 mm
// margins; the print dialog's page properties change paper, orientation and margins),
// so a page comes out the same on paper and in a file. Where the document goes:
// - a PDF file: the file named by SetOutputFileName, or else "<Title>.pdf" in the
//   output folder (the folder set with SetOutputFolder, else the folder of the file
//   last chosen in a print dialog, else the environment variable DYNO_PRINT_DIR, else
//   the user's documents folder), with " (2)", " (3)", ... added when such a file
//   exists. The file is written beside its final name, checked to be wholly on the
//   disk and renamed into place at EndDoc, so an aborted or failed job (a full disk)
//   leaves no half-written file and the old one as it was;
// - a print queue of the system (SetPrinterName, the print dialog's choice; an empty
//   name returns to PDF files): at EndDoc the document is handed to the queue. A
//   queue that refuses it (not accepting jobs, a full spool) is an EPrinter with the
//   queue's reason; a paused queue takes it and holds it, which WaitingNote says.
//
// Page sizes and the canvas are in device pixels of the printable area; the canvas
// font keeps its point size (Size) at the device's resolution. One painter lives from
// BeginDoc to EndDoc.
#include <memory>
#include <vector>

#include "platform/graphics/Canvas.h"

enum TPrinterOrientation { poPortrait, poLandscape };

// Margins of the printable area in millimetres.
struct TPrinterMargins {
    double Left = 5, Top = 5, Right = 5, Bottom = 5;
    bool operator==(const TPrinterMargins&) const = default;
};

class TPrinter : public TObject {
public:
    TPrinter();
    ~TPrinter() override;

    const AnsiString& Title() const { return title_; }
    void SetTitle(const AnsiString& value) { title_ = value; }

    // Starts a job (EPrinter when one is running or the output cannot be opened).
    void BeginDoc();
    // Finishes the job and delivers the document (EPrinter when not printing or when
    // the document cannot be written).
    void EndDoc();
    // A job handed to a paused queue: what to tell the operator (the job waits there);
    // "" after any other job.
    const AnsiString& WaitingNote() const { return waitingNote_; }
    // Ends the job and throws the document away.
    void Abort();
    // Starts a new page (EPrinter when not printing).
    void NewPage();
    bool Printing() const { return job_ != nullptr; }
    bool Aborted() const { return aborted_; }
    // The page being printed, from 1.
    int PageNumber() const { return pageNumber_; }

    // Printable area of a page in device pixels.
    int PageWidth() const;
    int PageHeight() const;
    // Device resolution in dots per inch.
    int Resolution() const;
    // Resolution of the document (72..2400; not while printing).
    void SetResolution(int dpi);
    // Paper of the next jobs in millimetres, given upright (A4, 210 x 297, by default;
    // each side 10..2000 mm; not while printing).
    double PaperWidthMm() const { return paperWidthMm_; }
    double PaperHeightMm() const { return paperHeightMm_; }
    void SetPaperSize(double widthMm, double heightMm);
    // Margins of the next jobs (each 0 or more, leaving at least 10 mm of paper each
    // way; not while printing).
    const TPrinterMargins& Margins() const { return margins_; }
    void SetMargins(const TPrinterMargins& margins);
    TPrinterOrientation Orientation() const { return orientation_; }
    // Not while printing.
    void SetOrientation(TPrinterOrientation value);
    int Copies() const { return copies_; }
    void SetCopies(int value) { copies_ = value < 1 ? 1 : value; }

    TCanvas* Canvas() const { return canvas_.get(); }

    // --- Where the document goes.
    // A print queue of the system, or "" for PDF files. EPrinter for an unknown queue.
    const AnsiString& PrinterName() const { return printerName_; }
    void SetPrinterName(const AnsiString& name);
    // The print queues of the system whose names the program's text can hold.
    static std::vector<AnsiString> SystemPrinters();
    // The PDF file of the next jobs; "" names them after the title in OutputFolder.
    // A name given kForNextJob (a print dialog's choice) is dropped once a job has
    // been written to it, so a later job printed without a dialog never overwrites
    // that document; it stays the chosen file (ChosenFile), and the later jobs go into
    // its folder under names of their own. kForNextJob with "" forgets the choice.
    enum OutputNameScope { kForEveryJob, kForNextJob };
    const AnsiString& OutputFileName() const { return outputFileName_; }
    void SetOutputFileName(const AnsiString& path, OutputNameScope scope = kForEveryJob) {
        outputFileName_ = path;
        outputNameScope_ = scope;
        if (scope == kForNextJob) chosenFile_ = path;
    }
    // The PDF file last chosen in a print dialog ("" when none is): the dialog offers
    // it again.
    const AnsiString& ChosenFile() const { return chosenFile_; }
    // EPrinter when the folder's name cannot be held in the program's text.
    AnsiString OutputFolder() const;
    static void SetOutputFolder(const AnsiString& folder);
    // The PDF file the last finished job wrote ("" after a job to a printer).
    const AnsiString& LastDocument() const { return lastDocument_; }

private:
    struct Job;
    void RequirePrinting(const char* what) const;
    void RequireIdle(const char* what) const;
    void AttachIdleCanvas();
    void DeliverToFile(Job& job);
    void DeliverToQueue(Job& job);

    AnsiString title_;
    AnsiString printerName_;
    AnsiString outputFileName_;
    OutputNameScope outputNameScope_ = kForEveryJob;
    AnsiString chosenFile_;
    AnsiString lastDocument_;
    AnsiString waitingNote_;
    TPrinterOrientation orientation_ = poPortrait;
    double paperWidthMm_ = 210, paperHeightMm_ = 297;
    TPrinterMargins margins_;
    int resolution_ = 600;
    int copies_ = 1;
    int pageNumber_ = 0;
    bool aborted_ = false;
    std::unique_ptr<TCanvas> canvas_;
    std::unique_ptr<Job> job_;
};

// The program's printer.
TPrinter* Printer();
