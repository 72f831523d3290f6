/*
 * Reads the settings without a window and gathers the messages that reading shows. Any gathered
 * line makes the read fail, after all of them have gone to the error stream.
 */
#include "session/BatchServices.h"

#include "common/ApplicationState.h"
#include "files/SettingsFile.h"
#include "i18n/Language.h"
#include "i18n/Locale.h"
#include "platform/AppPath.h"
#include "platform/Clock.h"
#include "platform/LocaleSource.h"
#include "platform/Platform.h"

#include <QFileInfo>

namespace tarvelo {

MsgAnswer CollectedMessages::answer(const MessageRequest& request)
{
    QString text = request.text;
    QStringList lines = text.replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
    // Blank lines go first, so the subject lands on a line with words. A message of blank lines
    // alone adds nothing and so does not count as a failure.
    lines.removeAll(QString());
    if (lines.isEmpty()) return MsgAnswer::Ok;
    lines.first().prepend(m_subject + QLatin1String(": "));
    m_lines << lines;
    return MsgAnswer::Ok;
}

std::optional<ApplicationState> ReadBatchSettings(LocaleSource& locale, QTextStream& err)
{
    CollectedMessages messages(QStringLiteral("the settings"));
    NoFileDialogs fileDialogs;
    SystemClock clock;
    Platform platform{messages, fileDialogs, clock, locale};
    ApplicationState state;
    state.AppPath = ResolveAppPath();
    state.SystemLanguageName = platform.locale.languageName();
    LoadDateFormat(state, platform.locale, platform.clock);
    if (QFileInfo::exists(LanguageFilePath(state)))
        ReadLanguageChoice(state);
    else
        state.LanguageNumber = 0;
    ChooseLanguageOffset(state);
    LoadSettings(state, platform);
    for (const QString& line : messages.lines()) err << "tarvelo: " << line << Qt::endl;
    // No return value of LoadSettings is looked at; the collected lines alone decide whether the
    // state is handed on.
    if (!messages.lines().isEmpty()) return std::nullopt;
    return state;
}

}  // namespace tarvelo
