#include "i18n/Locale.h"

#include "common/ApplicationState.h"
#include "common/NumberText.h"
#include "i18n/StringTable.h"
#include "platform/Clock.h"
#include "platform/LocaleSource.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"

#include <QStringList>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace tarvelo {
namespace {

// String-table ids of the texts used here.

// Positions are counted from 1 like the field positions of the state; 0 means "nowhere".
qint16 positionOf(const QString& text, QChar c)
{
    return static_cast<qint16>(text.indexOf(c) + 1);
}

// The text of length characters from position start; empty for positions before the text.
QString textAt(const QString& text, qsizetype start, qsizetype length)
{
    if (start < 1) return QString();
    return text.mid(start - 1, std::max<qsizetype>(length, 0));
}

QString textFrom(const QString& text, qsizetype start)
{
    return start < 1 ? QString() : text.mid(start - 1);
}

// Where the field after the one at from begins: right after the next separator. Without a
// separator it is the start of the text, which the separator tests then reject.
qint16 nextFieldStart(const QString& text, qsizetype from, const QString& separator)
{
    const qsizetype found = separator.isEmpty() ? -1 : text.indexOf(separator, std::max<qsizetype>(from - 1, 0));
    return static_cast<qint16>(found < 0 ? 1 : found + 1 + separator.size());
}

qint16 wholeNumber(const QString& text)
{
    const double value = RoundHalfEven(LenientNumber(text));
    return static_cast<qint16>(
        std::clamp<double>(value, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()));
}

// The positions of the second and third field of a date text, by DateOrder; the first field
// starts the text. Other orders leave the positions as they are.
void measureFields(ApplicationState& s, const QString& text)
{
    const QString& sep = s.DateSeparator;
    const qint16 second = nextFieldStart(text, 1, sep);
    const qint16 third = nextFieldStart(text, second, sep);
    switch (s.DateOrder) {
        case 1:
            s.YearPos = 1, s.MonthPos = second, s.DayPos = third;
            break;
        case 2:
            s.YearPos = 1, s.DayPos = second, s.MonthPos = third;
            break;
        case 3:
            s.MonthPos = 1, s.DayPos = second, s.YearPos = third;
            break;
        case 4:
            s.MonthPos = 1, s.YearPos = second, s.DayPos = third;
            break;
        case 5:
            s.DayPos = 1, s.MonthPos = second, s.YearPos = third;
            break;
        case 6:
            s.DayPos = 1, s.YearPos = second, s.MonthPos = third;
            break;
        default:
            break;
    }
}

// The instrument's "no start date": a year field of zeros, looked for at the measured year field
// and at the year's place in the picture.
std::optional<QString> zeroDate(const ApplicationState& s, const QString& text)
{
    const auto yearIsZero = [&](qsizetype digits) {
        const QString zeros(digits, u'0');
        return textAt(text, s.YearPos, digits) == zeros || textAt(text, s.YearFormatPos, digits) == zeros;
    };
    if (s.YearDigits == 2 && yearIsZero(2)) return QStringLiteral("00/00/00");
    if (s.YearDigits == 4 && yearIsZero(4)) return QStringLiteral("0000/00/00");
    return std::nullopt;
}

// A month or day field that runs up to the separator in front of nextStart, or to the end of
// the text when nextStart is 0; one digit gets a leading zero.
QString twoDigitField(const QString& text, qsizetype start, qsizetype nextStart, const QString& separator)
{
    const QString field =
        nextStart == 0 ? textFrom(text, start) : textAt(text, start, nextStart - start - separator.size());
    return field.size() == 1 ? u'0' + field : field;
}

bool precededBySeparator(const QString& text, qsizetype position, const QString& separator)
{
    const qsizetype from = position - separator.size();
    return textAt(text, from, separator.size()) == separator;
}

// The text up to the next stopper from start (0-based), and the index right after the stopper;
// the rest of the text when there is none.
std::pair<QString, qsizetype> takeUntil(const QString& text, qsizetype start, const QString& stopper)
{
    const qsizetype at = text.indexOf(stopper, start);
    if (at < 0) return {text.mid(start), text.size()};
    return {text.mid(start, at - start), at + stopper.size()};
}

// A 12-hour time text with its AM/PM word in the 24-hour form of the instrument.
QString twentyFourHourText(const ApplicationState& s, const LocaleSource& locale, const QString& time)
{
    const bool wordFirst = s.TimeFormat.startsWith(QLatin1String("tt"));
    const qsizetype firstBlank = time.indexOf(u' ');
    const qsizetype lastBlank = time.lastIndexOf(u' ');
    const QString word = wordFirst ? time.left(2) : time.mid(lastBlank + 1, 2);
    const QString wholeWord = wordFirst ? time.left(firstBlank) : time.mid(lastBlank + 1);
    // The system writes its own afternoon word whatever language the texts are in: with English
    // texts on a Japanese system the table says "PM" while the clock says "午後".
    const bool afternoon = s.ClockStyle == 0 && (word == ResString(s, kStrPm) || word == ResString(s, kStrPmJapanese) ||
                                                 (!wholeWord.isEmpty() && wholeWord == locale.settings().pmSymbol));

    const QString& sep = s.TimeSeparator;
    const auto [hourText, minuteStart] = takeUntil(time, wordFirst ? firstBlank + 1 : 0, sep);
    const auto [minutes, secondStart] = takeUntil(time, minuteStart, sep);
    const QString seconds = wordFirst ? time.mid(secondStart) : takeUntil(time, secondStart, QStringLiteral(" ")).first;

    int hour = static_cast<int>(LenientNumber(hourText));
    // An hour that the system already shows on a 24-hour clock stays as it is.
    if (s.ClockStyle == 0) {
        if (!afternoon && hour == 12) hour = 0;
        if (afternoon && hour >= 1 && hour <= 11) hour += 12;
    }
    return QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0')) + sep + minutes + sep + seconds;
}

void showInvalid(ApplicationState& state, Platform& platform, int id, MsgIcon icon)
{
    ShowMessage(platform.messages, ResString(state, id), MsgButtons::Ok, icon, MessageBoxTitle(state));
}

}  // namespace

