#pragma once

#include <QString>
#include <QtGlobal>

namespace tarvelo {

// The system's date and time conventions, filled once at start-up by LoadDateFormat.
struct LocaleConventions {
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
};

}  // namespace tarvelo
