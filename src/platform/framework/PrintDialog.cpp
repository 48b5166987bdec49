// The print dialog: Qt's print dialog over a QPrinter, or the queued answer in tests.
// The choice becomes the program printer's target: a system printer, or PDF files.
#include "platform/framework/PrintDialog.h"

#include <QPrintDialog>
#include <QPrinter>

#include "platform/framework/ModalLayer.h"
#include "platform/framework/QtBridge.h"
#include "platform/graphics/Printer.h"

using namespace fw::detail;

bool TPrintDialog::Execute() {
    TPrinter* printer = Printer();
    const AnsiString caption = Title().IsEmpty() ? AnsiString("Print") : Title();
    const AnsiString target = printer->PrinterName().IsEmpty() ? AnsiString("PDF") : printer->PrinterName();
    const BoxTicket ticket = AskBox(fw::BoxKind::PrintDialog, caption, target);
    bool ok;
    if (ticket.answer) {
        if (ticket.answer->Action) ticket.answer->Action(this);
        ok = ticket.answer->Result != 0;
        if (ok) printer->SetPrinterName(ticket.answer->Value);
    } else {
        QPrinter device(QPrinter::HighResolution);
        if (!printer->PrinterName().IsEmpty()) device.setPrinterName(QText(printer->PrinterName()));
        device.setCopyCount(copies_);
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
                printer->SetPrinterName(toFile ? AnsiString() : name);
                if (toFile) printer->SetOutputFileName(name, TPrinter::kForNextJob);
            }
        }
    }
    if (ok) printer->SetCopies(copies_);
    Answered(ticket, ok ? 1 : 0);
    return ok;
}