void LoadDateFormat(ApplicationState& s, const LocaleSource& locale, const Clock& clock)
{
    const RegionalSettings r = locale.settings();
    s.ShortDateFormat = r.shortDateFormat;
    s.DateSeparator = r.dateSeparator;
    if (r.century == QLatin1String("0")) s.YearDigits = 2;
    if (r.century == QLatin1String("1")) s.YearDigits = 4;
    for (auto [setting, field] :
         {std::pair{&r.monthLeadingZero, &s.MonthLeadingZero}, std::pair{&r.dayLeadingZero, &s.DayLeadingZero}}) {
        if (*setting == QLatin1String("0")) *field = 0;
        if (*setting == QLatin1String("1")) *field = 1;
    }

    const QString& format = s.ShortDateFormat;
    const qint16 y = positionOf(format, u'y');
    const qint16 m = positionOf(format, u'M');
    const qint16 d = positionOf(format, u'd');
    s.YearPos = s.YearFormatPos = y;
    s.MonthPos = s.MonthFormatPos = m;
    s.DayPos = s.DayFormatPos = d;
    enum class FirstField { Year, Month, Day };
    const FirstField first = m == 1 ? FirstField::Month : d == 1 ? FirstField::Day : FirstField::Year;

    // The fields of a date text begin where the system's own text of today has them.
    const QString today = locale.formatShortDate(clock.now().date());
    const QString& sep = s.DateSeparator;
    const auto after = [&](qint16 from) { return nextFieldStart(today, from, sep); };
    switch (first) {
        case FirstField::Year:
            s.DateOrder = m < d ? 1 : m > d ? 2 : 0;
            if (s.DateOrder == 1) s.MonthPos = after(s.YearPos), s.DayPos = after(s.MonthPos);
            if (s.DateOrder == 2) s.DayPos = after(s.YearPos), s.MonthPos = after(s.DayPos);
            break;
        case FirstField::Month:
            s.DateOrder = y > d ? 3 : y < d ? 4 : 1;
            if (s.DateOrder == 3) s.DayPos = after(s.MonthPos), s.YearPos = after(s.DayPos);
            if (s.DateOrder == 4) s.YearPos = after(s.MonthPos), s.DayPos = after(s.YearPos);
            break;
        case FirstField::Day:
            s.DateOrder = m < y ? 5 : m > y ? 6 : 2;
            if (s.DateOrder == 5) s.MonthPos = after(s.DayPos), s.YearPos = after(s.MonthPos);
            if (s.DateOrder == 6) s.YearPos = after(s.DayPos), s.MonthPos = after(s.YearPos);
            break;
    }

    s.TimeFormat = r.timeFormat;
    s.HourLeadingZero = r.hourLeadingZero;
    s.TimeSeparator = r.timeSeparator;
    s.AmPmPosition = wholeNumber(r.amPmPosition);
    s.ClockStyle = wholeNumber(r.clockStyle);
}

