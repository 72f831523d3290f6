/*
 * Rebuilds the whole menu from the list at each call, so a later change to the list shows only
 * after another call.
 */
#include "app/RecentFilesMenu.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace tarvelo {

void FillRecentFilesMenu(QMenu& menu, const QStringList& files, const std::function<void(const QString&)>& open)
{
    menu.clear();
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString path = files[i];
        // An ampersand in a file name is shown, not taken for an access key.
        QString name = QFileInfo(path).fileName();
        name.replace(QLatin1Char('&'), QLatin1String("&&"));
        // The name is filled in last, so a "%1" inside it stays as text; "a&b.csv" at index 0
        // gives "&1 a&&b.csv".
        QAction* item = menu.addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(name));
        item->setObjectName(QStringLiteral("MenuRecentFile%1").arg(i + 1));
        item->setToolTip(QDir::toNativeSeparators(path));
        item->setStatusTip(QDir::toNativeSeparators(path));
        // Captured by copy, since the item outlives this call and its references.
        QObject::connect(item, &QAction::triggered, &menu, [open, path] { open(path); });
    }
    menu.setEnabled(!files.isEmpty());
}

}  // namespace tarvelo
