/*
 * Checks how start dates and times kept as text in the user's regional layout are read, rewritten
 * and compared with the clock. A test puts a RegionalSettings value into env.locale, sets the
 * clock and start texts where they matter, calls the function and compares. Two tests call
 * LoadDateFormat directly and read its results from env.state; the later functions are called
 * without it, so they must pick up a changed layout through env.platform. Complaints to the user
 * collect in env.messages and are taken out there.
 */
#include "i18n/Locale.h"

#include "support/QtPrinters.h"
#include "common/ApplicationState.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace tarvelo;
using tarvelo::test::TestEnvironment;

namespace {

// A short-date layout as Windows keeps it: picture, separator, century and leading-zero switches.
RegionalSettings DateLayout(const char* picture, const char* separator)
{
    RegionalSettings s;
    s.shortDateFormat = picture;
    s.dateSeparator = separator;
    const QString p = s.shortDateFormat;
    // contains is case-sensitive, so only a capital M counts as the month. "M/d/yyyy" gives
    // century "1" and both leading zeros "0"; "dd.MM.yy" gives "0", "1" and "1".
    s.century = p.contains("yyyy") ? "1" : "0";
    s.monthLeadingZero = p.contains("MM") ? "1" : "0";
    s.dayLeadingZero = p.contains("dd") ? "1" : "0";
    return s;
}

// Takes the place of the AM/PM word from the picture: "tt h:mm:ss" gives position "1", "h:mm:ss
// tt" gives "0". The texts are read as UTF-8 because one caller passes 午前 and 午後.
RegionalSettings TwelveHourClock(const char* picture, const char* am, const char* pm)
{
    RegionalSettings s;
    s.timeFormat = QString::fromUtf8(picture);
    s.hourLeadingZero = "0";
    s.clockStyle = "0";
    s.amPmPosition = s.timeFormat.startsWith("tt") ? "1" : "0";
    s.amSymbol = QString::fromUtf8(am);
    s.pmSymbol = QString::fromUtf8(pm);
    return s;
}

// Google Test builds a new fixture for each test, but the cases looped over inside one test share
// env and must set whatever they depend on.
struct LocaleTest : testing::Test {
    TestEnvironment env;

    void today(int year, int month, int day, QTime time = QTime(13, 45, 7))
    {
        env.clock.set(QDateTime(QDate(year, month, day), time));
    }
    void startDateTime(const char* date, const char* time = "")
    {
        env.state.DustMeasureStartDate = QString::fromUtf8(date);
        env.state.DustMeasureStartTime = QString::fromUtf8(time);
    }
};

}  // namespace

// Positions count from 1 in today's date as the layout writes it, not in the picture. On
// 2025-05-07 "M/d/yyyy" reads "5/7/2025", so month, day and year start at 1, 3 and 5; "yyyy. M.
// d." reads "2025. 5. 7." and gives year 1, month 7, day 10. The order codes are 1 year-month-day,
// 2 year-day-month, 3 month-day-year, 4 month-year-day, 5 day-month-year and 6 day-year-month.
TEST_F(LocaleTest, LoadDateFormatFindsTheOrderAndTheFieldsOfToday)
{
    const struct {
        const char* picture;
        const char* separator;
        qint16 order, yearDigits, monthZero, dayZero;
        qint16 yearPos, monthPos, dayPos;  // in the text of 2025-05-07
    } cases[] = {
        {"yyyy/MM/dd", "/", 1, 4, 1, 1, 1, 6, 9}, {"yyyy/dd/MM", "/", 2, 4, 1, 1, 1, 9, 6},
        {"M/d/yyyy", "/", 3, 4, 0, 0, 5, 1, 3},   {"MM/yyyy/dd", "/", 4, 4, 1, 1, 4, 1, 9},
        {"dd.MM.yyyy", ".", 5, 4, 1, 1, 7, 4, 1}, {"dd-yyyy-MM", "-", 6, 4, 1, 1, 4, 9, 1},
        {"yy/MM/dd", "/", 1, 2, 1, 1, 1, 4, 7},   {"yyyy. M. d.", ". ", 1, 4, 0, 0, 1, 7, 10},
    };
    today(2025, 5, 7);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        env.locale.setSettings(DateLayout(c.picture, c.separator));
        LoadDateFormat(env.state, env.locale, env.clock);
        const ApplicationState& s = env.state;
        EXPECT_EQ(s.ShortDateFormat, c.picture);
        EXPECT_EQ(s.DateSeparator, c.separator);
        EXPECT_EQ(s.DateOrder, c.order);
        EXPECT_EQ(s.YearDigits, c.yearDigits);
        EXPECT_EQ(s.MonthLeadingZero, c.monthZero);
        EXPECT_EQ(s.DayLeadingZero, c.dayZero);
        EXPECT_EQ(s.YearPos, c.yearPos);
        EXPECT_EQ(s.MonthPos, c.monthPos);
        EXPECT_EQ(s.DayPos, c.dayPos);
        // Unlike YearPos, this is a position in the picture: in "MM/yyyy/dd" the first y has index
        // 3, hence 4.
        EXPECT_EQ(s.YearFormatPos, QString(c.picture).indexOf('y') + 1);
    }
}

