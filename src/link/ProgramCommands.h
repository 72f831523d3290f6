#pragma once

#include "link/LineFraming.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>

namespace tarvelo {

struct ApplicationState;

// What follows the letter "P": start date yyyy/mm/dd (empty when the start date has no usable
// length), start time hh:mm:ss, sampling time mm:ss and the number of measurements, joined by ";".
// normalizeDate is NormalizeDateText; it is asked only for a start date of a usable length and may
// refresh the locale state (YearDigits) as it does so.
QByteArray ProgramParameters(const ApplicationState& state,
                             const std::function<QString(const QString&)>& normalizeDate);

// True when the parameters are what the instrument reads: digits in every field position and the
// separators in theirs. A start date or time typed with letters or loaded from a damaged program
// file does not pass.
bool ProgramParametersWellFormed(const QByteArray& parameters);

// What follows the letter "T": year;month;day;hour;minute;second from today's date in the normalized
// form (NormalizeDateText) and the 24-hour time text (CurrentTimeText).
QByteArray ClockParameters(const QString& normalizedToday, qint16 yearDigits, const QString& timeText);

// What follows the letter "E": the K-factor times 1000 with one decimal, rounded half away from zero,
// always with a full stop, whatever the user's locale writes.
QByteArray KFactorParameters(double kFactor);

// The total measuring time of the program, in whole minutes and remaining seconds.
void ComputeTotalTime(ApplicationState& state);

// Days of a month of the Gregorian calendar; month numbers outside 1 to 12 count 31.
qint16 DaysInMonth(qint16 year, qint16 month);

// The instrument's clock line: date yyyy/mm/dd, one separator, time hh:mm:ss, CR LF.
struct ClockLine {
    QString date;
    QString time;
};
// The date and time of a read that IsClockLineRead took as the clock line.
ClockLine SplitClockLine(const QByteArray& line);

}  // namespace tarvelo
