#pragma once

#include <QString>
#include <QtGlobal>

namespace tarvelo {

// A window handle as the foreground watch compares it: 0 right after a dialog has closed,
// -9999 once the main window has been brought back to the top, otherwise a window id.
using WindowHandle = qint64;
inline constexpr WindowHandle kNoDialogRaised = -9999;

// What the windows note for each other: which one is in front, the instrument windows' waits and
// the computer's date and time they showed when they opened.
struct WindowBookkeeping {
    WindowHandle MainWindowHandle = 0;
    WindowHandle ActiveDialogHandle = 0;
    qint16 FolderChooserCaller = 0;
    qint16 WaitTickCount = 0;
    QString InstrumentDateText;
    QString InstrumentTimeText;
    qint16 StartTimeRejected = 0;
};

}  // namespace tarvelo
