/*
 * Checks the functions that turn program settings, the computer's clock and the K factor into
 * command parameters, and those that check such parameters or take the instrument's clock line
 * apart. They work on plain values and an ApplicationState filled by each test, so no port,
 * simulator or event loop is needed. Most tests walk a table of inputs and expected results, with
 * a trace that names the failing entry.
 */
#include "common/ApplicationState.h"
#include "link/ProgramCommands.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <ostream>

namespace tarvelo {
namespace {

// The program of the window: the fields that go into "P".
struct ProgramCase {
    // Becomes part of the test's name, so it may hold letters and digits only and must be unique
    // in the table.
    const char* name;
    const char* startDate;
    // Empty when the normalizer must not be called at all, as for an empty start date or one of 11
    // characters; the date field is then left empty while its semicolon stays.
    const char* normalized;  // what NormalizeDateText makes of the start date
    // With 2, "20" is put before the normalized year, so 25/05/17 becomes 2025/05/17. The zero
    // date is the exception: 00/00/00 becomes 0000/00/00 and not the year 2000.
    qint16 yearDigits;
    const char* startTime;
    // Minute, second and number are rounded to whole numbers with halves going away from zero:
    // 1.5, 0.5 and 99.5 become 02, 01 and 00100. The 0.5 is the telling one, as rounding halves to
    // even would make it 00.
    double minute;
    double second;
    double number;
    const char* parameters;
};

void PrintTo(const ProgramCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProgramParametersTest : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramParametersTest, BuildsTheFieldsByPosition)
{
    const ProgramCase& c = GetParam();
    ApplicationState state;
    state.DustMeasureStartDate = QString::fromUtf8(c.startDate);
    state.DustMeasureStartTime = QString::fromUtf8(c.startTime);
    state.DustMeasureTime_Minute = c.minute;
    state.DustMeasureTime_Second = c.second;
    state.DustMeasureNumber = c.number;
    state.YearDigits = c.yearDigits;
    int normalizeCalls = 0;
    // Stands in for the normalizer and returns the prepared text, so the result depends on
    // ProgramParameters alone. It also checks that the start date is handed over unchanged.
    const auto normalize = [&](const QString& text) {
        EXPECT_EQ(text, state.DustMeasureStartDate);
        ++normalizeCalls;
        return QString::fromUtf8(c.normalized);
    };
    EXPECT_EQ(ProgramParameters(state, normalize), QByteArray(c.parameters));
    // The date of a start date that cannot be one is never handed to the normalizer, which needs
    // both separators.
    EXPECT_EQ(normalizeCalls, *c.normalized ? 1 : 0);
}

// clang-format off
const ProgramCase kProgramCases[] = {
    {"Example", "2025/05/17", "2025/05/17", 4, "13:45:00", 1, 30, 100, "2025/05/17;13:45:00;01:30;00100"},
    {"LimitsOfTheRanges", "2025/12/31", "2025/12/31", 4, "23:59:59", 99, 59, 30000, "2025/12/31;23:59:59;99:59;30000"},
    {"DateWithoutLeadingZeros", "2025/5/7", "2025/05/07", 4, "00:00:00", 0, 1, 1, "2025/05/07;00:00:00;00:01;00001"},
    {"MonthFirstLayout", "5/17/2025", "2025/05/17", 4, "13:45:00", 1, 30, 100, "2025/05/17;13:45:00;01:30;00100"},
    {"EmptyStartDate", "", "", 4, "13:45:00", 1, 30, 100, ";13:45:00;01:30;00100"},
    {"StartDateTooLong", "2025/05/17x", "", 4, "13:45:00", 1, 30, 100, ";13:45:00;01:30;00100"},
    {"ZeroDate", "0000/00/00", "0000/00/00", 4, "00:00:00", 1, 0, 10, "0000/00/00;00:00:00;01:00;00010"},
    {"TwoDigitYearsGetTheCentury", "5/17/25", "25/05/17", 2, "13:45:00", 1, 30, 100, "2025/05/17;13:45:00;01:30;00100"},
    {"TwoDigitZeroDateStaysZero", "00/00/00", "00/00/00", 2, "13:45:00", 1, 30, 100, "0000/00/00;13:45:00;01:30;00100"},
    {"HalvesRoundAwayFromZero", "2025/05/17", "2025/05/17", 4, "13:45:00", 1.5, 0.5, 99.5, "2025/05/17;13:45:00;02:01;00100"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Program, ProgramParametersTest, ::testing::ValuesIn(kProgramCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An empty date is accepted, the other fields have to be complete. Length alone would not do:
// "2025/0a/17" and "-0001" are as long as valid fields and fail only because each place must hold
// a digit. The line break at the end has to be refused because it would start a second command.
TEST(ProgramParametersWellFormed, AcceptsOnlyDigitsAndSeparatorsInPlace)
{
    const struct {
        const char* parameters;
        bool wellFormed;
    } cases[] = {
        {"2025/05/17;13:45:00;01:30;00100", true},
        {";13:45:00;01:30;00100", true},
        // A letter typed into the date.
        {"2025/0a/17;13:45:00;01:30;00100", false},
        // A start time of one-digit fields, or a damaged one from a program file.
        {"2025/05/17;1::2::3;01:30;00100", false},
        {"2025/05/17;ab:c::;01:30;00100", false},
        // Minutes out of range from a settings file.
        {"2025/05/17;13:45:00;100:30;00100", false},
        {"2025/05/17;13:45:00;01:30;-0001", false},
        {"2025/05/17;13:45:00;01:30;00100\r\nN", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameters);
        EXPECT_EQ(ProgramParametersWellFormed(c.parameters), c.wellFormed);
    }
}

// The separators of date and time, be they slashes, colons or dots, all turn into semicolons, and
// a two-digit year gets "20" in front.
TEST(ClockParameters, TakesTheComputerDateAndTime)
{
    EXPECT_EQ(ClockParameters(QStringLiteral("2025/05/17"), 4, QStringLiteral("13:45:07")),
              QByteArray("2025;05;17;13;45;07"));
    EXPECT_EQ(ClockParameters(QStringLiteral("2025.05.17"), 4, QStringLiteral("09.05.07")),
              QByteArray("2025;05;17;09;05;07"));
    EXPECT_EQ(ClockParameters(QStringLiteral("25/05/17"), 2, QStringLiteral("00:00:00")),
              QByteArray("2025;05;17;00;00;00"));
}

TEST(KFactorParameters, OneDecimalOfTheFactorTimesThousand)
{
    const struct {
        double kFactor;
        const char* text;
    } cases[] = {
        {0.0012, "1.2"},  {0.0013, "1.3"},  {0.0001, "0.1"},  {0.0099, "9.9"},
        {0.00125, "1.3"}, {0.00115, "1.2"}, {0.00114, "1.1"}, {0, "0.0"},
    };
    const QLocale saved;
    // German writes a decimal comma, but the command needs a point whatever the default locale is.
    for (const QLocale& locale : {QLocale(QLocale::English), QLocale(QLocale::German)}) {
        QLocale::setDefault(locale);
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.kFactor << " under " << locale.name().toStdString());
            EXPECT_EQ(KFactorParameters(c.kFactor), QByteArray(c.text));
        }
    }
    // The default locale belongs to the whole process, so it is put back for the tests that
    // follow. The checks above are EXPECTs, which don't leave the test early and so can't skip
    // this line.
    QLocale::setDefault(saved);
}

// The total is the time of one measurement in seconds times the number, split into minutes and
// seconds: 13 s times 7 is 91 s, or 1:31. The largest program, 5999 s times 30000, comes to
// 179970000 s or 2999500 minutes, and a number of zero gives 0:00.
TEST(ComputeTotalTime, WholeMinutesAndRemainingSeconds)
{
    const struct {
        double minute, second, number, totalMinute, totalSecond;
    } cases[] = {
        {1, 30, 100, 150, 0},
        {99, 59, 30000, 2999500, 0},
        {0, 13, 7, 1, 31},
        {0, 1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.number << " x " << c.minute << ":" << c.second);
        ApplicationState state;
        state.DustMeasureTime_Minute = c.minute;
        state.DustMeasureTime_Second = c.second;
        state.DustMeasureNumber = c.number;
        ComputeTotalTime(state);
        EXPECT_EQ(state.DustMeasureTotalTime_Minute, c.totalMinute);
        EXPECT_EQ(state.DustMeasureTotalTime_Second, c.totalSecond);
    }
}

// 2000 is a leap year because 400 divides it, 2100 is not because only 100 does. Month numbers
// outside 1 to 12 give 31 days and no error.
TEST(DaysInMonth, GregorianLeapYearsAndOddMonthNumbers)
{
    const struct {
        qint16 year, month, days;
    } cases[] = {
        {2024, 2, 29}, {2000, 2, 29},  {2025, 2, 28}, {2100, 2, 28},  {2025, 4, 30}, {2025, 6, 30},
        {2025, 9, 30}, {2025, 11, 30}, {2025, 1, 31}, {2025, 12, 31}, {2025, 0, 31}, {2025, 13, 31},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.year << "-" << c.month);
        EXPECT_EQ(DaysInMonth(c.year, c.month), c.days);
    }
}

TEST(ClockLine, SplitsDateAndTimeAndKnowsAWholeRead)
{
    const ClockLine line = SplitClockLine("2025/05/17 13:45:07\r\n");
    EXPECT_EQ(line.date, QStringLiteral("2025/05/17"));
    EXPECT_EQ(line.time, QStringLiteral("13:45:07"));

    // A read counts as whole when it has at least 16 characters and ends in CR LF. "2025/05/17
    // 13:" with CR LF has exactly 16, one digit less makes 15 and fails, and a line without its LF
    // fails although it has 20.
    const struct {
        const char* read;
        bool whole;
    } cases[] = {
        {"2025/05/17 13:45:07\r\n", true},
        // 16 characters with the CR LF are enough.
        {"2025/05/17 13:\r\n", true},
        {"2025/05/17 1:\r\n", false},
        // The second piece of a line that came in two reads.
        {"13:45:07\r\n", false},
        {"2025/05/17 13:45:07\r", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.read);
        EXPECT_EQ(IsClockLineRead(c.read), c.whole);
    }
}

// A short or garbled read that still passes as the clock line shows no line end in the boxes.
TEST(ClockLine, ShowsOnlyTheLastLineOfARead)
{
    // The line end that closes the read is dropped, and so is everything up to the CR or LF before
    // the last line, such as a left-over "AM". The first read has 17 characters and passes as
    // whole, so its shortened time "13:4" is shown as it came.
    const struct {
        const char* read;
        const char* date;
        const char* time;
    } cases[] = {
        {"2025/05/17 13:4\r\n", "2025/05/17", "13:4"},
        {"\r\n2025/05/17 13:45\r\n", "2025/05/17", "13:45"},
        {"AM\r2025/05/17 13:45:07\r\n", "2025/05/17", "13:45:07"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.read);
        const ClockLine line = SplitClockLine(c.read);
        EXPECT_EQ(line.date, QString::fromLatin1(c.date));
        EXPECT_EQ(line.time, QString::fromLatin1(c.time));
    }
}

}  // namespace
}  // namespace tarvelo
