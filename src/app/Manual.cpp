/*
 * Finds the HTML manual on disk and hands it to the desktop to open. OpenManual takes the first
 * existing file from the ordered candidates of ManualPlaces, and reports a missing file or a
 * refused open in a message box. Nothing is cached, so each call checks the disk again.
 */
#include "app/Manual.h"

#include "common/ApplicationState.h"
#include "i18n/StringTable.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace tarvelo {
namespace {

// Relative to the program: the installed layout (bin/ beside share/) and the build folder's.
constexpr const char* kManualFolders[] = {"../share/doc/tarvelo", "doc"};

QString ManualFileName(bool japanese)
{
    return japanese ? QStringLiteral("manual.ja.html") : QStringLiteral("manual.en.html");
}

void Tell(const ApplicationState& state, Platform& platform, const QString& text)
{
    ShowMessage(platform.messages, text, MsgButtons::Ok, MsgIcon::Exclamation, MessageBoxTitle(state));
}

}  // namespace

QStringList ManualPlaces(const QString& programFolder, bool japanese)
{
    QStringList names{ManualFileName(false)};
    // The English manual stands in for a language that has none.
    if (japanese) names.prepend(ManualFileName(true));
    QStringList places;
    // Language is the outer loop, so a Japanese manual in either folder beats an English one: for
    // Japanese, share/ja, doc/ja, share/en, doc/en.
    for (const QString& name : names)
        for (const char* folder : kManualFolders)
            places << QDir::cleanPath(QDir(programFolder).filePath(QLatin1String(folder) + u'/' + name));
    return places;
}

std::optional<QString> FindManual(const QString& programFolder, bool japanese)
{
    for (const QString& place : ManualPlaces(programFolder, japanese))
        if (QFileInfo(place).isFile()) return place;
    return std::nullopt;
}

void OpenManual(const ApplicationState& state, Platform& platform, const QString& programFolder)
{
    const bool japanese = JapaneseTextsChosen(state);
    const std::optional<QString> manual = FindManual(programFolder, japanese);
    if (!manual) {
        // The list always holds the English names, so constFirst has an element: the preferred
        // language's file in the installed layout.
        Tell(state, platform,
             ResString(state, kStrManualMissing).arg(ManualPlaces(programFolder, japanese).constFirst()));
        return;
    }
    // fromLocalFile keeps a '#' or '%' in the folder name as part of the path.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(*manual)))
        Tell(state, platform, ResString(state, kStrManualNotOpened).arg(QDir::toNativeSeparators(*manual)));
}

}  // namespace tarvelo
