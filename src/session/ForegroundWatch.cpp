/*
 * Picks the window to raise from the foreground handle and ActiveDialogHandle, where zero means
 * the main window's turn is due.
 */
#include "session/ForegroundWatch.h"

namespace tarvelo {

ForegroundRaise ForegroundWatch(ApplicationState& state, WindowHandle foreground)
{
    if (foreground == state.MainWindowHandle && state.ActiveDialogHandle != kNoDialogRaised) {
        if (state.ActiveDialogHandle == 0) return {};
        return {ForegroundRaise::Target::Dialog, state.ActiveDialogHandle};
    }
    if (state.ActiveDialogHandle == 0) {
        // Left at zero, the next tick with another window in front would raise the main window
        // again.
        state.ActiveDialogHandle = kNoDialogRaised;
        return {ForegroundRaise::Target::MainWindow, 0};
    }
    return {};
}

}  // namespace tarvelo
