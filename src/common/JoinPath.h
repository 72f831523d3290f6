#pragma once

#include <QString>

namespace tarvelo {

// A folder and a file name joined by the platform's separator, unless the folder already ends
// with one (a drive or file-system root).
QString JoinPath(const QString& folder, const QString& fileName);

}  // namespace tarvelo
