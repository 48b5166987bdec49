// The print dialog: Qt's print dialog over a QPrinter, or the queued answer in tests.
// The choice becomes the program printer's target (a print queue of the system, or PDF
// files), and the page chosen in the dialog's properties (paper, orientation,
// margins) the page of its jobs.
#include "platform/framework/PrintDialog.h"

#include <QFile>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/framework/ModalAnswers.h"
#include "platform/framework/ModalLayer.h"
#include "platform/framework/QtBridge.h"
#include "platform/graphics/Printer.h"
#include "platform/graphics/PrinterPage.h"
#include "platform/runtime/Streams.h"

using namespace fw::detail;

namespace {

// What the dialog offers: the printer chosen last, or the PDF file chosen last ("PDF"
// before any).
AnsiString OfferedTarget(const TPrinter& printer) {
    if (!printer.PrinterName().IsEmpty()) return printer.PrinterName();
    return printer.ChosenFile().IsEmpty() ? AnsiString("PDF") : printer.ChosenFile();
}

// The choice of a file: the printer prints it to that PDF file (the next job only).
void PrintToFile(TPrinter& printer, const AnsiString& file) {
    printer.SetPrinterName(AnsiString());
    printer.SetOutputFileName(file, TPrinter::kForNextJob);
}

}  // namespace

bool TPrintDialog::Execute() {
    TPrinter* printer = Printer();
    const AnsiString caption = Title().IsEmpty() ? AnsiString("Print") : Title();
    const BoxTicket ticket = AskBox(fw::BoxKind::PrintDialog, caption, OfferedTarget(*printer));
    bool ok;
    if (ticket.answer) {
        if (ticket.answer->Action) ticket.answer->Action(this);
        ok = ticket.answer->Result != 0;
        if (ok && ticket.answer->Result == fw::kPrintToFileResult) PrintToFile(*printer, ticket.answer->Value);
        else if (ok) printer->SetPrinterName(ticket.answer->Value);
    } else {
        QPrinter device(QPrinter::HighResolution);
        if (!printer->PrinterName().IsEmpty()) {
            device.setPrinterName(QText(printer->PrinterName()));
        } else if (!printer->ChosenFile().IsEmpty()) {  // the file chosen last is offered again
            device.setOutputFormat(QPrinter::PdfFormat);
            device.setOutputFileName(QFile::decodeName(QByteArray::fromStdString(fw::SystemFileName(printer->ChosenFile()))));
        }
        device.setCopyCount(copies_);
        device.setPageLayout(PageLayoutOf(*printer));
        // What the device holds before the user changes anything: a printer whose paper
        // cannot take the program's page offers its nearest.
        const QPageLayout offered = device.pageLayout();
        QPrintDialog dialog(&device, DialogParent());
        dialog.setWindowTitle(QText(caption));
        PrepareDialog(&dialog);
        if (OnShow) OnShow(this);
        ok = dialog.exec() == QDialog::Accepted;
        if (OnClose) OnClose(this);
        if (ok) {
            const bool toFile = device.outputFormat() == QPrinter::PdfFormat;
            AnsiString name;
            ok = toFile ? HeldName(device.outputFileName(), "The file", caption, name)
                        : HeldName(device.printerName(), "The printer", caption, name);
            if (ok) {
                copies_ = device.copyCount();
                if (toFile) PrintToFile(*printer, name);
                else printer->SetPrinterName(name);
                if (!device.pageLayout().isEquivalentTo(offered)) TakePageLayout(*printer, device.pageLayout());
            }
        }
    }
    if (ok) printer->SetCopies(copies_);
    Answered(ticket, ok ? 1 : 0);
    return ok;
}
