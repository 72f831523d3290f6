/*
 * Checks the exposure averages and the alarms derived from them. The averages are tested by adding
 * mass concentrations one by one through UpdateExposure, the alarms by writing averages straight
 * into the table and calling CheckAlarms, so each rule is tried apart from the arithmetic. Both
 * paths count samples from 1 and pass the time as a day number, which must grow from sample to
 * sample. ExposureState carries the excursion count and the window start between calls, and
 * ResetAlarms is tested on what such runs leave behind.
 */
#include "common/ApplicationState.h"
#include "measure/Exposure.h"
#include "platform/LocaleSource.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarvelo {

// It stands in the namespace of AlarmImages because GoogleTest finds PrintTo through the namespace
// of the argument's type.
void PrintTo(const AlarmImages& images, std::ostream* os)
{
    *os << "{TWA " << images.Image1 << ", STEL " << images.Image2 << ", C " << images.Image3 << "}";
}

}  // namespace tarvelo

using namespace tarvelo;

namespace {

// Clock values are in days, so a minute is 1/1440 of one.
constexpr double kMinute = 1.0 / 1440;
// Midnight of an arbitrary day; the tests add minutes or fractions of a day to it.
const double kDay = ToDayNumber(QDateTime(QDate(2025, 5, 17), QTime(0, 0)));

// -- Averages --------------------------------------------------------------------------------

struct WindowLengthCase {
    qint32 seconds;
    qint16 samples;
};

void PrintTo(const WindowLengthCase& c, std::ostream* os)
{
    *os << c.seconds << " s";
}

class StelWindowLengthTest : public ::testing::TestWithParam<WindowLengthCase> {};

TEST_P(StelWindowLengthTest, CoversAQuarterHour)
{
    EXPECT_EQ(StelWindowLengthFor(GetParam().seconds), GetParam().samples);
}

// The length is 900 s divided by the interval, rounded up so that the window never covers less
// than a quarter hour: 900 / 7 = 128.6 gives 129, and 900 / 420 = 2.1 gives 3.
INSTANTIATE_TEST_SUITE_P(Intervals, StelWindowLengthTest,
                         ::testing::Values(WindowLengthCase{7, 129}, WindowLengthCase{8, 113}, WindowLengthCase{900, 1},
                                           WindowLengthCase{60, 15}, WindowLengthCase{1, 900},
                                           WindowLengthCase{7 * 60, 3}));

// Feeds mass concentrations through the exposure work of the sampling cycle, one a minute.
struct Measurement {
    explicit Measurement(qint32 seconds, int samples)
    {
        table.Allocate(samples);
        // The window length depends on the interval, so it has to be set before the first sample
        // is added.
        ResetExposure(exposure, StelWindowLengthFor(seconds));
        interval = seconds / 86400.0;
    }
    void add(double mass)
    {
        // Counting up first makes the first sample entry 1. The mass must be in the table before
        // UpdateExposure is called for that entry.
        const qint32 i = ++table.DataCount;
        table.MassCData[static_cast<std::size_t>(i)] = mass;
        UpdateExposure(exposure, images, limits, table, i, kDay + 0.5 + i * interval);
    }
    double twa(qint32 i) const { return table.MassTWAData[static_cast<std::size_t>(i)]; }
    double stel(qint32 i) const { return table.MassSTELData[static_cast<std::size_t>(i)]; }

