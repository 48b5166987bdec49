#pragma once
// The caption accelerator of the family's buttons: Alt + the letter after "&" in the
// caption, taken while the window holding the button is active, calls the button's
// dialog-character handler with that letter.
#include <functional>

#include "platform/runtime/AnsiString.h"

class QShortcut;
class TControl;
class QWidget;

namespace gv::detail {

// The dialog-character rule of the buttons: an enabled button whose caption marks Key
// as its accelerator fires OnClick; true when the key was taken.
bool ClickOnAccelerator(TControl* Button, char Key);

class Accelerator {
public:
    Accelerator() = default;
    Accelerator(const Accelerator&) = delete;
    Accelerator& operator=(const Accelerator&) = delete;
    ~Accelerator();

    // Replaces the shortcut by one for Caption on Host (none without a letter or host).
    void Update(QWidget* Host, const AnsiString& Caption, std::function<void(char)> OnKey);
    // Update for the button's caption, on the button's own window or, for a button
    // without one, on its parent's.
    void Follow(TControl* Button, std::function<void(char)> OnKey);
    void Clear();

private:
    QShortcut* shortcut_ = nullptr;
};

}  // namespace gv::detail
