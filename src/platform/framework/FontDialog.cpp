// The font dialog: Qt's font dialog, or the queued answer in tests.
#include "platform/framework/FontDialog.h"

#include <QFontDialog>

#include "platform/framework/ModalLayer.h"
#include "platform/framework/QtBridge.h"
#include "platform/graphics/Font.h"

using namespace fw::detail;

TFontDialog::TFontDialog(TComponent* AOwner) : TCommonDialog(AOwner), font_(std::make_unique<TFont>()) {}

// Defined here, where TFont is complete; the header only declares it.
TFontDialog::~TFontDialog() = default;

// The value is copied into the dialog's own font, so the caller keeps its object and the pointer
// from Font() stays the same. Null is ignored.
void TFontDialog::SetFont(TFont* value) {
    if (value) font_->Assign(value);
}

bool TFontDialog::Execute() {
    const AnsiString caption = Title().IsEmpty() ? AnsiString("Font") : Title();
    const BoxTicket ticket =
        AskBox(fw::BoxKind::FontDialog, caption, font_->Name() + ", " + AnsiString(font_->Size()));
    bool ok;
    if (ticket.answer) {
        // No font is read from the answer itself; a script changes the font through this action.
        if (ticket.answer->Action) ticket.answer->Action(this);
        ok = ticket.answer->Result != 0;
    } else {
        QFont initial(QText(FontFamilyFor(font_->Name())));
        // Qt accepts only point sizes above zero, so a size of 0 or less starts the dialog at 1.
        initial.setPointSize(std::max(1, font_->Size()));
        initial.setBold(font_->Style().Contains(fsBold));
        initial.setItalic(font_->Style().Contains(fsItalic));
        initial.setUnderline(font_->Style().Contains(fsUnderline));
        initial.setStrikeOut(font_->Style().Contains(fsStrikeOut));
        QFontDialog dialog(initial, DialogParent());
        dialog.setWindowTitle(QText(caption));
        dialog.setOption(QFontDialog::DontUseNativeDialog);
        PrepareDialog(&dialog);
        if (options_.Contains(fdFixedPitchOnly)) dialog.setOption(QFontDialog::MonospacedFonts);
        // Both options lead to the same Qt filter.
        if (options_.Contains(fdScalableOnly) || options_.Contains(fdTrueTypeOnly))
            dialog.setOption(QFontDialog::ScalableFonts);
        if (OnShow) OnShow(this);
        ok = dialog.exec() == QDialog::Accepted;
        if (OnClose) OnClose(this);
        // After a cancel font_ keeps its former values.
        if (ok) {
            const QFont chosen = dialog.selectedFont();
            font_->SetName(AnsiText(chosen.family()));
            // Qt returns -1 as the point size of a font measured in pixels; the old size is kept
            // then.
            font_->SetSize(chosen.pointSize() > 0 ? chosen.pointSize() : font_->Size());
            // Built up from an empty set, so a style the user switched off disappears.
            TFontStyles style;
            if (chosen.bold()) style << fsBold;
            if (chosen.italic()) style << fsItalic;
            if (chosen.underline()) style << fsUnderline;
            if (chosen.strikeOut()) style << fsStrikeOut;
            font_->SetStyle(style);
        }
    }
    Answered(ticket, ok ? 1 : 0);
    return ok;
}
