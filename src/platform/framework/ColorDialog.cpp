// The colour dialog: Qt's colour dialog, or the queued answer in tests.
#include "platform/framework/ColorDialog.h"

#include <QColorDialog>

#include "platform/framework/ModalLayer.h"
#include "platform/framework/QtBridge.h"

using namespace fw::detail;

// Asks the modal layer first and shows Qt's dialog only when no answer is queued. Both paths store
// a confirmed colour in color_ and report to Answered, but OnShow and OnClose run only around the
// Qt dialog.
bool TColorDialog::Execute() {
    const AnsiString caption = Title().IsEmpty() ? AnsiString("Color") : Title();
    const BoxTicket ticket = AskBox(fw::BoxKind::ColorDialog, caption, ColorToString(color_));
    bool ok;
    if (ticket.answer) {
        if (ticket.answer->Action) ticket.answer->Action(this);
        ok = ticket.answer->Result != 0;
        if (ok && !ticket.answer->Value.IsEmpty()) color_ = StringToColor(ticket.answer->Value);
    } else {
        if (OnShow) OnShow(this);
        const QColor chosen =
            QColorDialog::getColor(QColor::fromRgb(PixelOfColor(color_)), DialogParent(), QText(caption),
                                   QColorDialog::DontUseNativeDialog);
        if (OnClose) OnClose(this);
        // getColor returns an invalid QColor when the user cancels; color_ then keeps its earlier
        // value.
        ok = chosen.isValid();
        if (ok) color_ = static_cast<TColor>(RGB(chosen.red(), chosen.green(), chosen.blue()));
    }
    Answered(ticket, ok ? 1 : 0);
    return ok;
}
