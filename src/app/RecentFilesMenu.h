#pragma once

#include <QStringList>

#include <functional>

class QMenu;

namespace tarvelo {

// Fills the File menu's list of recent data files: "&1 name.csv" and so on, newest first, the
// whole path as the item's tip; choosing one hands its path to open. An empty list leaves the
// menu disabled.
void FillRecentFilesMenu(QMenu& menu, const QStringList& files, const std::function<void(const QString&)>& open);

}  // namespace tarvelo
