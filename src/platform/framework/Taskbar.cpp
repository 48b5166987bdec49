// The program's place in the desktop's taskbar: one choice for all its windows, asked
// of each window that exists now; windows shown later take it when they are marked.
#include "platform/framework/DesktopWindows.h"
#include "platform/framework/Screen.h"

namespace {
bool shownInTaskbar = true;
}  // namespace

namespace fw {

void SetShownInTaskbar(bool Shown) {
    shownInTaskbar = Shown;
    for (int i = 0; i < Screen->FormCount(); ++i) detail::PlaceFormInTaskbar(Screen->Forms(i), Shown);
}

bool ShownInTaskbar() { return shownInTaskbar; }

}  // namespace fw
