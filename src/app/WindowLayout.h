#pragma once

class QMainWindow;
class QSplitter;

namespace tarvelo {

struct DesktopSettings;

// The main window's size and place and the border between chart and table, as the desktop
// settings keep them. A place on a screen that is gone is left to the window manager.
void RestoreWindowLayout(QMainWindow& window, QSplitter& splitter, const DesktopSettings& settings);
void StoreWindowLayout(const QMainWindow& window, const QSplitter& splitter, DesktopSettings& settings);

}  // namespace tarvelo
