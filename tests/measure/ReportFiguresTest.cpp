/*
 * Compares the report's figures with values obtained in two independent ways. The parameterised
 * test writes each case to a data file, reads it back, builds the time axis and passes table and
 * axis to ComputeReportFigures, whose results must match the case's expected numbers. The second
 * test feeds one table through the live exposure code sample by sample and requires the report to
 * reach the same averages and alarms from the mass readings alone. The last covers an empty table.
 * The tests share one set of alarm limits, kLimits.
 */
#include "common/MeasurementTable.h"
#include "files/DataSaveLoad.h"
#include "files/LoadedTimeline.h"
#include "measure/ReportFigures.h"
#include "platform/LocaleSource.h"
#include "support/ReportCases.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tarvelo;
using tarvelo::test::ReportCase;

namespace tarvelo::test {
// Has to be in the namespace of ReportCase for GoogleTest to find it by argument-dependent lookup.
void PrintTo(const ReportCase& c, std::ostream* os)
{
    *os << c.name;
}
}  // namespace tarvelo::test

namespace {

const AlarmLimits kLimits{test::kCaseTwaAlarm, test::kCaseStelAlarm, test::kCaseCeilingAlarm};

// The time text of a case as the file holds it: the report puts the date in front past midnight.
QString TimeOfDay(const char* expected)
{
    // Without a space lastIndexOf gives -1, so mid(0) returns the whole text. With one,
    // "2025/05/18 00:01:00" is reduced to "00:01:00".
    const QString text = QString::fromLatin1(expected);
    return text.mid(text.lastIndexOf(u' ') + 1);
}

// Text other than "twa" and "stel" is taken as the ceiling alarm, so a case must spell those two
// exactly.
ReportAlarm AlarmNamed(const char* name)
{
    const QLatin1String n(name);
    return n == QLatin1String("twa")    ? ReportAlarm::Twa
           : n == QLatin1String("stel") ? ReportAlarm::Stel
                                        : ReportAlarm::Ceiling;
}

class ReportFiguresTest : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ReportFiguresTest, EqualTheFiguresWorkedOutByHand)
{
    const ReportCase& c = GetParam();
    // Deletes the folder and the case file when it goes out of scope, so it must outlive the
    // reading below.
    const QTemporaryDir folder;
    const QString path = test::WriteCaseFile(c, folder.path());
    ASSERT_FALSE(path.isEmpty());
    const DataFileContents contents = ReadDataFile(path);
    ASSERT_FALSE(contents.failure);
    const FixedLocaleSource locale;
    const LoadedTimeline timeline = BuildLoadedTimeline(contents.table, contents.date, QStringLiteral(":"), locale);
    ASSERT_FALSE(timeline.problem);

    // The flag says whether the file carried its own TWA column. It decides whether the stored
    // averages are used or worked out again, which averagesComputed reports back.
    const ReportFigures f = ComputeReportFigures(
        contents.table, DataFileHolds(contents.columns, &MeasurementTable::MassTWAData), timeline.x, kLimits);
    const MeasurementTable& table = contents.table;
    // Samples count from 1. A number outside the table gives an empty text, which fails the
    // comparison instead of indexing past the column.
    const auto timeOf = [&](qint32 sample) {
        return sample >= 1 && sample <= table.Capacity() ? table.TimeData[static_cast<std::size_t>(sample)].toString()
                                                         : QString();
    };
    // Cases name a sample by its time of day, so the sample number is turned into a time before
    // comparing.
    const auto expectValue = [&](const SampleValue& got, const test::ExpectedValue& want, const char* what) {
        EXPECT_NEAR(got.value, want.value, test::kFigureTolerance) << what;
        EXPECT_EQ(timeOf(got.sample), TimeOfDay(want.time)) << what;
    };