TEST_F(LocaleTest, LoadDateFormatTakesTheTimeSettingsAndKeepsFieldsForUnknownSwitches)
{
    RegionalSettings r = TwelveHourClock("tt h:mm:ss", "AM", "PM");
    r.century = "2";  // neither "0" nor "1"
    r.dayLeadingZero = "";
    r.timeSeparator = ".";
    env.locale.setSettings(r);
    // Preset because a switch that is neither "0" nor "1" must leave the earlier number in place.
    env.state.YearDigits = 2;
    env.state.DayLeadingZero = 1;
    LoadDateFormat(env.state, env.locale, env.clock);
    EXPECT_EQ(env.state.YearDigits, 2);
    EXPECT_EQ(env.state.DayLeadingZero, 1);
    EXPECT_EQ(env.state.TimeFormat, "tt h:mm:ss");
    EXPECT_EQ(env.state.HourLeadingZero, "0");
    EXPECT_EQ(env.state.TimeSeparator, ".");
    EXPECT_EQ(env.state.AmPmPosition, 1);
    EXPECT_EQ(env.state.ClockStyle, 0);
}

// The result has year, month, day order and a two-digit month and day, but keeps the layout's
// separator and its number of year digits: "5.1.2019" under "dd.MM.yyyy" becomes "2019.01.05", and
// "19/1/5" under "yy/MM/dd" becomes "19/01/05".
TEST_F(LocaleTest, NormalizeDateTextPadsMonthAndDayWhateverTodayLooksLike)
{
    const struct {
        const char* picture;
        const char* separator;
        const char* text;
        const char* expected;
    } cases[] = {
        {"yyyy/MM/dd", "/", "2019/1/5", "2019/01/05"},
        {"yyyy/MM/dd", "/", "2019/12/25", "2019/12/25"},
        {"yyyy/dd/MM", "/", "2019/5/1", "2019/01/05"},
        {"M/d/yyyy", "/", "1/5/2019", "2019/01/05"},
        {"M/d/yyyy", "/", "12/25/2019", "2019/12/25"},
        {"MM/yyyy/dd", "/", "1/2019/5", "2019/01/05"},
        {"dd.MM.yyyy", ".", "5.1.2019", "2019.01.05"},
        {"dd-yyyy-MM", "-", "5-2019-1", "2019-01-05"},
        {"yy/MM/dd", "/", "19/1/5", "19/01/05"},
        {"dd.MM.yy", ".", "05.01.19", "19.01.05"},
        {"yyyy. M. d.", ". ", "2019. 1. 5.", "2019. 01. 5."},  // a trailing point stays with the day
    };
    for (const auto& c : cases) {
        env.locale.setSettings(DateLayout(c.picture, c.separator));
        // The two days differ in the width of month and day, which moves the positions found in
        // today's text: under "M/d/yyyy" the year starts at 5 in "5/7/2025" but at 7 in
        // "12/25/2025". The given text has to be split by its own fields, so both days must give
        // the same result.
        for (const QDate day : {QDate(2025, 5, 7), QDate(2025, 12, 25)}) {
            SCOPED_TRACE(testing::Message() << c.picture << " " << c.text << " on " << day.toString().toStdString());
            today(day.year(), day.month(), day.day());
            EXPECT_EQ(NormalizeDateText(env.state, env.platform, c.text), c.expected);
        }
    }
}