QString NormalizeDateText(ApplicationState& s, const Platform& platform, const QString& text)
{
    LoadDateFormat(s, platform.locale, platform.clock);
    measureFields(s, text);
    if (const auto zero = zeroDate(s, text)) return *zero;

    const QString& sep = s.DateSeparator;
    const int order = s.DateOrder;
    const qsizetype afterMonth = order == 1 || order == 3 ? s.DayPos : order == 4 || order == 5 ? s.YearPos : 0;
    const qsizetype afterDay = order == 2 || order == 5 ? s.MonthPos : order == 3 || order == 6 ? s.YearPos : 0;
    return textAt(text, s.YearPos, s.YearDigits) + sep + twoDigitField(text, s.MonthPos, afterMonth, sep) + sep +
           twoDigitField(text, s.DayPos, afterDay, sep);
}

std::optional<DateTextFields> SplitDateText(const ApplicationState& s, const QString& text)
{
    if (s.DateSeparator.isEmpty()) return std::nullopt;
    const QStringList pieces = text.split(s.DateSeparator);
    if (pieces.size() != 3) return std::nullopt;
    const QString &first = pieces[0], &second = pieces[1], &third = pieces[2];
    switch (s.DateOrder) {
        case 1:
            return DateTextFields{first, second, third};
        case 2:
            return DateTextFields{first, third, second};
        case 3:
            return DateTextFields{third, first, second};
        case 4:
            return DateTextFields{second, first, third};
        case 5:
            return DateTextFields{third, second, first};
        case 6:
            return DateTextFields{second, third, first};
        default:
            return std::nullopt;
    }
}

QString CurrentTimeText(ApplicationState& s, const Platform& platform)
{
    LoadDateFormat(s, platform.locale, platform.clock);
    const QString time = platform.locale.formatTime(platform.clock.now().time());
    if (s.TimeFormat.contains(QLatin1String("tt"))) return twentyFourHourText(s, platform.locale, time);
    if (s.HourLeadingZero == QLatin1String("0") && time.size() == 7) return u'0' + time;
    return time;
}

bool CheckStartDate(ApplicationState& s, Platform& platform)
{
    LoadDateFormat(s, platform.locale, platform.clock);
    const QString& text = s.DustMeasureStartDate;
    measureFields(s, text);
    if (zeroDate(s, text)) return true;

    std::pair<qsizetype, qsizetype> laterFields;
    switch (s.DateOrder) {
        case 1:
        case 2:
            laterFields = {s.MonthPos, s.DayPos};
            break;
        case 3:
        case 4:
            laterFields = {s.YearPos, s.DayPos};
            break;
        case 5:
        case 6:
            laterFields = {s.YearPos, s.MonthPos};
            break;
        default:
            return true;
    }
    const QString& sep = s.DateSeparator;
    if (precededBySeparator(text, laterFields.first, sep) && precededBySeparator(text, laterFields.second, sep))
        return true;
    showInvalid(s, platform, kStrSetupIncorrect, MsgIcon::Critical);
    return false;
}

bool CheckStartDateTime(ApplicationState& s, Platform& platform, qint16& skipA, qint16& skipB, qint16 kind)
{
    LoadDateFormat(s, platform.locale, platform.clock);
    if (skipA != 0 || skipB != 0) return true;

    const QDateTime now = platform.clock.now();
    const QString normalized = NormalizeDateText(s, platform, s.DustMeasureStartDate);
    const auto startDate = platform.locale.readDate(s.DustMeasureStartDate);
    if (kind == 1) {
        const QString& sep = s.DateSeparator;
        if (normalized == QStringLiteral("0000") + sep + QStringLiteral("00") + sep + QStringLiteral("00")) return true;
        if (!startDate || *startDate != now.date()) return true;
        const auto startTime = platform.locale.readTime(s.DustMeasureStartTime);
        // The system clock reads whole seconds; a start at this very second is still valid.
        const QTime current(now.time().hour(), now.time().minute(), now.time().second());
        if (!startTime || *startTime >= current) return true;
        showInvalid(s, platform, kStrStartTimeInvalid, MsgIcon::None);
        skipB = 1;
        return false;
    }

    if (s.YearDigits == 4 && normalized.startsWith(QLatin1String("0000"))) return true;
    if (s.YearDigits == 2 && normalized.startsWith(QLatin1String("00"))) return true;
    if (s.YearDigits != 2 && s.YearDigits != 4) return true;
    if (!startDate || *startDate >= now.date()) return true;
    showInvalid(s, platform, kStrStartDateInvalid, MsgIcon::None);
    return false;
}

}  // namespace tarvelo
