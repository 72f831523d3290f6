/*
 * Writes dates and times through the pictures in settings(), reads them back by the same settings,
 * and converts them to and from day numbers. Both formatters give renderPicture() a callback that
 * turns a run of one letter into text. The readers split a text into numbers and return no value
 * unless QDate or QTime accepts them. Settings are not kept between calls, so a change applies
 * from the next one.
 */
#include "platform/LocaleSource.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace tarvelo {
namespace {

// Picture letters that stand for a field; every other character is written as it stands.
bool isPictureLetter(QChar c)
{
    return c == u'y' || c == u'M' || c == u'd' || c == u'H' || c == u'h' || c == u'm' || c == u's' || c == u't';
}

// Two digits are a minimum: 5 gives "05" or "5", while 12 gives "12" either way.
QString twoOrOne(int value, bool twoDigits)
{
    return twoDigits ? QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')) : QString::number(value);
}

// Writes a picture: each run of one letter goes to field(letter, run length), which gives its text
// or nothing for a character that is written as it stands; text in single quotes is written as it
// stands ("''" is a quote of its own).
template <typename Field>
QString renderPicture(const QString& picture, Field field)
{
    QString out;
    for (qsizetype i = 0; i < picture.size();) {
        const QChar c = picture[i];
        // This test must come before the one for an opening quote, which would take the pair as an
        // empty quotation and write nothing.
        if (c == u'\'' && i + 1 < picture.size() && picture[i + 1] == u'\'') {
            out += u'\'';
            i += 2;
            continue;
        }
        if (c == u'\'') {
            // Copies up to the closing quote, or to the end of the picture if there is none. The
            // picture h 'o''clock' gives 3 o'clock for three hours.
            for (++i; i < picture.size(); ++i) {
                if (picture[i] != u'\'') {
                    out += picture[i];
                } else if (i + 1 < picture.size() && picture[i + 1] == u'\'') {
                    out += u'\'';
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
            continue;
        }
        int run = 1;
        while (i + run < picture.size() && picture[i + run] == c) ++run;
        // An empty text from field() drops the run, whereas nullopt copies it, as happens with
        // separators.
        out += field(c, run).value_or(QString(run, c));
        i += run;
    }
    return out;
}

// Splits a date text into its numeric fields at any non-digit character.
QList<int> numericFields(const QString& text, QList<int>* widths)
{
    QList<int> fields;
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    auto it = digits.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        // A run of digits too long for an int becomes 0, which readDate() then rejects as a year,
        // month or day.
        fields.append(m.captured().toInt());
        // The width keeps what the number loses: readDate() needs it to tell a two-digit year from
        // a longer one.
        if (widths) widths->append(m.capturedLength());
    }
    return fields;
}

}  // namespace

QString LocaleSource::formatShortDate(const QDate& date) const
{
    // Three or more y give the year with at least four digits, fewer its last two: 2005 becomes
    // "2005" or "05".
    return renderPicture(settings().shortDateFormat, [&](QChar c, int run) -> std::optional<QString> {
        if (c == u'y')
            return run >= 3 ? QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'))
                            : twoOrOne(date.year() % 100, true);
        if (c == u'M') return twoOrOne(date.month(), run >= 2);
        if (c == u'd') return twoOrOne(date.day(), run >= 2);
        return std::nullopt;
    });
}

QString LocaleSource::formatTime(const QTime& time) const
{
    const RegionalSettings s = settings();
    return renderPicture(s.timeFormat, [&](QChar c, int run) -> std::optional<QString> {
        if (c == u'H') return twoOrOne(time.hour(), run >= 2);
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        if (c == u'h') return twoOrOne(time.hour() % 12 == 0 ? 12 : time.hour() % 12, run >= 2);
        if (c == u'm') return twoOrOne(time.minute(), run >= 2);
        if (c == u's') return twoOrOne(time.second(), run >= 2);
        // The run length does not count here: "t" and "tt" both write the whole word.
        if (c == u't') return time.hour() < 12 ? s.amSymbol : s.pmSymbol;
        // Date letters have no value in a time, so they are dropped instead of copied.
        if (isPictureLetter(c)) return QString();
        return std::nullopt;
    });
}

QString LocaleSource::formatDateTime(const QDateTime& dateTime) const
{
    return formatShortDate(dateTime.date()) + QLatin1Char(' ') + formatTime(dateTime.time());
}

std::optional<QDate> LocaleSource::readDate(const QString& text) const
{
    QList<int> widths;
    const QList<int> f = numericFields(text, &widths);
    if (f.size() != 3) return std::nullopt;
    // Field order of the picture; a text that starts with four digits is year-month-day whatever
    // the picture says, as the instrument and the data files write dates.
    const QString picture = settings().shortDateFormat;
    // Sorting by position gives the order of the fields: "dd/MM/yyyy" has d at 0, M at 3 and y at
    // 6, so "05/04/2024" is 5 April 2024.
    QList<std::pair<qsizetype, QChar>> order{
        {picture.indexOf(u'y'), u'y'}, {picture.indexOf(u'M'), u'M'}, {picture.indexOf(u'd'), u'd'}};
    std::sort(order.begin(), order.end());
    if (widths[0] == 4 && order[0].second != u'y') order = {{0, u'y'}, {1, u'M'}, {2, u'd'}};
    int y = 0, m = 0, d = 0, yearWidth = 4;
    for (int i = 0; i < 3; ++i) {
        if (order[i].second == u'y') {
            y = f[i];
            yearWidth = widths[i];
        } else if (order[i].second == u'M') {
            m = f[i];
        } else {
            d = f[i];
        }
    }
    // Years of one or two digits fall between 1930 and 2029: 29 becomes 2029 and 30 becomes 1930.
    if (yearWidth <= 2) y += y < 30 ? 2000 : 1900;
    const QDate date(y, m, d);
    if (!date.isValid()) return std::nullopt;
    return date;
}

std::optional<QTime> LocaleSource::readTime(const QString& text) const
{
    const RegionalSettings s = settings();
    QString body = text.trimmed();
    int pmShift = -1;  // -1 no word, 0 morning, 12 afternoon
    for (const auto& [word, shift] : {std::pair{s.amSymbol, 0}, std::pair{s.pmSymbol, 12}}) {
        // Every text starts with an empty word, so without this test a blank symbol would mark
        // each time as morning or afternoon.
        if (word.isEmpty()) continue;
        if (body.startsWith(word)) {
            body = body.mid(word.size()).trimmed();
            pmShift = shift;
        } else if (body.endsWith(word)) {
            body.chop(word.size());
            body = body.trimmed();
            pmShift = shift;
        }
    }
    // The system's own separator splits the fields exactly, so an empty field ("12::30") is no time;
    // separators of other texts may be longer than one character, as in "15 h 04 h 05".
    QStringList fields;
    if (!s.timeSeparator.isEmpty() && body.contains(s.timeSeparator)) {
        fields = body.split(s.timeSeparator);
    } else {
        static const QRegularExpression hms(QStringLiteral("^(\\d{1,2})\\D+(\\d{1,2})(?:\\D+(\\d{1,2}))?$"));
        const auto m = hms.match(body);
        if (!m.hasMatch()) return std::nullopt;
        fields = m.capturedTexts().mid(1);
        // Without seconds the optional third group may come back empty, and the digit check below
        // would refuse it.
        if (fields.size() == 3 && fields[2].isEmpty()) fields.removeLast();
    }
    static const QRegularExpression oneOrTwoDigits(QStringLiteral("^\\d{1,2}$"));
    if (fields.size() < 2 || fields.size() > 3) return std::nullopt;
    for (QString& field : fields) {
        field = field.trimmed();
        if (!oneOrTwoDigits.match(field).hasMatch()) return std::nullopt;
    }
    int h = fields[0].toInt();
    if (pmShift >= 0) {
        if (h < 1 || h > 12) return std::nullopt;
        // The remainder turns 12 into 0 before the shift: 12 AM is 0, 12 PM is 12 and 3 PM is 15.
        h = h % 12 + pmShift;
    }
    const QTime time(h, fields[1].toInt(), fields.size() == 3 ? fields[2].toInt() : 0);
    if (!time.isValid()) return std::nullopt;
    return time;
}

std::optional<QDateTime> LocaleSource::readDateTime(const QString& text) const
{
    const QString trimmed = text.trimmed();
    // Only the first blank divides the text, so "2024/04/05 3:04:05 PM" leaves the AM/PM word with
    // the time.
    const qsizetype blank = trimmed.indexOf(u' ');
    if (blank < 0) return std::nullopt;
    const auto date = readDate(trimmed.left(blank));
    const auto time = readTime(trimmed.mid(blank + 1));
    if (!date || !time) return std::nullopt;
    return QDateTime(*date, *time);
}

double ToDayFraction(const QTime& time)
{
    return time.msecsSinceStartOfDay() / 86400000.0;
}

double ToDayNumber(const QDate& date)
{
    static const QDate epoch(1899, 12, 30);
    // Dates before the epoch count negative; 1 January 1900 is 2.
    return static_cast<double>(epoch.daysTo(date));
}

double ToDayNumber(const QDateTime& dateTime)
{
    return ToDayNumber(dateTime.date()) + ToDayFraction(dateTime.time());
}

QDateTime FromDayNumber(double days)
{
    static const QDate epoch(1899, 12, 30);
    // Rounding down keeps the time of day positive before the epoch: -0.25 is day -1 plus 0.75, or
    // 18:00 on 29 December 1899.
    const double whole = std::floor(days);
    // Rounding to whole milliseconds absorbs the error of the binary fraction. A fraction just
    // under 1 can round up to a full day, which addMSecs() carries into the next date.
    const auto msecs = static_cast<int>(std::llround((days - whole) * 86400000.0));
    return QDateTime(epoch.addDays(static_cast<qint64>(whole)), QTime(0, 0)).addMSecs(msecs);
}

}  // namespace tarvelo
