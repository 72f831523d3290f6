#pragma once

#include "common/MeasurementTable.h"

#include <QString>
#include <QtGlobal>

namespace tarvelo {

// 16-bit Booleans keep the convention of the settings file and the dialogs: True is all bits set.
using Flag = qint16;
inline constexpr Flag kTrue = -1;
inline constexpr Flag kFalse = 0;
// True is -1, but any value other than False counts as set.
inline constexpr bool IsSet(Flag flag)
{
    return flag != kFalse;
}

// A window handle as the foreground watch compares it: 0 right after a dialog has closed,
// -9999 once the main window has been brought back to the top, otherwise a window id.
using WindowHandle = qint64;
inline constexpr WindowHandle kNoDialogRaised = -9999;

// Everything that outlives one event handler and is shared between windows. One instance exists;
// windows read and write it in place, and the settings file is its persisted form.
struct ApplicationState {
    // Application and system
    QString AppPath;
    QString DefaultFolder;
    Flag ProgMode = kFalse;
    QString SystemLanguageName;
    qint16 LanguageNumber = 0;
    qint16 LanguageOffset = 0;
    WindowHandle MainWindowHandle = 0;
    WindowHandle ActiveDialogHandle = 0;
    qint16 FolderChooserCaller = 0;

    // Serial line
    QString RsPort;
    QString RsSpeed;
    QString RsDataBit;
    QString RsParity;
    QString RsStopBit;
    qint16 RsFlow = 0;

    // Live measurement
    double MeasureNumber = 0;
    qint16 MeasureTime_Minute = 0;  // sampling interval in seconds; the name keeps an older unit
    qint16 MeasureTime_Hour = 0;
    double TotalMeasureTime_Hour = 0;
    double TotalMeasureTime_Minute = 0;
    double TotalMeasureTime_Second = 0;

    // Alarm values, mg/m3
    double TWA_Alarm = 0;
    double STEL_Alarm = 0;
    double C_Alarm = 0;

    // Graph flags
    Flag RelativeCFlg = kFalse;
    Flag RelativeIntegratedFlg = kFalse;
    Flag MassCFlg = kFalse;
    Flag MassIntegratedFlg = kFalse;
    Flag MassTWAFlg = kFalse;
    Flag MassSTELFlg = kFalse;
    Flag AlarmCFlg = kFalse;
    Flag AlarmTWAFlg = kFalse;
    Flag AlarmSTELFlg = kFalse;
    qint16 BarGraphViewFlg = 0;

    // Instrument measurement program
    double DustMeasureNumber = 0;
    double DustMeasureTime_Hour = 0;
    double DustMeasureTime_Minute = 0;
    double DustMeasureTime_Second = 0;
    double DustMeasureTotalTime_Hour = 0;
    double DustMeasureTotalTime_Minute = 0;
    double DustMeasureTotalTime_Second = 0;
    QString DustMeasureStartDate;
    QString DustMeasureStartTime;
    double TarveloKFactor = 0;

    // Locale conventions, filled by LoadDateFormat
    QString ShortDateFormat;
    QString DateSeparator;
    QString TimeFormat;
    QString HourLeadingZero;
    QString TimeSeparator;
    qint16 YearDigits = 0;
    qint16 MonthLeadingZero = 0;
    qint16 DayLeadingZero = 0;
    qint16 DateOrder = 0;
    qint16 YearPos = 0;
    qint16 MonthPos = 0;
    qint16 DayPos = 0;
    qint16 AmPmPosition = 0;
    qint16 ClockStyle = 0;
    qint16 YearFormatPos = 0;
    qint16 MonthFormatPos = 0;
    qint16 DayFormatPos = 0;

    MeasurementTable Table;

    // Status of the table, the chart and the instrument windows
    qint16 DataPresent = 0;
    qint16 DataSaved = 0;
    double FirstSampleTime = 0;
    QString LoadedDataDate;
    QString LoadedKFactorLine;     // the text after "K Factor," of the file last opened; empty without one
    qint16 LoadedDataColumns = 7;  // columns of the opened file: 5 (readout), 6 (older files) or 7
    qint16 WaitTickCount = 0;
    QString InstrumentDateText;
    QString InstrumentTimeText;
    qint16 StartTimeRejected = 0;
    // The recovery file holds a measurement of an earlier run that was offered and neither saved
    // nor let go: it is not the table's, and nothing may replace or delete it unasked.
    bool RecoveryPending = false;
};

}  // namespace tarvelo
