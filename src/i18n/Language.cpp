#include "i18n/Language.h"

#include "common/ApplicationState.h"
#include "common/JoinPath.h"
#include "common/NumberText.h"
#include "platform/SaveFile.h"
#include "platform/SettingsFileRead.h"

#include <QRegularExpression>

#include <limits>
#include <optional>

namespace tarvelo {
namespace {

const QString kFileName = QStringLiteral("Language.dat");
const QString kKey = QStringLiteral("Language =");
constexpr qint16 kEnglishOffset = 10000;

// The choice the file holds: the last "Language =" entry, 0 without one; nothing when the file
// cannot be read, is far too large for a language choice or holds a number beyond 16 bits. Entries end at a line end or
// at a comma, as the file has always been read field by field.
std::optional<qint16> readChoice(const QString& path)
{
    const std::optional<QByteArray> bytes = ReadSettingsFile(path);
    if (!bytes) return std::nullopt;

    static const QRegularExpression entryEnd(QStringLiteral("\r\n|[\r\n,]"));
    qint16 choice = 0;
    for (const QString& entry : QString::fromLatin1(*bytes).split(entryEnd)) {
        const qsizetype equals = entry.indexOf(u'=');
        if (equals < 0 || QStringView(entry).left(equals + 1) != kKey) continue;
        const double value = RoundHalfEven(LenientNumber(QStringView(entry).mid(equals + 1)));
        if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
            return std::nullopt;
        choice = static_cast<qint16>(value);
    }
    return choice;
}

}  // namespace

QString LanguageFilePath(const ApplicationState& state)
{
    return JoinPath(state.AppPath, kFileName);
}

void ChooseLanguageOffset(ApplicationState& state)
{
    if (state.LanguageNumber != 0 && state.LanguageNumber != 1) return;
    const bool english = state.LanguageNumber == 1;
    const QString& system = state.SystemLanguageName;
    if (system == QLatin1String("Japanese") || system == QLatin1String("Chinese"))
        state.LanguageOffset = english ? kEnglishOffset : 0;
    else if (system == QLatin1String("English"))
        state.LanguageOffset = 0;
    else
        state.LanguageOffset = kEnglishOffset;
}

NextWindow ReadLanguageChoice(ApplicationState& state)
{
    if (const auto choice = readChoice(LanguageFilePath(state))) {
        state.LanguageNumber = *choice;
        return NextWindow::MainWindow;
    }
    const QString& system = state.SystemLanguageName;
    if (system == QLatin1String("Japanese") || system == QLatin1String("Chinese")) {
        state.LanguageNumber = 0;
        return NextWindow::LanguageSelect;
    }
    state.LanguageNumber = 1;
    WriteLanguageChoice(state);  // a read-only folder only means the question is settled again next time
    return NextWindow::MainWindow;
}

bool WriteLanguageChoice(const ApplicationState& state)
{
    const QString number = QString::number(state.LanguageNumber);
    const QByteArray line =
        (kKey + (state.LanguageNumber >= 0 ? QStringLiteral(" ") : QString()) + number + QStringLiteral("\r\n"))
            .toLatin1();
    return SaveWholeFile(LanguageFilePath(state), line);
}

}  // namespace tarvelo