    EXPECT_EQ(f.samples, c.samples);
    EXPECT_EQ(timeOf(1), TimeOfDay(c.start));
    EXPECT_EQ(timeOf(f.samples), TimeOfDay(c.end));
    EXPECT_EQ(f.durationSeconds, c.durationSeconds);
    EXPECT_EQ(f.intervalSeconds, c.intervalSeconds);
    EXPECT_EQ(f.averagesComputed, c.averagesComputed);
    EXPECT_NEAR(f.massMean, c.massMean, test::kFigureTolerance);
    expectValue(f.massMax, c.massMax, "maximum");
    EXPECT_NEAR(f.massMin.value, c.massMin, test::kFigureTolerance);
    EXPECT_NEAR(f.twaFinal, c.twaFinal, test::kFigureTolerance);
    expectValue(f.twaMax, c.twaMax, "TWA maximum");
    EXPECT_NEAR(f.stelFinal, c.stelFinal, test::kFigureTolerance);
    expectValue(f.stelMax, c.stelMax, "STEL maximum");
    EXPECT_DOUBLE_EQ(f.relativeIntegratedFinal, c.relativeIntegratedFinal);
    EXPECT_DOUBLE_EQ(f.massIntegratedFinal, c.massIntegratedFinal);
    // The enum value indexes the case's array, so the case data must list its excesses in the
    // order of ReportAlarm.
    for (const ReportAlarm alarm : kReportAlarms) {
        const auto& want = c.above[static_cast<std::size_t>(alarm)];
        EXPECT_EQ(f.aboveOf(alarm), (LimitExcess{want.samples, want.seconds})) << static_cast<int>(alarm);
    }
    // Fatal, because the loop uses one index for both lists.
    ASSERT_EQ(f.events.size(), c.events.size());
    for (std::size_t k = 0; k < c.events.size(); ++k) {
        EXPECT_EQ(f.events[k].alarm, AlarmNamed(c.events[k].alarm)) << k;
        EXPECT_EQ(timeOf(f.events[k].raised), TimeOfDay(c.events[k].raised)) << k;
        // An alarm still active at the end has no cleared sample, and the case then holds a null
        // pointer. Both sides become an empty text, so an end on one side only is a mismatch.
        EXPECT_EQ(f.events[k].cleared ? timeOf(*f.events[k].cleared) : QString(),
                  c.events[k].cleared ? TimeOfDay(c.events[k].cleared) : QString())
            << k;
    }
}

INSTANTIATE_TEST_SUITE_P(HandWorkedFiles, ReportFiguresTest, ::testing::ValuesIn(test::ReportCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The parameterised suite is registered as HandWorkedFiles/ReportFiguresTest, so these plain tests
// can use the same suite name.
TEST(ReportFiguresTest, AFiveColumnFileGetsTheAveragesTheLiveMeasurementWorksOut)
{
    // The live measurement's own sums, sample by sample, on the same values and clock.
    MeasurementTable live;
    live.Allocate(40);
    std::vector<double> clock;
    for (qint32 i = 1; i <= 40; ++i) {
        // Runs through the eleven values 0 to 0.10 in mixed order and then repeats: samples 1, 2
        // and 3 give 0.07, 0.03 and 0.10, and sample 11 gives 0.
        live.MassCData[static_cast<std::size_t>(i)] = 0.01 * ((i * 7) % 11);
        // The clock counts in days, so one minute is 60 / 86400. It is indexed from 0 while the
        // table starts at 1, hence clock[i - 1] below.
        clock.push_back(46000 + i * 60.0 / 86400);
    }
    ExposureState exposure;
    // The window length is derived from the sample interval in seconds and has to match the
    // 60-second step of the clock.
    ResetExposure(exposure, StelWindowLengthFor(60));
    AlarmImages images;
    // The samples must go in ascending order, since exposure carries the running state from one to
    // the next. The averages land in live, where the checks below read them.
    for (qint32 i = 1; i <= 40; ++i) UpdateExposure(exposure, images, kLimits, live, i, clock[i - 1]);

    // The averages are cleared in a copy, so live keeps the expected values and the computed ones
    // can only come from the mass column.
    MeasurementTable readout = live;
    std::fill(readout.MassTWAData.begin(), readout.MassTWAData.end(), 0.0);
    std::fill(readout.MassSTELData.begin(), readout.MassSTELData.end(), 0.0);
    const ReportFigures computed = ComputeReportFigures(readout, false, clock, kLimits);
    const ReportFigures judged = ComputeReportFigures(live, true, clock, kLimits);
    EXPECT_DOUBLE_EQ(computed.twaFinal, live.MassTWAData[40]);
    EXPECT_DOUBLE_EQ(computed.stelFinal, live.MassSTELData[40]);
    // Exact comparison of value and sample number: both routes must pick the same peak.
    EXPECT_EQ(computed.stelMax, judged.stelMax);
    EXPECT_EQ(computed.events, judged.events);
    EXPECT_EQ(computed.above, judged.above);
}

TEST(ReportFiguresTest, NoSamplesGiveNoFigures)
{
    MeasurementTable table;
    // No samples and an empty clock: the call must cope without a first or last sample to look at.
    table.Allocate(0);
    const ReportFigures f = ComputeReportFigures(table, true, {}, kLimits);
    EXPECT_EQ(f.samples, 0);
    EXPECT_TRUE(f.events.empty());
}

}  // namespace
