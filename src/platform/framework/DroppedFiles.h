#pragma once
// Files dropped onto a window from a file manager or the desktop (the window is
// registered for them, as DragAcceptFiles does). The handler gets the local paths
// of one drop in the order they came; drops of other things (text, remote places)
// are left to the window's own handling.
#include <functional>
#include <vector>

#include "platform/runtime/AnsiString.h"

class TWinControl;

namespace fw {

using DroppedFilesHandler = std::function<void(const std::vector<AnsiString>& Names)>;

// Registers the control's window (and the widgets inside it) for dropped files; an
// empty handler withdraws the registration.
void AcceptDroppedFiles(TWinControl* Control, DroppedFilesHandler Handler);
bool AcceptsDroppedFiles(const TWinControl* Control);

}  // namespace fw
