#pragma once
// The printer's page as Qt describes it (includes Qt; for the print dialog, not for
// users of the printer): the page of the next jobs, and a page chosen in a dialog
// made the printer's.
#include <QPageLayout>

#include "platform/graphics/Printer.h"

namespace fw::detail {

// Paper, orientation and margins of the printer's next jobs.
QPageLayout PageLayoutOf(const TPrinter& printer);
// Takes paper, orientation and margins of `layout` for the next jobs (EPrinter when
// they do not fit; the printer then keeps its page).
void TakePageLayout(TPrinter& printer, const QPageLayout& layout);

}  // namespace fw::detail
