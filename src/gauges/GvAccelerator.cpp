/*
 * Binds Alt plus a caption's marked letter to a handler through a QShortcut. Follow picks the host
 * widget and Update replaces the old shortcut; ClickOnAccelerator is a test-and-click step for a
 * handler.
 */
#include "gauges/GvAccelerator.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

#include "gauges/GvUtils.h"
#include "platform/framework/Application.h"
#include "platform/framework/Controls.h"
#include "platform/runtime/Cp1252.h"

namespace gv::detail {

bool ClickOnAccelerator(TControl* Button, char Key) {
    if (!Button->Enabled() || !IsAccel(Key, Button->Caption())) return false;
    // The qualified call runs TControl's Click even where the button's class overrides it.
    Button->TControl::Click();
    return true;
}

Accelerator::~Accelerator() { Clear(); }

void Accelerator::Clear() {
    delete shortcut_;
    shortcut_ = nullptr;
}

void Accelerator::Follow(TControl* Button, std::function<void(char)> OnKey) {
    QWidget* host = nullptr;
    if (auto* windowed = dynamic_cast<TWinControl*>(Button)) host = windowed->Widget();
    else if (Button->Parent()) host = Button->Parent()->Widget();
    Update(host, Button->Caption(), std::move(OnKey));
}

void Accelerator::Update(QWidget* Host, const AnsiString& Caption, std::function<void(char)> OnKey) {
    Clear();
    const char key = AccelChar(Caption);
    // An unusable caption still ends with the old shortcut removed, since Clear ran first.
    if (key == 0 || key == ' ' || !Host) return;
    const QChar letter = QChar(static_cast<char16_t>(Cp1252ToCodePoint(static_cast<unsigned char>(key)))).toUpper();
    shortcut_ = new QShortcut(QKeySequence(QStringLiteral("Alt+") + letter), Host);
    shortcut_->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut_, &QShortcut::activated, [key, OnKey = std::move(OnKey)] {
        // Exceptions must not pass through Qt's signal delivery, so they end here.
        try {
            OnKey(key);
        } catch (...) {
            Application->HandleException(nullptr);
        }
    });
}

}  // namespace gv::detail
