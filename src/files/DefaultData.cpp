/*
 * Fills the application state with the values a fresh configuration starts from. The assignments
 * are unconditional, so calling a routine after settings were loaded discards the loaded values of
 * its group. Most values are constants; the data folder depends on the operating system, and the
 * measurement start date comes from the platform's clock and locale.
 */
#include "files/DefaultData.h"

#include "common/ApplicationState.h"
#include "platform/Clock.h"
#include "platform/LocaleSource.h"
#include "platform/Platform.h"

#include <QDir>
#include <QStandardPaths>

namespace tarvelo {
namespace {

// On Windows the file dialogs start at the root of drive C:, as they always have. Elsewhere "C:\" names
// no folder, so the user's documents folder takes its place, or the home folder when there is none.
QString DefaultDataFolder()
{
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\");
#else
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // QDir takes an empty path as the current directory, which normally exists, so the empty text
    // has to be ruled out separately.
    if (!documents.isEmpty() && QDir(documents).exists()) return documents;
    return QDir::homePath();
#endif
}

}  // namespace

void SetDefaultComputerSetting(ApplicationState& state, const Platform&)
{
    state.ProgMode = kTrue;
    state.DefaultFolder = DefaultDataFolder();
}

void SetDefaultComPort(ApplicationState& state, const Platform&)
{
    state.RsPort = QStringLiteral("COM1");
    state.RsSpeed = QStringLiteral("38400");
    state.RsDataBit = QStringLiteral("8");
    state.RsParity = QStringLiteral("N");
    state.RsStopBit = QStringLiteral("1");
    state.RsFlow = 3;
}

void SetDefaultTarveloSetting(ApplicationState& state, const Platform& platform)
{
    state.DustMeasureNumber = 100;
    state.DustMeasureTime_Hour = 0;
    state.DustMeasureTime_Minute = 1;
    state.DustMeasureTime_Second = 0;
    // Today's date in the locale's short form, so the text differs from day to day and between
    // users.
    state.DustMeasureStartDate = platform.locale.formatShortDate(platform.clock.now().date());
    state.DustMeasureStartTime = QStringLiteral("00:00:00");
    state.DustMeasureTotalTime_Hour = 0;
    // 100 measurements of 1 minute give 100 minutes, kept whole in the minute field with the hours
    // at 0.
    state.DustMeasureTotalTime_Minute = 100;
    state.DustMeasureTotalTime_Second = 0;
    state.TarveloKFactor = 1.3 / 1000;
}

void SetDefaultMeasure(ApplicationState& state, const Platform&)
{
    state.MeasureNumber = 100;
    state.MeasureTime_Hour = 0;
    state.MeasureTime_Minute = 1;
    // The same 100 x 1 minute, here carried into hours: 1 h 40 min.
    state.TotalMeasureTime_Hour = 1;
    state.TotalMeasureTime_Minute = 40;
    state.BarGraphViewFlg = 0;
}

void SetDefaultAlarm(ApplicationState& state, const Platform&)
{
    state.TWA_Alarm = 10;
    state.STEL_Alarm = 10;
    state.C_Alarm = 10;
}

void SetDefaultGraphSetting(ApplicationState& state, const Platform&)
{
    state.RelativeCFlg = kFalse;
    state.RelativeIntegratedFlg = kFalse;
    state.MassCFlg = kTrue;
    state.MassIntegratedFlg = kTrue;
    state.MassTWAFlg = kTrue;
    state.MassSTELFlg = kTrue;
    state.AlarmCFlg = kTrue;
    state.AlarmTWAFlg = kTrue;
    state.AlarmSTELFlg = kTrue;
}

// None of the six reads the state or writes another's fields, so their order does not affect the
// result.
void SetAllDefaults(ApplicationState& state, const Platform& platform)
{
    SetDefaultComputerSetting(state, platform);
    SetDefaultComPort(state, platform);
    SetDefaultTarveloSetting(state, platform);
    SetDefaultMeasure(state, platform);
    SetDefaultAlarm(state, platform);
    SetDefaultGraphSetting(state, platform);
}

}  // namespace tarvelo
