#include "link/ProgramCommands.h"

#include "common/ApplicationState.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace tarvelo {
namespace {

// A number in a fixed count of digits ("00", "00000"), rounded half away from zero as the display
// formats of the instrument's fields have always rounded.
QString ZeroPadded(double value, int width)
{
    const double rounded = std::round(value);
    const QString digits = QStringLiteral("%1").arg(std::fabs(rounded), width, 'f', 0, QLatin1Char('0'));
    return rounded < 0 ? QLatin1Char('-') + digits : digits;
}

// The instrument only knows four-digit years. With a two-digit year layout the normalized date reads
// yy/mm/dd; a start date can only lie in this century, and "00" is the zero date ("no start date").
QString FourDigitYearDate(const QString& normalized, qint16 yearDigits)
{
    if (yearDigits != 2) return normalized;
    return (normalized.startsWith(QLatin1String("00")) ? QStringLiteral("00") : QStringLiteral("20")) + normalized;
}

// Year, month and day of a four-digit-year normalized date, by their character positions.
QString DateFields(const QString& date, QChar separator)
{
    return date.mid(0, 4) + separator + date.mid(5, 2) + separator + date.mid(8, 2);
}

QString TimeFields(const QString& time, QChar separator)
{
    return time.mid(0, 2) + separator + time.mid(3, 2) + separator + time.mid(6, 2);
}

}  // namespace

QByteArray ProgramParameters(const ApplicationState& state, const std::function<QString(const QString&)>& normalizeDate)
{
    // A start date is usable when it holds the year, two separators and one- or two-digit month and day.
    const QString& startDate = state.DustMeasureStartDate;
    const qsizetype yearless = startDate.size() - (state.YearDigits == 2 ? 2 : 4);
    QString date;
    if (yearless >= 4 && yearless <= 6) {
        const QString normalized = normalizeDate(startDate);
        date = DateFields(FourDigitYearDate(normalized, state.YearDigits), u'/');
    }
    const QString text = date + u';' + TimeFields(state.DustMeasureStartTime, u':') + u';' +
                         ZeroPadded(state.DustMeasureTime_Minute, 2) + u':' +
                         ZeroPadded(state.DustMeasureTime_Second, 2) + u';' + ZeroPadded(state.DustMeasureNumber, 5);
    return text.toLatin1();
}

bool ProgramParametersWellFormed(const QByteArray& parameters)
{
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4}/\\d{2}/\\d{2})?;\\d{2}:\\d{2}:\\d{2};\\d{2}:\\d{2};\\d{5}$"));
    return form.match(QString::fromLatin1(parameters)).hasMatch();
}

QByteArray ClockParameters(const QString& normalizedToday, qint16 yearDigits, const QString& timeText)
{
    return (DateFields(FourDigitYearDate(normalizedToday, yearDigits), u';') + u';' + TimeFields(timeText, u';'))
        .toLatin1();
}

QByteArray KFactorParameters(double kFactor)
{
    // Fifteen significant digits first, so that 0.00115 * 1000 = 1.1499999999999999 rounds as the
    // 1.15 the user typed.
    const double tenths = std::round(QByteArray::number(kFactor * 10000, 'g', 15).toDouble());
    return QByteArray::number(tenths / 10, 'f', 1);
}

void ComputeTotalTime(ApplicationState& state)
{
    const double total = (state.DustMeasureTime_Minute * 60 + state.DustMeasureTime_Second) * state.DustMeasureNumber;
    state.DustMeasureTotalTime_Minute = std::trunc(total / 60);
    state.DustMeasureTotalTime_Second = std::trunc(total - state.DustMeasureTotalTime_Minute * 60);
}

qint16 DaysInMonth(qint16 year, qint16 month)
{
    switch (month) {
        case 2: {
            const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
            return leap ? 29 : 28;
        }
        case 4:
        case 6:
        case 9:
        case 11:
            return 30;
        default:
            return 31;
    }
}

ClockLine SplitClockLine(const QByteArray& line)
{
    // Only the read's last line is the clock: a short or garbled read must not put its line ends,
    // or what came before them, into the date and time boxes.
    QString text = QString::fromLatin1(line);
    if (text.endsWith(QLatin1String("\r\n"))) text.chop(2);
    text.remove(0, std::max(text.lastIndexOf(u'\r'), text.lastIndexOf(u'\n')) + 1);
    return {text.mid(0, 10), text.mid(11, 8)};
}

}  // namespace tarvelo