// A year of zero makes the whole date the zero date, written with slashes even when the layout
// uses "-" or ".". Its width follows the year digits, so "00-05-17" loses month and day and
// becomes "00/00/00", while "01/00/00" has a year and stays.
TEST_F(LocaleTest, NormalizeDateTextGivesTheZeroDateWithSlashes)
{
    const struct {
        const char* picture;
        const char* separator;
        const char* text;
        const char* expected;
    } cases[] = {
        {"yyyy/MM/dd", "/", "0000/00/00", "0000/00/00"}, {"yyyy-MM-dd", "-", "0000-00-00", "0000/00/00"},
        {"M/d/yyyy", "/", "0/0/0000", "0000/00/00"},     {"dd.MM.yyyy", ".", "00.00.0000", "0000/00/00"},
        {"yy/MM/dd", "/", "00/00/00", "00/00/00"},       {"yy-MM-dd", "-", "00-05-17", "00/00/00"},  // year 2000
        {"yy/MM/dd", "/", "01/00/00", "01/00/00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture << " " << c.text);
        env.locale.setSettings(DateLayout(c.picture, c.separator));
        EXPECT_EQ(NormalizeDateText(env.state, env.platform, c.text), c.expected);
    }
}

// The clock's text is turned into two-digit 24-hour time with the layout's own separator. With an
// AM/PM word, 9:05:07 PM gains twelve hours and becomes 21:05:07, 12:30:00 AM becomes 00:30:00,
// and 12:30:00 PM stays as it is.
TEST_F(LocaleTest, CurrentTimeTextIsTheTwentyFourHourClockOfTheInstrument)
{
    RegionalSettings oneDigitHour;
    oneDigitHour.timeFormat = "H:mm:ss";
    oneDigitHour.hourLeadingZero = "0";
    RegionalSettings points = oneDigitHour;
    points.timeFormat = "H.mm.ss";
    points.timeSeparator = ".";
    const RegionalSettings english = TwelveHourClock("h:mm:ss tt", "AM", "PM");
    const RegionalSettings wordFirst = TwelveHourClock("tt h:mm:ss", "AM", "PM");
    const RegionalSettings japanese = TwelveHourClock("tt h:mm:ss", "午前", "午後");
    RegionalSettings dayHoursWithWord = TwelveHourClock("H:mm:ss tt", "AM", "PM");
    // The capital H means hours that already run to 23, so the word must not change them: 12:30:00
    // PM stays 12:30:00.
    dayHoursWithWord.clockStyle = "1";

    const struct {
        const char* name;
        // Being a reference, it needs the layouts named above to outlive the table; the
        // RegionalSettings{} written inside the braces lives as long as the array, since binding
        // it there extends its life.
        const RegionalSettings& layout;
        const char* system;
        qint16 offset;
        QTime time;
        const char* expected;
    } cases[] = {
        {"H:mm:ss", oneDigitHour, "English", 0, QTime(9, 5, 7), "09:05:07"},
        {"H:mm:ss", oneDigitHour, "English", 0, QTime(13, 45, 7), "13:45:07"},
        {"HH:mm:ss", RegionalSettings{}, "English", 0, QTime(0, 30, 0), "00:30:00"},
        {"H.mm.ss", points, "English", 0, QTime(9, 5, 7), "09.05.07"},
        {"h:mm:ss tt", english, "English", 0, QTime(9, 5, 7), "09:05:07"},
        {"h:mm:ss tt", english, "English", 0, QTime(21, 5, 7), "21:05:07"},
        {"h:mm:ss tt", english, "English", 0, QTime(0, 30, 0), "00:30:00"},
        {"h:mm:ss tt", english, "English", 0, QTime(12, 30, 0), "12:30:00"},
        {"tt h:mm:ss", wordFirst, "English", 0, QTime(15, 4, 5), "15:04:05"},
        {"tt h:mm:ss", wordFirst, "English", 0, QTime(0, 30, 0), "00:30:00"},
        {"午前/午後", japanese, "Japanese", 0, QTime(15, 4, 5), "15:04:05"},
        {"午前/午後", japanese, "Japanese", 0, QTime(0, 30, 0), "00:30:00"},
        {"午前/午後", japanese, "Japanese", 0, QTime(12, 30, 0), "12:30:00"},
        {"午前/午後", japanese, "Japanese", 0, QTime(11, 59, 59), "11:59:59"},
        // English texts on a Japanese system: the clock still writes 午後.
        {"午前/午後, English texts", japanese, "Japanese", 10000, QTime(15, 4, 5), "15:04:05"},
        {"H:mm:ss tt", dayHoursWithWord, "English", 0, QTime(12, 30, 0), "12:30:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " at " << c.time.toString().toStdString());
        env.locale.setSettings(c.layout);
        env.state.SystemLanguageName = c.system;
        env.state.LanguageOffset = c.offset;
        today(2025, 5, 17, c.time);
        EXPECT_EQ(CurrentTimeText(env.state, env.platform), c.expected);
    }
}

// Both separators are needed: "2025/0517" has only the first and is refused, as is a date written
// with another separator. Missing leading zeros do no harm, so "2025/5/7" passes. The zero date is
// accepted whatever its separators, which lets "00-01-01" through under "yy/MM/dd".
TEST_F(LocaleTest, CheckStartDateWantsTheSeparatorBeforeTheLaterFields)
{
    const struct {
        const char* picture;
        const char* separator;
        const char* date;
        bool accepted;
    } cases[] = {
        {"yyyy/MM/dd", "/", "2025/05/17", true},  {"yyyy/MM/dd", "/", "2025/5/7", true},
        {"yyyy/MM/dd", "/", "0000/00/00", true},  {"yyyy/MM/dd", "/", "2025-05-17", false},
        {"yyyy/MM/dd", "/", "20250517", false},   {"yyyy/MM/dd", "/", "2025/0517", false},
        {"yyyy/MM/dd", "/", "", false},           {"M/d/yyyy", "/", "5/17/2025", true},
        {"M/d/yyyy", "/", "5/172025", false},     {"dd.MM.yyyy", ".", "17.05.2025", true},
        {"dd.MM.yyyy", ".", "17/05/2025", false}, {"yy/MM/dd", "/", "00-01-01", true},  // zero date
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture << " \"" << c.date << '"');
        env.locale.setSettings(DateLayout(c.picture, c.separator));
        startDateTime(c.date);
        EXPECT_EQ(CheckStartDate(env.state, env.platform), c.accepted);
        const auto shown = env.messages.take();
        ASSERT_EQ(shown.size(), c.accepted ? 0 : 1);
        if (!c.accepted) {
            EXPECT_EQ(shown[0].text, "The setup is incorrect. Redo setup.");
            EXPECT_EQ(shown[0].icon, MsgIcon::Critical);
            EXPECT_EQ(shown[0].buttons, MsgButtons::Ok);
            EXPECT_EQ(shown[0].title, "Digital Tarvelo Model VT62 Software");
        }
    }
}

// The skip values are passed by reference and stay with the caller. The first call refuses
// 13:44:07, one minute before the clock, and sets skipB to 1; after that the same start time
// passes without a message.
TEST_F(LocaleTest, CheckStartDateTimeRejectsAStartTimeAlreadyPastTodayOnce)
{
    today(2025, 5, 17, QTime(13, 45, 7));
    startDateTime("2025/05/17", "13:44:07");
    qint16 skipA = 0, skipB = 0;
    EXPECT_FALSE(CheckStartDateTime(env.state, env.platform, skipA, skipB, 1));
    EXPECT_EQ(skipB, 1);
    const auto shown = env.messages.take();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, "Start time is invalid.");
    EXPECT_EQ(shown[0].icon, MsgIcon::None);
    EXPECT_EQ(shown[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(shown[0].title, "Digital Tarvelo Model VT62 Software");

    EXPECT_TRUE(CheckStartDateTime(env.state, env.platform, skipA, skipB, 1));
    // With skipB back at 0, skipA alone has to hold the complaint back.
    skipB = 0;
    skipA = 1;
    EXPECT_TRUE(CheckStartDateTime(env.state, env.platform, skipA, skipB, 1));
    EXPECT_TRUE(CheckStartDateTime(env.state, env.platform, skipA, skipB, 0));
    EXPECT_EQ(env.messages.pending(), 0);
}

// Kind 1 compares the time, and only when the start date is today: 08:00:00 passes for yesterday
// as well as tomorrow. Kinds 0 and 2 compare the date and ignore the time. The zero date and texts
// that cannot be read, such as "2025/02/30" or "soon", pass without a message, so a refusal means
// a readable start in the past.
TEST_F(LocaleTest, CheckStartDateTimeComparesWithTodayAndNow)
{
    const RegionalSettings ymd = DateLayout("yyyy/MM/dd", "/");
    const RegionalSettings twoDigitYears = DateLayout("yy/MM/dd", "/");
    RegionalSettings twelveHours = DateLayout("M/d/yyyy", "/");
    twelveHours.timeFormat = "h:mm:ss tt";
    twelveHours.clockStyle = "0";
    twelveHours.hourLeadingZero = "0";

    const struct {
        const char* name;
        const RegionalSettings& layout;
        qint16 kind;
        const char* date;
        const char* time;
        const char* message;  // nullptr: accepted
    } cases[] = {
        {"time one minute ago", ymd, 1, "2025/05/17", "13:44:07", "Start time is invalid."},
        {"time this second", ymd, 1, "2025/05/17", "13:45:07", nullptr},
        {"time one minute ahead", ymd, 1, "2025/05/17", "13:46:07", nullptr},
        {"earlier time tomorrow", ymd, 1, "2025/05/18", "08:00:00", nullptr},
        {"earlier time yesterday", ymd, 1, "2025/05/16", "08:00:00", nullptr},
        {"zero date", ymd, 1, "0000/00/00", "08:00:00", nullptr},
        {"unreadable time", ymd, 1, "2025/05/17", "soon", nullptr},
        {"unreadable date", ymd, 1, "2025/13/45", "08:00:00", nullptr},
        {"12-hour time past", twelveHours, 1, "5/17/2025", "1:44:07 PM", "Start time is invalid."},
        {"12-hour time ahead", twelveHours, 1, "5/17/2025", "1:46:07 PM", nullptr},
        {"morning time", twelveHours, 1, "5/17/2025", "11:59:00 AM", "Start time is invalid."},
        {"yesterday", ymd, 0, "2025/05/16", "", "Start date is invalid."},
        {"today", ymd, 0, "2025/05/17", "", nullptr},
        {"tomorrow", ymd, 0, "2025/05/18", "", nullptr},
        {"last year, other kind", ymd, 2, "2024/12/31", "", "Start date is invalid."},
        {"date kind ignores the time", ymd, 0, "2025/05/17", "00:00:00", nullptr},
        {"zero date", ymd, 0, "0000/00/00", "", nullptr},
        {"unreadable date", ymd, 0, "2025/02/30", "", nullptr},
        {"two-digit yesterday", twoDigitYears, 0, "25/05/16", "", "Start date is invalid."},
        {"year 2000 is the zero date", twoDigitYears, 0, "00/05/16", "", nullptr},
        {"month-first yesterday", twelveHours, 0, "5/16/2025", "", "Start date is invalid."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " (kind " << c.kind << ")");
        env.locale.setSettings(c.layout);
        // The extra 600 milliseconds show that fractions of a second are dropped: 13:45:07 would
        // otherwise count as past at 13:45:07.600.
        today(2025, 5, 17, QTime(13, 45, 7, 600));
        startDateTime(c.date, c.time);
        qint16 skipA = 0, skipB = 0;
        EXPECT_EQ(CheckStartDateTime(env.state, env.platform, skipA, skipB, c.kind), c.message == nullptr);
        // skipB records a refused time only; a refused date leaves both values at 0.
        EXPECT_EQ(skipB, c.message && c.kind == 1 ? 1 : 0);
        EXPECT_EQ(skipA, 0);
        const QStringList texts = env.messages.takeTexts();
        EXPECT_EQ(texts, c.message ? QStringList{c.message} : QStringList{});
    }
}

TEST_F(LocaleTest, MessagesFollowTheLanguage)
{
    env.state.SystemLanguageName = "Japanese";
    today(2025, 5, 17);
    startDateTime("2025/05/16");
    qint16 skipA = 0, skipB = 0;
    EXPECT_FALSE(CheckStartDateTime(env.state, env.platform, skipA, skipB, 0));
    const auto shown = env.messages.take();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QString::fromUtf8("設定された計測開始日は無効です。"));
    EXPECT_EQ(shown[0].title, QString::fromUtf8("デジタル粉じん計Model VT62ソフトウェア"));
}
