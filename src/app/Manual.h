#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tarvelo {

struct ApplicationState;
struct Platform;

// The user's manual, one web page per language: installed beside the program's other documents
// (share/doc/tarvelo under the installation's prefix), or made by the build into its doc folder.
// The places looked at for a program in programFolder, most likely first.
QStringList ManualPlaces(const QString& programFolder, bool japanese);
std::optional<QString> FindManual(const QString& programFolder, bool japanese);

// Help > Manual and F1: the manual in the user's language (the English one when there is no other)
// in the desktop's browser; a message naming where it belongs when it is missing or nothing opens it.
void OpenManual(const ApplicationState& state, Platform& platform, const QString& programFolder);

}  // namespace tarvelo
