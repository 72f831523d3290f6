/*
 * Checks how a QLocale becomes a RegionalSettings and whether the program's date and time
 * functions work with the result. One table pins the settings text for text; the next test loads
 * them into a TestEnvironment and sends one fixed moment through LoadDateFormat, the normalizing
 * functions and the readers. The remaining tests cover quoted text in a picture and the language
 * name.
 */
#include "platform/SystemLocaleSource.h"

#include "support/QtPrinters.h"
#include "common/ApplicationState.h"
#include "i18n/Locale.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace tarvelo;
using tarvelo::test::TestEnvironment;

namespace {

// Every setting in one line, so a table row shows the whole mapping of a locale at a glance.
std::string Summary(const RegionalSettings& s)
{
    // The order here is the column order of the expected strings below: moving a field breaks
    // every row of the table.
    return QStringList{s.shortDateFormat, s.dateSeparator, s.century,         s.monthLeadingZero,
                       s.dayLeadingZero,  s.timeFormat,    s.hourLeadingZero, s.timeSeparator,
                       s.amPmPosition,    s.clockStyle,    s.amSymbol,        s.pmSymbol}
        .join(u'|')
        .toStdString();
}

}  // namespace

TEST(SystemLocaleSource, MapsQtFormatsToWindowsPictures)
{
    // Reading a row, fi_FI: d.M.yyyy has single letters, so month 0 and day 0 are both 0; H gives
    // hour 0 as 0; the time separator is a dot; the last pair 0|1 means AM/PM not first and a
    // 24-hour clock. The expected texts rest on the locale data that comes with Qt.
    const struct {
        const char* locale;
        const char* summary;  // date picture|separator|century|month 0|day 0|time picture|hour 0|separator|AM/PM
                              // first|24h|AM|PM
    } cases[] = {
        {"ja_JP", "yyyy/MM/dd|/|1|1|1|H:mm:ss|0|:|0|1|午前|午後"},
        {"en_US", "M/d/yyyy|/|1|0|0|h:mm:ss tt|0|:|0|0|AM|PM"},
        {"en_GB", "dd/MM/yyyy|/|1|1|1|HH:mm:ss|1|:|0|1|am|pm"},
        {"de_DE", "dd.MM.yyyy|.|1|1|1|HH:mm:ss|1|:|0|1|AM|PM"},
        {"zh_CN", "yyyy/M/d|/|1|0|0|HH:mm:ss|1|:|0|1|上午|下午"},
        {"ko_KR", "yyyy.M.d|.|1|0|0|tt h:mm:ss|0|:|1|0|오전|오후"},
        {"zh_HK", "d/M/yyyy|/|1|0|0|tt h:mm:ss|0|:|1|0|上午|下午"},  // a blank after the word
        {"fi_FI", "d.M.yyyy|.|1|0|0|H.mm.ss|0|.|0|1|ap.|ip."},
        {"ar_EG", "d/M/yyyy|/|1|0|0|h:mm:ss tt|0|:|0|0|ص|م"},            // without direction marks
        {"bg_BG", "d.MM.yyyy|.|1|1|0|H:mm:ss|0|:|0|1|пр.об.|сл.об."},    // "г." and "ч." go
        {"fr_CA", "yyyy-MM-dd|-|1|1|1|HH'h'mm'h'ss|1|h|0|1|a.m.|p.m."},  // letters between the fields quoted
        {"C", "yyyy/MM/dd|/|1|1|1|HH:mm:ss|1|:|0|1|AM|PM"},              // no regional choice: the fixed layout
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(Summary(RegionalSettingsFor(QLocale(c.locale))), c.summary);
    }
}

TEST(SystemLocaleSource, GivesTheInstrumentItsFormsOnEverySystemLayout)
{
    for (const char* name : {"ja_JP", "en_US", "en_GB", "de_DE", "zh_CN", "zh_TW", "ko_KR", "zh_HK", "fr_FR", "nl_NL",
                             "sv_SE", "fi_FI", "ar_EG", "en_AU", "hu_HU", "bg_BG", "sk_SK", "hr_HR", "fr_CA", "C"}) {
        SCOPED_TRACE(name);
        // A new environment for each locale, so no state carries over from the layout before. It
        // ends before the trace does, so a message box nobody took is reported with the locale's
        // name.
        TestEnvironment env;
        env.locale.setSettings(RegionalSettingsFor(QLocale(name)));
        // The one-digit month, day, minute and second show whether zeros are filled in, and hour
        // 15 tells a 24-hour text from a 12-hour one. With en_US, 5/7/2025 must become 2025/05/07
        // and the time 15:04:05.
        env.clock.set(QDateTime(QDate(2025, 5, 7), QTime(15, 4, 5)));
        LoadDateFormat(env.state, env.locale, env.clock);
        const QString sep = env.state.DateSeparator;
        EXPECT_EQ(sep.size(), 1);
        const QString today = env.locale.formatShortDate(QDate(2025, 5, 7));
        EXPECT_EQ(NormalizeDateText(env.state, env.platform, today), "2025" + sep + "05" + sep + "07");
        const QString tsep = env.state.TimeSeparator;
        EXPECT_EQ(tsep.size(), 1);
        EXPECT_EQ(CurrentTimeText(env.state, env.platform), "15" + tsep + "04" + tsep + "05");
        // Day and month are both below 13, so a reader that swaps them gets 5 July, a valid but
        // different date, and fails here.
        EXPECT_EQ(env.locale.readDate(today), QDate(2025, 5, 7));
        EXPECT_EQ(env.locale.readTime(env.locale.formatTime(QTime(15, 4, 5))), QTime(15, 4, 5));
    }
}

TEST(SystemLocaleSource, QuotedTextOfAPictureIsWrittenAsItStands)
{
    RegionalSettings s;
    // Two quotes outside quoted text stand for one apostrophe: 07, the quoted d, 05, an
    // apostrophe, 2025. In the time picture the pair inside 'o''clock' does the same within quoted
    // text.
    s.shortDateFormat = "dd'd'MM''yyyy";
    s.timeFormat = "HH' h 'mm''ss 'o''clock'";
    const FixedLocaleSource locale(s);
    EXPECT_EQ(locale.formatShortDate(QDate(2025, 5, 7)), "07d05'2025");
    EXPECT_EQ(locale.formatTime(QTime(15, 4, 5)), "15 h 04'05 o'clock");
}

TEST(SystemLocaleSource, NamesTheLanguageInEnglish)
{
    const struct {
        const char* locale;
        // Only the language counts: both Chinese locales give the same name, and C counts as
        // English.
        const char* name;
    } cases[] = {{"ja_JP", "Japanese"}, {"zh_CN", "Chinese"}, {"zh_TW", "Chinese"}, {"en_US", "English"},
                 {"en_GB", "English"},  {"de_DE", "German"},  {"C", "English"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(EnglishLanguageName(QLocale(c.locale)), c.name);
    }
}
