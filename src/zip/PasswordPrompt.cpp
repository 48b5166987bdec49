// The password question of the zip component. Until the framework has its edit and
// label controls (for the password form with OK, Cancel, Cancel all and Abort), the
// framework's input box asks: OK gives the typed text, Cancel or the close box gives
// mrCancel.
#include "platform/framework/Dialogs.h"
#include "platform/framework/Forms.h"
#include "zip/ZipUi.h"

namespace zip::detail {

int RunPasswordDialog(TComponent* /*owner*/, const AnsiString& caption, const AnsiString& prompt,
                      Set<TPasswordButton> /*buttons*/, AnsiString& text) {
    AnsiString value;
    if (!InputQuery(caption, prompt, value)) {
        text = AnsiString();
        return mrCancel;
    }
    text = value;
    return mrOk;
}

}  // namespace zip::detail
