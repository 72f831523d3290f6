#include "files/LoadedTimeline.h"

#include "common/ApplicationState.h"
#include "common/NumberText.h"
#include "i18n/StringIds.h"
#include "platform/LocaleSource.h"

#include <QDate>

#include <algorithm>

namespace tarvelo {
namespace {

// Times of day, as fractions of a day, between which the date moves on: from the hour that begins
// "23" to the hours that begin "0" on a 24-hour clock.
constexpr double kLastHourStarts = 23.0 / 24;
constexpr double kMorningEnds = 10.0 / 24;

struct TextRange {
    qsizetype position;  // 0-based
    qsizetype length;
    QLatin1String lowest;
    QLatin1String highest;
};

// The date line's layout: year, month and day by character position, compared as texts.
constexpr TextRange kYear{0, 4, QLatin1String("0000"), QLatin1String("9999")};
constexpr TextRange kMonth{5, 2, QLatin1String("01"), QLatin1String("12")};
constexpr TextRange kDay{8, 2, QLatin1String("01"), QLatin1String("31")};

bool inTextRange(const QString& text, const TextRange& range)
{
    const QString part = text.mid(range.position, range.length);
    return part.compare(range.lowest) >= 0 && part.compare(range.highest) <= 0;
}

// The date of the date line; nothing when it names no calendar day. Year, month and day by
// character position are read on every system; Save writes the user's short date, so a file saved
// here ("12/18/2026", "18.12.2026", "2026/1/8") is read by the user's rules too.
std::optional<QDate> loadedDate(const QString& dateText, const LocaleSource& locale)
{
    if (inTextRange(dateText, kYear) && inTextRange(dateText, kMonth) && inTextRange(dateText, kDay)) {
        const auto field = [&](const TextRange& range) { return dateText.mid(range.position, range.length).toInt(); };
        const QDate date(field(kYear), field(kMonth), field(kDay));
        if (date.isValid()) return date;
    }
    return locale.readDate(dateText);
}

bool digitsAndSeparatorsOnly(QStringView text, QStringView separator)
{
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] >= u'0' && text[i] <= u'9')
            ++i;
        else if (!separator.isEmpty() && text.mid(i).startsWith(separator))
            i += separator.size();
        else
            return false;
    }
    return true;
}

// The fields of a time text of digits and a one-character separator alone, the usual kind, read in one
// pass as the general reading below reads them: the hours before the first separator, the minutes up
// to the second, and the seconds from the two characters after it. std::nullopt for another kind of
// text, or for a field too long to add up exactly, which the general reading takes.
struct PlainTime {
    bool twoSeparators = false;
    double hours = 0;
    double minutes = 0;
    double seconds = 0;
};

std::optional<PlainTime> plainTime(QStringView text, QChar separator)
{
    constexpr int kExactDigits = 15;
    PlainTime time;
    double* fields[] = {&time.hours, &time.minutes, &time.seconds};
    int field = 0;
    int digits = 0;            // of the field being read
    bool secondsDone = false;  // the seconds are the leading digits of two characters
    int secondsChars = 0;
    for (const QChar c : text) {
        const bool digit = c >= u'0' && c <= u'9';
        if (!digit && c != separator) return std::nullopt;
        if (field == 2) {
            if (++secondsChars > 2 || !digit) secondsDone = true;
            if (!secondsDone) time.seconds = time.seconds * 10 + (c.unicode() - u'0');
            continue;
        }
        if (!digit) {
            ++field;
            digits = 0;
            continue;
        }
        if (++digits > kExactDigits) return std::nullopt;
        *fields[field] = *fields[field] * 10 + (c.unicode() - u'0');
    }
    time.twoSeparators = field == 2;
    return time;
}

bool inClockRange(double hours, double minutes, double seconds)
{
    return hours >= 0 && hours <= 23 && minutes >= 0 && minutes <= 59 && seconds >= 0 && seconds <= 59;
}

