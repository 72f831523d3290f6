/*
 * Feeds text records through ParseDataRecord into a MeasurementTable and checks the entry each one
 * fills, then checks the text that SimulatedRecord builds. Entries count from 1, with entry 0 as
 * the zero base of the running sums. A scripted number source makes the simulated records exact,
 * while the last test sends records from the system source through the parser and checks only
 * their ranges.
 */
#include "common/ApplicationState.h"
#include "measure/DataRecord.h"
#include "measure/RandomSource.h"

#include <gtest/gtest.h>

#include <deque>

using namespace tarvelo;

namespace {

// One record and the four values expected from it; kFactor is compared as text, since the table
// keeps it that way.
struct RecordCase {
    const char* name;
    const char* record;
    const char* time;
    double relative;
    double mass;
    const char* kFactor;
};

void PrintTo(const RecordCase& c, std::ostream* os)
{
    *os << c.name;
}

class ParseDataRecordTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(ParseDataRecordTest, StoresTheFieldsOfTheRecord)
{
    const RecordCase& c = GetParam();
    MeasurementTable table;
    table.Allocate(3);
    // Entry 2 lies in the middle of the table, so a write to a neighbour would show in entry 1 or
    // 3.
    ParseDataRecord(table, QString::fromLatin1(c.record), 2);
    EXPECT_EQ(table.TimeData[2], QString::fromLatin1(c.time));
    EXPECT_DOUBLE_EQ(table.RelativeCData[2], c.relative);
    EXPECT_DOUBLE_EQ(table.MassCData[2], c.mass);
    EXPECT_EQ(table.KFactorData[2], QString::fromLatin1(c.kFactor));
    EXPECT_TRUE(table.TimeData[1].isEmpty() && table.TimeData[3].isEmpty()) << "only entry 2 is written";
}

// A record of exactly 25 characters, line end included, yields no K factor even if it has a fourth
// field: 7 + 1 + 7 + 1 + 5 + 1 + 1 + 2 = 25. The much shorter record with only empty fields still
// gets "0".
INSTANTIATE_TEST_SUITE_P(
    Records, ParseDataRecordTest,
    ::testing::Values(
        RecordCase{"FourFieldsWithLineEnd", "14:05:30;0001234;000.052;1.2\r\n", "14:05:30", 1234, 0.052, "1.2"},
        RecordCase{"FourFieldsWithoutLineEnd", "14:05:30;0001234;000.052;1.2", "14:05:30", 1234, 0.052, "1.2"},
        RecordCase{"KFactorInItsGeneralForm", "14:05:30;0001234;000.052;0.00130\r\n", "14:05:30", 1234, 0.052,
                   "0.0013"},
        RecordCase{"TwentyFiveCharactersHaveNoKFactor", "9:05:30;0001234;000.052\r\n", "9:05:30", 1234, 0.052, ""},
        RecordCase{"TwentyFiveCharactersEvenWithAFourthField", "9:05:30;0001234;00.05;1\r\n", "9:05:30", 1234, 0.05,
                   ""},
        RecordCase{"NegativeConcentrationsBecomeZero", "14:05:30;-000001;-00.010;1.2\r\n", "14:05:30", 0, 0, "1.2"},
        RecordCase{"NoThirdSeparatorReadsMassToTheEnd", "14:05:30;0000007;001.5\r\n", "14:05:30", 7, 1.5, ""},
        RecordCase{"NoSecondSeparatorLeavesTheNumbersZero", "14:05:30;0000010\r\n", "14:05:30", 0, 0, ""},
        RecordCase{"NoSeparatorAtAllLeavesEverythingEmpty", "garbage\r\n", "", 0, 0, ""},
        RecordCase{"EmptyFieldsReadZero", "14:05:30;;;\r\n", "14:05:30", 0, 0, "0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParseDataRecord, KeepsRunningSumsFromEntryZero)
{
    MeasurementTable table;
    table.Allocate(3);
    ParseDataRecord(table, "10:00:00;0000010;000.100;1.2\r\n", 1);
    ParseDataRecord(table, "10:00:10;0000020;000.200;1.2\r\n", 2);
    // The negative mass is stored as zero, so the mass sum stays at 0.1 + 0.2 while the relative
    // sum grows from 30 to 60.
    ParseDataRecord(table, "10:00:20;0000030;-00.050;1.2\r\n", 3);
    EXPECT_DOUBLE_EQ(table.RelativeIntegratedData[1], 10);
    EXPECT_DOUBLE_EQ(table.RelativeIntegratedData[2], 30);
    EXPECT_DOUBLE_EQ(table.RelativeIntegratedData[3], 60);
    EXPECT_DOUBLE_EQ(table.MassIntegratedData[2], 0.3);
    EXPECT_DOUBLE_EQ(table.MassIntegratedData[3], 0.3) << "a clipped sample adds nothing";
}

// With room for two samples, the valid indexes are 1 and 2; 0 and 3 must both leave the table
// untouched.
TEST(ParseDataRecord, IgnoresAnIndexOutsideTheTable)
{
    MeasurementTable table;
    table.Allocate(2);
    ParseDataRecord(table, "10:00:00;0000010;000.100;1.2", 0);
    ParseDataRecord(table, "10:00:00;0000010;000.100;1.2", 3);
    EXPECT_TRUE(table.TimeData[0].isEmpty());
    EXPECT_EQ(table.RelativeIntegratedData[2], 0);
}

// Hands out a fixed sequence of numbers.
class ScriptedRandom final : public RandomSource {
public:
    explicit ScriptedRandom(std::initializer_list<double> values) : m_values(values) {}
    double next() override
    {
        EXPECT_FALSE(m_values.empty()) << "more random numbers drawn than scripted";
        // The failed expectation does not end the call, and front() on an empty deque is
        // undefined, so a number is returned here.
        if (m_values.empty()) return 0;
        const double value = m_values.front();
        m_values.pop_front();
        return value;
    }
    std::size_t left() const { return m_values.size(); }

private:
    std::deque<double> m_values;
};

TEST(SimulatedRecord, FollowsTheRecordFormat)
{
    // Up to sample 10 two draws are enough: 0.99 gives the relative value 4 and 0.999 the mass
    // 1.998.
    ScriptedRandom first({0.99, 0.999});
    EXPECT_EQ(SimulatedRecord("14:05:30", 1, first), "14:05:30;0000004;001.998;1.2");
    // From sample 11 a third draw picks the mass band. The same second draw of 0.5 gives 2.000
    // when the third is 0.49 and 3.000 when it is 0.5.
    ScriptedRandom lowBand({0.2, 0.5, 0.49});
    EXPECT_EQ(SimulatedRecord("14:05:31", 11, lowBand), "14:05:31;0000001;002.000;1.2");
    ScriptedRandom highBand({0.0, 0.5, 0.5});
    EXPECT_EQ(SimulatedRecord("9:05:32", 11, highBand), "9:05:32;0000000;003.000;1.2");
    EXPECT_EQ(highBand.left(), 0u);
}

TEST(SimulatedRecord, StaysInTheRangesOfTheDebugMode)
{
    SystemRandomSource random;
    MeasurementTable table;
    table.Allocate(2000);
    for (qint32 i = 1; i <= 2000; ++i) {
        ParseDataRecord(table, SimulatedRecord("12:00:00", i, random), i);
        const auto index = static_cast<std::size_t>(i);
        ASSERT_GE(table.RelativeCData[index], 0) << i;
        ASSERT_LE(table.RelativeCData[index], 4) << i;
        // The mass is written with three decimals, so a draw close to 1 can round up to 2.000 or
        // 6.000; the extra 0.0005 lets that pass.
        ASSERT_LT(table.MassCData[index], i <= 10 ? 2.0005 : 6.0005) << i;
        ASSERT_EQ(table.KFactorData[index], "1.2") << i;
    }
}

}  // namespace
