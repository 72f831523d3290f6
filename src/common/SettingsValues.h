#pragma once

#include <QString>
#include <QtGlobal>

namespace tarvelo {

// A flag of the settings file, which writes it " True" or " False"; in memory it is a plain bool.
using Flag = bool;
inline constexpr Flag kTrue = true;
inline constexpr Flag kFalse = false;
inline constexpr bool IsSet(Flag flag)
{
    return flag;
}

// The values Tarvelo.ini keeps between runs, as the dialogs edit them.
struct SettingsValues {
    QString DefaultFolder;
    Flag ProgMode = kFalse;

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
};

}  // namespace tarvelo