// The time of day of a sample as a fraction of a day; nothing when its fields are out of range.
// The fields are read leniently, so an empty one counts as 0; the user's own time rules come first
// because they also know the AM/PM words.
std::optional<double> loadedTimeOfDay(QStringView timeText, const QString& localeSeparator, const LocaleSource& locale)
{
    // The instrument writes its times with ":", whatever the user's separator is.
    const QStringView separator =
        !localeSeparator.isEmpty() && timeText.contains(localeSeparator) ? QStringView(localeSeparator) : u":";
    if (separator.size() == 1)
        if (const auto time = plainTime(timeText, separator.front())) {
            if (!time->twoSeparators || !inClockRange(time->hours, time->minutes, time->seconds)) return std::nullopt;
            return (time->hours * 3600 + time->minutes * 60 + time->seconds) / 86400;
        }
    const qsizetype p1 = timeText.indexOf(separator);
    const qsizetype p2 = p1 < 0 ? -1 : timeText.indexOf(separator, p1 + separator.size());
    if (p1 < 0 || p2 < 0) return std::nullopt;
    const double hours = LenientNumber(timeText.left(p1));
    const double minutes = LenientNumber(timeText.mid(p1 + separator.size(), p2 - p1 - separator.size()));
    const double seconds = LenientNumber(timeText.mid(p2 + separator.size(), 2));
    if (!inClockRange(hours, minutes, seconds)) return std::nullopt;
    // Digits and separators alone read as the fields above, which keeps a long file quick to open;
    // other texts (an AM/PM word) go to the user's rules, whose reading stands in only when it keeps
    // the minutes and seconds found above.
    if (!digitsAndSeparatorsOnly(timeText, separator))
        if (const auto time = locale.readTime(timeText.toString());
            time && time->minute() == minutes && time->second() == seconds)
            return ToDayFraction(*time);
    return (hours * 3600 + minutes * 60 + seconds) / 86400;
}

}  // namespace

LoadedTimeline BuildLoadedTimeline(const MeasurementTable& table, const QString& dateText, const QString& timeSeparator,
                                   const LocaleSource& locale)
{
    LoadedTimeline timeline;
    const auto date = loadedDate(dateText, locale);
    if (!date) {
        timeline.problem = LoadedDataProblem{kStrDateProblem, dateText};
        return timeline;
    }
    const qint32 count = std::clamp(table.DataCount, 0, std::max(table.Capacity(), 0));
    std::vector<double> timeOfDay;
    timeOfDay.reserve(static_cast<std::size_t>(count));
    for (qint32 i = 1; i <= count; ++i) {
        const QStringView text = table.TimeData[static_cast<std::size_t>(i)].view();
        const auto value = loadedTimeOfDay(text, timeSeparator, locale);
        if (!value) {
            timeline.problem = LoadedDataProblem{kStrTimeProblem, text.toString()};
            return timeline;
        }
        timeOfDay.push_back(*value);
    }
    if (count == 0) return timeline;

    timeline.start = ToDayNumber(*date) + timeOfDay.front();
    const bool endsNextDay = timeOfDay.back() < timeOfDay.front();
    const double endOfFirstDay = ToDayNumber(endsNextDay ? date->addDays(1) : *date) + timeOfDay.back();

    // The file keeps one date; a sample in the morning hours that follows one in the last hour is
    // on the next day. Taken from the times of day rather than their texts, so a 12-hour clock
    // ("11:59:59 PM", "12:00:04 AM") passes midnight too.
    QDate day = *date;
    timeline.x.reserve(static_cast<std::size_t>(count));
    for (std::size_t k = 0; k < timeOfDay.size(); ++k) {
        if (k > 0 && timeOfDay[k - 1] >= kLastHourStarts && timeOfDay[k] < kMorningEnds) day = day.addDays(1);
        timeline.x.push_back(ToDayNumber(day) + timeOfDay[k]);
    }
    // The axis reaches the last sample, which in a file of more than a day lies days after the date
    // line; a clock that went back without passing midnight keeps the end on the next day.
    timeline.end = std::max(endOfFirstDay, timeline.x.back());
    return timeline;
}

}  // namespace tarvelo
