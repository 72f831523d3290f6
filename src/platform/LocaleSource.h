#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

namespace tarvelo {

// The regional items the program reads, in the forms the date and time rules expect them:
// Windows-style format pictures and "0"/"1" switches.
struct RegionalSettings {
    QString shortDateFormat = QStringLiteral("yyyy/MM/dd");
    QString dateSeparator = QStringLiteral("/");
    QString century = QStringLiteral("1");           // "1" four-digit years, "0" two-digit years
    QString monthLeadingZero = QStringLiteral("1");  // "1" months shown with a leading zero
    QString dayLeadingZero = QStringLiteral("1");
    QString timeFormat = QStringLiteral("HH:mm:ss");  // "h:mm:ss tt" for a 12-hour clock
    QString hourLeadingZero = QStringLiteral("1");
    QString timeSeparator = QStringLiteral(":");
    QString amPmPosition = QStringLiteral("0");  // "1" when the AM/PM word precedes the time
    QString clockStyle = QStringLiteral("1");    // "1" 24-hour clock, "0" 12-hour clock
    QString amSymbol = QStringLiteral("AM");
    QString pmSymbol = QStringLiteral("PM");
};

// Where the regional settings come from: the system's locale in the application, any layout in tests.
// Dates and times are written and read by the same pictures, as the system would do it.
class LocaleSource {
public:
    virtual ~LocaleSource() = default;
    virtual RegionalSettings settings() const = 0;
    // The English name of the system locale's language ("Japanese", "English", "Chinese", ...).
    virtual QString languageName() const = 0;

    QString formatShortDate(const QDate& date) const;
    QString formatTime(const QTime& time) const;
    // The general date-and-time form: short date, a blank, time.
    QString formatDateTime(const QDateTime& dateTime) const;

    // A date text read by the user's rules; a four-digit first field is always taken as the year.
    std::optional<QDate> readDate(const QString& text) const;
    // A time of day with one- or two-digit fields and an optional AM/PM word before or after it.
    std::optional<QTime> readTime(const QString& text) const;
    // A date, a blank and a time of day.
    std::optional<QDateTime> readDateTime(const QString& text) const;
};

// A locale fixed in code: year/month/day with "/", four-digit years, leading zeros, 24-hour clock,
// unless a test sets other settings.
class FixedLocaleSource final : public LocaleSource {
public:
    explicit FixedLocaleSource(RegionalSettings settings = {}, QString language = QStringLiteral("English"))
        : m_settings(std::move(settings)), m_language(std::move(language))
    {
    }
    RegionalSettings settings() const override { return m_settings; }
    QString languageName() const override { return m_language; }
    void setSettings(RegionalSettings settings) { m_settings = std::move(settings); }
    void setLanguageName(QString language) { m_language = std::move(language); }

private:
    RegionalSettings m_settings;
    QString m_language;
};

// A day count of the date type the chart and the alarm windows use: days since 30 December 1899,
// the time of day as the fraction.
double ToDayNumber(const QDateTime& dateTime);
// The whole day number of a date; cheaper than going through a QDateTime, whose construction looks
// up the local time zone.
double ToDayNumber(const QDate& date);
double ToDayFraction(const QTime& time);
QDateTime FromDayNumber(double days);

}  // namespace tarvelo
