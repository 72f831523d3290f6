/*
 * Tests how BuildLoadedTimeline turns a date line and a table of time strings into axis positions,
 * a start and an end, or into a problem that names the bad text. A parameterized suite runs
 * accepted and rejected input through one check, while the separate tests compare exact positions
 * across midnight, backward steps, a very long file, other separators and a 12-hour clock.
 * Expected positions come from the same ToDayNumber conversion, so both sides of a comparison are
 * in one unit. A fixed locale source stands in for the machine's settings and keeps results
 * independent of where the tests run.
 */
#include "common/ApplicationState.h"
#include "files/LoadedTimeline.h"
#include "platform/LocaleSource.h"

#include <gtest/gtest.h>

#include <QTime>

#include <optional>
#include <vector>

namespace tarvelo {

// GoogleTest finds this by argument-dependent lookup, so it has to sit in the namespace of
// LoadedDataProblem; inside the unnamed namespace below it would not be picked up for failure
// messages.
void PrintTo(const LoadedDataProblem& p, std::ostream* os)
{
    *os << p.messageId << " " << p.text.toStdString();
}

}  // namespace tarvelo

using namespace tarvelo;

namespace {

double At(int y, int mo, int d, int h, int mi, int s)
{
    return ToDayNumber(QDateTime(QDate(y, mo, d), QTime(h, mi, s)));
}

// One second is about 1.16e-5 of a day, so this margin absorbs floating-point rounding yet still
// catches a sample that is a single second off.
constexpr double kTolerance = 1e-9;

// Builds a table whose DataCount matches the given times. An empty list gives a count of zero and
// leaves the loop unused.
MeasurementTable TableOf(const std::vector<const char*>& times)
{
    MeasurementTable table;
    table.Allocate(static_cast<qint32>(times.size()));
    table.DataCount = static_cast<qint32>(times.size());
    // Samples are stored from index 1: two times fill slots 1 and 2, and slot 0 is left alone.
    for (std::size_t i = 0; i < times.size(); ++i) table.TimeData[i + 1] = QString::fromLatin1(times[i]);
    return table;
}

struct ProblemCase {
    const char* name;
    const char* date;
    std::vector<const char*> times;
    // Empty when the input must be accepted; otherwise the exact message number and offending text
    // expected back.
    std::optional<LoadedDataProblem> problem;
};

void PrintTo(const ProblemCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoadedChecksTest : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(LoadedChecksTest, RejectsDatesAndTimesOutOfLayout)
{
    const ProblemCase& c = GetParam();
    const FixedLocaleSource locale;
    const LoadedTimeline timeline = BuildLoadedTimeline(TableOf(c.times), QString::fromLatin1(c.date), ":", locale);
    EXPECT_EQ(timeline.problem, c.problem);
    // A rejected file must yield no positions at all, even when earlier samples were good, as in
    // FirstBadSampleIsNamed, where 10:00:00 precedes the bad 10:00:99.
    if (c.problem) {
        EXPECT_TRUE(timeline.x.empty());
    }
}

// 264 is the message number expected for a bad date line, 265 the one for a bad sample time; the
// text is the input unchanged.
const LoadedDataProblem DateProblem(const char* text)
{
    return {264, QString::fromLatin1(text)};
}

const LoadedDataProblem TimeProblem(const char* text)
{
    return {265, QString::fromLatin1(text)};
}

// The lambda turns each case's name into the test name, so names must be unique and hold only
// letters, digits and underscores. DateFailsBeforeTheTimes has both parts wrong and expects the
// date's problem, which fixes the order of the checks.
INSTANTIATE_TEST_SUITE_P(
    Checks, LoadedChecksTest,
    ::testing::Values(ProblemCase{"YearFirstDatePasses", "2019/05/10", {"10:00:00"}, std::nullopt},
                      ProblemCase{"MonthFirstDateFails", "5/10/2019", {"10:00:00"}, DateProblem("5/10/2019")},
                      ProblemCase{"MonthThirteenFails", "2019/13/01", {"10:00:00"}, DateProblem("2019/13/01")},
                      ProblemCase{"DayZeroFails", "2019/05/00", {"10:00:00"}, DateProblem("2019/05/00")},
                      ProblemCase{"NoCalendarDayFails", "2019/02/31", {"10:00:00"}, DateProblem("2019/02/31")},
                      ProblemCase{"EmptyDateFails", "", {"10:00:00"}, DateProblem("")},
                      ProblemCase{"DateFailsBeforeTheTimes", "2019/13/01", {"25:00:00"}, DateProblem("2019/13/01")},
                      ProblemCase{"HourTwentyFourFails", "2019/05/10", {"24:00:00"}, TimeProblem("24:00:00")},
                      ProblemCase{"MinuteSixtyFails", "2019/05/10", {"12:60:00"}, TimeProblem("12:60:00")},
                      ProblemCase{"SecondSixtyFails", "2019/05/10", {"12:00:60"}, TimeProblem("12:00:60")},
                      ProblemCase{"NoSeparatorsFail", "2019/05/10", {"120000"}, TimeProblem("120000")},
                      ProblemCase{"OneSeparatorFails", "2019/05/10", {"12:00"}, TimeProblem("12:00")},
                      ProblemCase{"EmptyMinutesPass", "2019/05/10", {"12::30"}, std::nullopt},
                      ProblemCase{"FirstBadSampleIsNamed",
                                  "2019/05/10",
                                  {"10:00:00", "10:00:99", "99:00:00"},
                                  TimeProblem("10:00:99")},
                      ProblemCase{"NoSamplesPass", "2019/05/10", {}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoadedTimeline, AdvancesTheDatePastMidnight)
{
    const FixedLocaleSource locale;
    const LoadedTimeline t =
        BuildLoadedTimeline(TableOf({"23:59:58", "23:59:59", "0:00:00", "00:00:01"}), "2019/05/10", ":", locale);
    ASSERT_FALSE(t.problem);
    // ASSERT rather than EXPECT, because the indexing below would run past the end of a shorter
    // vector.
    ASSERT_EQ(t.x.size(), 4u);
    EXPECT_NEAR(t.x[0], At(2019, 5, 10, 23, 59, 58), kTolerance);
    EXPECT_NEAR(t.x[1], At(2019, 5, 10, 23, 59, 59), kTolerance);
    EXPECT_NEAR(t.x[2], At(2019, 5, 11, 0, 0, 0), kTolerance);
    EXPECT_NEAR(t.x[3], At(2019, 5, 11, 0, 0, 1), kTolerance);
    EXPECT_NEAR(t.start, At(2019, 5, 10, 23, 59, 58), kTolerance);
    EXPECT_NEAR(t.end, At(2019, 5, 11, 0, 0, 1), kTolerance);
}

// 12:00:00 AM has to read as hour 0 of the following day, not as noon, for the rollover to show.
TEST(LoadedTimeline, TwelveHourClockPassesMidnightToo)
{
    RegionalSettings settings;
    settings.timeFormat = "h:mm:ss tt";
    settings.clockStyle = "0";
    const FixedLocaleSource locale(settings);
    const LoadedTimeline t =
        BuildLoadedTimeline(TableOf({"11:59:59 PM", "12:00:00 AM", "12:00:01 AM"}), "2019/05/10", ":", locale);
    ASSERT_EQ(t.x.size(), 3u);
    EXPECT_NEAR(t.x[1], At(2019, 5, 11, 0, 0, 0), kTolerance);
    EXPECT_NEAR(t.x[2], At(2019, 5, 11, 0, 0, 1), kTolerance);
}

// A step back of one second is not taken for midnight: the second sample stays on 10 May, before
// the first. The end still has to lie after the start, so it becomes 09:59:59 on 11 May and
// differs from the last position.
TEST(LoadedTimeline, TimeGoingBackPutsTheAxisEndOnTheNextDay)
{
    const FixedLocaleSource locale;
    const LoadedTimeline t = BuildLoadedTimeline(TableOf({"10:00:00", "09:59:59"}), "2019/05/10", ":", locale);
    ASSERT_EQ(t.x.size(), 2u);
    EXPECT_NEAR(t.x[1], At(2019, 5, 10, 9, 59, 59), kTolerance) << "the date is not advanced";
    EXPECT_NEAR(t.start, At(2019, 5, 10, 10, 0, 0), kTolerance);
    EXPECT_NEAR(t.end, At(2019, 5, 11, 9, 59, 59), kTolerance);
}

// The longest file a readout writes, one sample a second from 08:00:00: 27 h 46 min over two midnights
// of one date line. The axis ends at the last sample, not at its time of day on the first day.
TEST(LoadedTimeline, AxisEndsAtTheLastSampleOfAFileLongerThanADay)
{
    constexpr int kSamples = 99999;
    MeasurementTable table;
    table.Allocate(kSamples);
    table.DataCount = kSamples;
    for (int i = 0; i < kSamples; ++i)
        table.TimeData[static_cast<std::size_t>(i) + 1] = QTime(8, 0).addSecs(i).toString(QStringLiteral("H:mm:ss"));
    const FixedLocaleSource locale;
    const LoadedTimeline t = BuildLoadedTimeline(table, "2019/05/10", ":", locale);
    ASSERT_FALSE(t.problem);
    ASSERT_EQ(t.x.size(), std::size_t{kSamples});
    EXPECT_NEAR(t.start, At(2019, 5, 10, 8, 0, 0), kTolerance);
    // The last sample is 99998 seconds after the first, which is 27:46:38; added to 08:00:00 that
    // gives 11:46:38 on the next day.
    EXPECT_NEAR(t.x.back(), At(2019, 5, 11, 11, 46, 38), kTolerance);
    // The last time of day is later than the first, so an end placed on the first day would look
    // plausible at 11:46:38 on 10 May, a full day short.
    EXPECT_NEAR(t.end, t.x.back(), kTolerance);
}

TEST(LoadedTimeline, ReadsTimesLenientlyWithTheSystemsSeparator)
{
    const FixedLocaleSource locale;
    const LoadedTimeline t = BuildLoadedTimeline(TableOf({"12::30"}), "2019/05/10", ":", locale);
    ASSERT_EQ(t.x.size(), 1u);
    EXPECT_NEAR(t.x[0], At(2019, 5, 10, 12, 0, 30), kTolerance) << "empty minutes read 0";
    // Here the time uses the system's separator, and the date is accepted with dashes instead of
    // slashes.
    const LoadedTimeline dotted = BuildLoadedTimeline(TableOf({"9.05.30"}), "2019-05-10", ".", locale);
    ASSERT_EQ(dotted.x.size(), 1u);
    EXPECT_NEAR(dotted.x[0], At(2019, 5, 10, 9, 5, 30), kTolerance);
    // The instrument's times keep their ":" on a system with another separator.
    const LoadedTimeline instrument = BuildLoadedTimeline(TableOf({"9:05:30"}), "2019/05/10", ".", locale);
    ASSERT_EQ(instrument.x.size(), 1u);
    EXPECT_NEAR(instrument.x[0], At(2019, 5, 10, 9, 5, 30), kTolerance);
    // A dash is neither the system's separator nor a colon, so the time is rejected.
    EXPECT_TRUE(BuildLoadedTimeline(TableOf({"9-05-30"}), "2019/05/10", ".", locale).problem);
}

TEST(LoadedTimeline, KnowsTheAfternoonOfATwelveHourClock)
{
    RegionalSettings settings;
    settings.timeFormat = "h:mm:ss tt";
    settings.clockStyle = "0";
    const FixedLocaleSource locale(settings);
    const LoadedTimeline t = BuildLoadedTimeline(TableOf({"9:05:30 PM"}), "2019/05/10", ":", locale);
    ASSERT_EQ(t.x.size(), 1u);
    // The PM marker adds twelve hours, so 9:05:30 becomes 21:05:30 on the same date.
    EXPECT_NEAR(t.x[0], At(2019, 5, 10, 21, 5, 30), kTolerance);
}

}  // namespace
