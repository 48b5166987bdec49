/*
 * Sounds a warning through one shared handler slot, made on first use and falling back to the
 * system beep.
 */
#include "utilities/Beep.h"

#include <QApplication>

namespace ux {

namespace {

std::function<void()>& Handler() {
    static std::function<void()> handler;
    return handler;
}

}  // namespace

void MessageBeep() {
    if (Handler()) Handler()();
    else QApplication::beep();
}

void SetBeepHandler(std::function<void()> handler) { Handler() = std::move(handler); }

}  // namespace ux
