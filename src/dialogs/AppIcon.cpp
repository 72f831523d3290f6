#include "dialogs/AppIcon.h"

#include <QDir>

namespace tarvelo {

QIcon AppIcon()
{
    // Every size drawn in data/icons is in the resource; each is drawn for itself, so small ones
    // stay crisp, and the icon reads each picture's size from the picture.
    QIcon icon;
    const QDir pictures(QStringLiteral(":/icons"), QStringLiteral("tarvelo-*.png"));
    for (const QString& name : pictures.entryList()) icon.addFile(pictures.filePath(name));
    return icon;
}

}  // namespace tarvelo
