/*
 * Joins path text as given, without normalising it.
 */
#include "common/JoinPath.h"

#include <QDir>

namespace tarvelo {

QString JoinPath(const QString& folder, const QString& fileName)
{
    const QChar separator = QDir::separator();
    // Windows accepts '/' too, though its own separator is a backslash.
    if (folder.endsWith(separator) || folder.endsWith(u'/')) return folder + fileName;
    return folder + separator + fileName;
}

}  // namespace tarvelo
