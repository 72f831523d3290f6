#include "app/WindowLayout.h"

#include "files/DesktopSettings.h"

#include <QMainWindow>
#include <QSplitter>

namespace tarvelo {

void RestoreWindowLayout(QMainWindow& window, QSplitter& splitter, const DesktopSettings& settings)
{
    // Qt checks the saved place against the screens there are now and pulls the window onto one.
    if (!settings.windowGeometry.isEmpty()) window.restoreGeometry(settings.windowGeometry);
    if (!settings.splitterState.isEmpty()) splitter.restoreState(settings.splitterState);
}

void StoreWindowLayout(const QMainWindow& window, const QSplitter& splitter, DesktopSettings& settings)
{
    settings.windowGeometry = window.saveGeometry();
    settings.splitterState = splitter.saveState();
}

}  // namespace tarvelo