    MeasurementTable table;
    ExposureState exposure;
    AlarmImages images;
    // These tests read only the averages, so it does not matter that some samples exceed these
    // limits.
    AlarmLimits limits{10, 10, 10};
    double interval;
};

TEST(Exposure, TwaIsTheMeanSinceTheStart)
{
    Measurement m(60, 3);
    for (const double mass : {0.1, 0.2, 0.3}) m.add(mass);
    EXPECT_DOUBLE_EQ(m.twa(1), 0.1);
    EXPECT_DOUBLE_EQ(m.twa(2), 0.15);
    EXPECT_DOUBLE_EQ(m.twa(3), 0.2);
}

TEST(Exposure, StelIsTheMeanOfTheLastQuarterHour)
{
    // Each sample equals its number, so a mean tells which samples were in the window: (6 + 20) /
    // 2 = 13 means that 1 to 5 have dropped out by sample 20.
    Measurement m(60, 20);  // 15 samples per quarter hour
    for (int i = 1; i <= 20; ++i) m.add(i);
    EXPECT_DOUBLE_EQ(m.stel(3), 2) << "mean of samples 1 to 3";
    EXPECT_DOUBLE_EQ(m.stel(15), 8) << "mean of samples 1 to 15";
    EXPECT_DOUBLE_EQ(m.stel(20), 13) << "mean of samples 6 to 20";
}

// Every field gets a value that differs from its reset state first, so a field that the reset
// forgets is noticed.
TEST(Exposure, StartResetsEverythingButTheLastExcursionEnd)
{
    ExposureState exposure;
    exposure.MassSum = 5;
    exposure.StelWindow[3] = 1;
    exposure.InExcursion = kTrue;
    exposure.QuarterHourPassed = kTrue;
    exposure.ExcursionCount = 4;
    exposure.LastExcursionEnd = 123;
    ResetExposure(exposure, 15);
    EXPECT_EQ(exposure.MassSum, 0);
    // Unused places hold a marker instead of zero, because zero is a valid concentration and would
    // pull the mean down.
    EXPECT_EQ(exposure.StelWindow[3], ExposureState::kEmptyEntry);
    EXPECT_EQ(exposure.InExcursion, kFalse);
    EXPECT_EQ(exposure.QuarterHourPassed, kFalse);
    EXPECT_EQ(exposure.ExcursionCount, 0);
    EXPECT_EQ(exposure.StelWindowLength, 15);
    EXPECT_EQ(exposure.LastExcursionEnd, 123);
    EXPECT_EQ(ComputeStel(exposure), 0) << "an empty window";
}

// -- Alarms ----------------------------------------------------------------------------------

// One sample as the alarms see it, at a number of minutes after a start at 10:00.
struct Sample {
    double minutes;
    double mass;
    double twa;
    double stel;
    AlarmImages raised;  // what this sample shows, starting from no picture
};

// The order is TWA, STEL, ceiling, the same as in AlarmLimits.
constexpr AlarmImages kNone{};
constexpr AlarmImages kTwa{true, false, false};
constexpr AlarmImages kStel{false, true, false};
constexpr AlarmImages kCeiling{false, false, true};

struct AlarmCase {
    const char* name;
    std::vector<Sample> samples;
};

void PrintTo(const AlarmCase& c, std::ostream* os)
{
    *os << c.name;
}

// TWA alarm 0.5, STEL alarm 1, ceiling 2 mg/m3.
class AlarmTest : public ::testing::TestWithParam<AlarmCase> {
protected:
    static constexpr AlarmLimits kLimits{0.5, 1, 2};
    static constexpr double kStart = 10 * 60;  // minutes after midnight

    // Plays the samples in order through CheckAlarms, with the averages taken from the samples
    // instead of being computed. Pass checkEach as false when only the final state matters.
    void run(const std::vector<Sample>& samples, bool checkEach = true)
    {
        table.Allocate(static_cast<qint32>(samples.size()));
        for (const Sample& s : samples) {
            const qint32 i = ++table.DataCount;
            const auto index = static_cast<std::size_t>(i);
            table.MassCData[index] = s.mass;
            table.MassTWAData[index] = s.twa;
            table.MassSTELData[index] = s.stel;
            const double clock = kDay + (kStart + s.minutes) * kMinute;
            // The eight-hour window opens with the first sample, and later samples are measured
            // against this start.
            if (i == 1) exposure.WindowStart8h = clock;
            // CheckAlarms only adds pictures, so they are cleared here to see what this sample
            // raises by itself.
            images = {};
            CheckAlarms(exposure, images, kLimits, table, i, clock);
            if (checkEach) {
                EXPECT_EQ(images, s.raised) << "sample " << i << " at minute " << s.minutes;
            }
        }
    }

