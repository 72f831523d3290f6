#pragma once

#include "common/ApplicationState.h"

namespace tarvelo {

// What the one-second foreground watch wants brought to the top.
struct ForegroundRaise {
    enum class Target { Nothing, Dialog, MainWindow };
    Target target = Target::Nothing;
    WindowHandle dialog = 0;  // the dialog's handle when target is Dialog
};

// One tick of the watch, given the handle of the window in the foreground (0 when it belongs to
// another application). While the main window is in front over an open dialog the dialog comes
// back to the front; once a dialog has closed and something else took the foreground, the main
// window comes back to the top, once.
ForegroundRaise ForegroundWatch(ApplicationState& state, WindowHandle foreground);

}  // namespace tarvelo