    MeasurementTable table;
    ExposureState exposure;
    AlarmImages images;
};

TEST_P(AlarmTest, RaisesTheAlarmsOfEachSample)
{
    run(GetParam().samples);
}

// An excursion of the STEL above the TWA alarm value (and below the STEL alarm value).
constexpr double kHigh = 0.8;
// Below the TWA alarm value of 0.5, so a sample with it ends a running excursion.
constexpr double kLow = 0.2;

// Limits must be exceeded, not just reached: a STEL of 1.5 at minute 15 is still quiet and alarms
// at minute 16. The pause between excursions counts from the end of one to the start of the next:
// 70 - 20 = 50 minutes is under an hour and alarms, 90 - 20 = 70 does not. A high value at minute
// 5 opens no excursion, or the one at minute 30 would follow it too soon.
INSTANTIATE_TEST_SUITE_P(
    Rules, AlarmTest,
    ::testing::Values(
        AlarmCase{"CeilingOnlyAboveTheValue", {{0, 2, 0, 0, kNone}, {1, 2.0001, 0, 0, kCeiling}}},
        AlarmCase{"TwaOnlyAboveTheValue", {{0, 0, 0.5, 0, kNone}, {1, 0, 0.5001, 0, kTwa}}},
        AlarmCase{"StelWaitsForAQuarterHour",
                  {{0, 0, 0, 1.5, kNone}, {10, 0, 0, 1.5, kNone}, {15, 0, 0, 1.5, kNone}, {16, 0, 0, 1.5, kStel}}},
        AlarmCase{"StelOnlyAboveTheValue", {{0, 0, 0, 0, kNone}, {16, 0, 0, 1, kNone}, {17, 0, 0, 1.0001, kStel}}},
        AlarmCase{
            "ExcursionsFiftyMinutesApart",
            {{0, 0, 0, kLow, kNone}, {16, 0, 0, kHigh, kNone}, {20, 0, 0, kLow, kNone}, {70, 0, 0, kHigh, kStel}}},
        AlarmCase{
            "ExcursionsSeventyMinutesApart",
            {{0, 0, 0, kLow, kNone}, {16, 0, 0, kHigh, kNone}, {20, 0, 0, kLow, kNone}, {90, 0, 0, kHigh, kNone}}},
        AlarmCase{"NoExcursionInTheFirstQuarterHour",
                  {{0, 0, 0, kLow, kNone}, {5, 0, 0, kHigh, kNone}, {6, 0, 0, kLow, kNone}, {30, 0, 0, kHigh, kNone}}},
        AlarmCase{"AllAtOnce", {{0, 0, 0, 0, kNone}, {16, 3, 0.6, 1.2, AlarmImages{true, true, true}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Five excursions, each an hour and ten minutes after the end of the one before.
std::vector<Sample> FiveExcursions()
{
    std::vector<Sample> samples{{0, 0, 0, kLow, kNone}};
    for (int k = 0; k < 5; ++k) {
        // The starts are 16, 96, 176, 256 and 336 and each excursion lasts ten minutes, so the
        // pauses are 70 minutes. That is over an hour, which leaves the count as the only reason
        // for an alarm.
        const double begin = 16 + 80 * k;
        samples.push_back({begin, 0, 0, kHigh, k == 4 ? kStel : kNone});
        samples.push_back({begin + 10, 0, 0, kLow, k == 4 ? kStel : kNone});
    }
    return samples;  // the fifth ended at minute 346
}

TEST_F(AlarmTest, FifthExcursionInEightHoursAlarmsUntilTheWindowRestarts)
{
    std::vector<Sample> samples = FiveExcursions();
    // The STEL is low again, yet the alarm stays because the count of five still stands.
    samples.push_back({400, 0, 0, kLow, kStel});
    samples.push_back({480, 0, 0, kLow, kStel});  // exactly eight hours
    samples.push_back({481, 0, 0, kLow, kNone});  // the window restarts here
    samples.push_back({490, 0, 0, kLow, kNone});
    run(samples);
    EXPECT_EQ(exposure.ExcursionCount, 0);
    EXPECT_DOUBLE_EQ(exposure.WindowStart8h, kDay + (kStart + 481) * kMinute);
}

TEST_F(AlarmTest, PicturesStayUntilReset)
{
    // The first sample exceeds the TWA and ceiling limits, so the per-sample check against kNone
    // is switched off.
    run({{0, 3, 0.6, 0, kNone}}, false);
    table.Allocate(2);
    table.DataCount = 2;
    table.TimeData[2] = "10:01:00";
    // Called directly because run() would clear the pictures before the sample.
    CheckAlarms(exposure, images, kLimits, table, 2, kDay + (kStart + 1) * kMinute);
    EXPECT_EQ(images, (AlarmImages{true, false, true})) << "a quiet sample clears nothing";
}

TEST_F(AlarmTest, AlarmResetRestartsTheWindowAtTheNewestSample)
{
    std::vector<Sample> samples = FiveExcursions();
    samples.push_back({400, 0, 0.6, kLow, AlarmImages{true, true, false}});
    run(samples);
    // ResetAlarms looks for the newest sample that has a time, and run() fills in none.
    for (qint32 i = 1; i <= table.DataCount; ++i) table.TimeData[static_cast<std::size_t>(i)] = "set";
    std::vector<qint32> asked;
    // The callback turns a sample number into its clock. It notes each request, which shows that
    // only the newest sample is asked for, and its 99 must turn up as the new window start.
    ResetAlarms(exposure, images, table, [&](qint32 k) {
        asked.push_back(k);
        return 99.0;
    });
    EXPECT_EQ(asked, std::vector<qint32>{table.DataCount});
    EXPECT_EQ(exposure.WindowStart8h, 99.0);
    EXPECT_EQ(exposure.ExcursionCount, 0);
    EXPECT_EQ(images, kNone);

    // The TWA is still above its value: the next sample shows it again, but the excursions are gone.
    table.Allocate(table.DataCount + 1);
    table.DataCount = table.Capacity();
    table.MassTWAData.back() = 0.6;
    table.MassSTELData.back() = kLow;
    // One minute into the new window. A count left at five would raise the STEL picture here as
    // well.
    CheckAlarms(exposure, images, kLimits, table, table.DataCount, 99.0 + kMinute);
    EXPECT_EQ(images, kTwa);
}

TEST(AlarmReset, UsesTheSampleBeforeOneBeingReceived)
{
    MeasurementTable table;
    table.Allocate(3);
    ExposureState exposure;
    exposure.WindowStart8h = 5;
    exposure.ExcursionCount = 3;
    AlarmImages images{true, true, true};
    // The result names the sample: 102 can only come from sample 2.
    const auto clockOf = [](qint32 k) { return 100.0 + k; };

    table.DataCount = 3;
    table.TimeData[1] = table.TimeData[2] = "10:00:00";
    ResetAlarms(exposure, images, table, clockOf);
    EXPECT_EQ(exposure.WindowStart8h, 102) << "sample 3 has no time yet";
    EXPECT_EQ(images, kNone);

    // The only sample has no time, so there is nothing to restart the window from; the count is
    // cleared all the same.
    table.DataCount = 1;
    table.TimeData[1].clear();
    exposure.ExcursionCount = 3;
    ResetAlarms(exposure, images, table, clockOf);
    EXPECT_EQ(exposure.WindowStart8h, 102) << "no sample with a time: the window stays";
    EXPECT_EQ(exposure.ExcursionCount, 0);

    // Without samples the reset returns before it touches anything, so both the picture and the
    // count survive.
    table.DataCount = 0;
    images = AlarmImages{true, false, false};
    exposure.ExcursionCount = 3;
    ResetAlarms(exposure, images, table, clockOf);
    EXPECT_EQ(images, kTwa) << "nothing happens without samples";
    EXPECT_EQ(exposure.ExcursionCount, 3);
}

// A measurement that starts at 22:00 and runs past midnight: the elapsed times keep growing.
class MidnightTest : public AlarmTest {
protected:
    // Hides the start time of the base class only for code in this class. The inherited run()
    // would still start at 10:00, so these tests go through at().
    static constexpr double kStart = 22 * 60;
    void at(double minutes, double stel, AlarmImages expected)
    {
        const qint32 i = ++table.DataCount;
        const auto index = static_cast<std::size_t>(i);
        table.MassSTELData[index] = stel;
        // Minutes past 1440 carry into the next day: 22:00 plus 180 minutes is 1500, which is
        // 01:00 on the following day number.
        const double clock = kDay + (kStart + minutes) * kMinute;
        if (i == 1) exposure.WindowStart8h = clock;
        images = {};
        CheckAlarms(exposure, images, kLimits, table, i, clock);
        EXPECT_EQ(images, expected) << "minute " << minutes;
    }
};

TEST_F(MidnightTest, ExcursionsTwoHoursApartAcrossMidnightRaiseNoAlarm)
{
    table.Allocate(10);
    at(0, kLow, kNone);
    at(30, kHigh, kNone);
    at(60, kLow, kNone);    // the first excursion ends at 23:00
    at(180, kHigh, kNone);  // 01:00 the next day, two hours later
    // The second excursion is still running, so an excursion counts from its start and not from
    // its end.
    EXPECT_EQ(exposure.ExcursionCount, 2);
}

TEST_F(MidnightTest, QuarterHourAndEightHoursPassAcrossMidnight)
{
    table.Allocate(10);
    at(0, kLow, kNone);
    at(121, kLow, kNone);  // 00:01, two hours later
    EXPECT_EQ(exposure.QuarterHourPassed, kTrue);
    at(150, kHigh, kNone);
    at(160, kLow, kNone);
    EXPECT_EQ(exposure.ExcursionCount, 1);
    // 481 minutes exceed the 480 of the window, so the excursion of minutes 150 to 160 no longer
    // counts.
    at(481, kLow, kNone);  // 06:01, eight hours and a minute after the start
    EXPECT_EQ(exposure.ExcursionCount, 0) << "the eight-hour window restarted";
    EXPECT_DOUBLE_EQ(exposure.WindowStart8h, kDay + (kStart + 481) * kMinute);
}

}  // namespace
