/*
 * Exercises writing a measurement to disk sample by sample and getting it back after the run was
 * interrupted. The first tests write through start() and then append(), and compare both the raw
 * bytes and the table that read() rebuilds. The parameterised test goes the other way: it puts
 * hand-made bytes at the same path and checks the status, sample count and flags that read()
 * gives. Both directions share kHeaderText, the exact bytes expected for kHeader, and a fixture
 * that builds a new TestEnvironment for each test.
 */
#include "measure/RecoveryFile.h"

#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cstring>

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Keep in step with kHeaderText below, which spells out these same values. The start time has no
// milliseconds here, yet the file shows them as .000.
const RecoveryHeader kHeader{QStringLiteral("2025/05/17"), QStringLiteral("1.2"),
                             QDateTime(QDate(2025, 5, 17), QTime(13, 45, 7))};
// Four lines, each closed by CR LF. The read cases append sample lines straight to this text, so
// it has to end with a line end.
const QByteArray kHeaderText =
    "Tarvelo recovery file,1\r\nDate,2025/05/17\r\nK Factor,1.2\r\nStart,2025-05-17T13:45:07.000\r\n";

// Values a rounding form would change: sums that are not short decimals, a tiny and a large value.
void FillTwoSamples(MeasurementTable& table)
{
    // Samples are numbered from 1, so sample 2 sits at index 2 of each column and index 0 holds no
    // sample.
    table.Allocate(2);
    table.DataCount = 2;
    // In binary, 0.1 + 0.2 is 0.30000000000000004, one step away from the double nearest 0.3. A
    // writer that kept only 15 digits would put 0.3 in the file and lose that step.
    const struct {
        const char* time;
        double relative, mass, twa, stel, relativeIntegrated, massIntegrated;
    } samples[] = {
        {"13:45:08", 3, 0.1 + 0.2, 0.1 + 0.2, 0.1 + 0.2, 3, 0.1 + 0.2},
        // A garbled record's time: its comma and line end must not break the line.
        {"13,45\r\n09", 4, 1e-7, 0.15000005, 1.0 / 3, 7, 1234.5678},
    };
    for (qint32 i = 1; i <= 2; ++i) {
        const auto& s = samples[i - 1];
        const auto k = static_cast<std::size_t>(i);
        table.TimeData[k] = QString::fromLatin1(s.time);
        table.RelativeCData[k] = s.relative;
        table.MassCData[k] = s.mass;
        table.MassTWAData[k] = s.twa;
        table.MassSTELData[k] = s.stel;
        table.RelativeIntegratedData[k] = s.relativeIntegrated;
        table.MassIntegratedData[k] = s.massIntegrated;
    }
}

// The same double, bit for bit: a recovered measurement must save as the measurement itself would.
bool SameBits(double a, double b)
{
    // Comparing bytes is stricter than ==, which takes 0.0 and -0.0 as equal, and it also lets a
    // NaN match an identical NaN.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class RecoveryFileTest : public ::testing::Test {
protected:
    QString path() const { return env.path(QStringLiteral("Tarvelo.recovery")); }
    TestEnvironment env;
};

TEST_F(RecoveryFileTest, EverySampleIsInTheFileAsItIsAppendedAndReadsBackExactly)
{
    MeasurementTable table;
    FillTwoSamples(table);
    RecoveryFile file(path());
    // The test ends here if the file cannot be started, because the later steps need an open one.
    ASSERT_TRUE(file.start(kHeader));
    EXPECT_EQ(ReadAll(path()), kHeaderText);
    ASSERT_TRUE(file.append(table, 1));
    // Read through another handle while the file is still open: nothing waits in a buffer.
    EXPECT_EQ(ReadAll(path()), kHeaderText +
                                   "13:45:08,3,0.30000000000000004,0.30000000000000004,0.30000000000000004,3,"
                                   "0.30000000000000004\r\n");
    ASSERT_TRUE(file.append(table, 2));
    // Comma, CR and LF each become one space, so "13,45\r\n09" is written as "13 45  09" with two
    // spaces before the 09. The line keeps its seven fields.
    EXPECT_TRUE(ReadAll(path()).endsWith("13 45  09,4,1e-07,0.15000005,0.3333333333333333,7,1234.5678\r\n"));

    // A second object on the same path reads without start(), as a program would after a restart,
    // while the first one still exists.
    const RecoveryFile::ReadResult read = RecoveryFile(path()).read();
    // read.measurement is an optional, so the status has to be settled before it is dereferenced.
    ASSERT_EQ(read.status, RecoveryFile::Status::Recovered);
    const RecoveredMeasurement& recovered = *read.measurement;
    EXPECT_EQ(recovered.header.dateText, kHeader.dateText);
    EXPECT_EQ(recovered.header.kFactorText, kHeader.kFactorText);
    EXPECT_EQ(recovered.header.started, kHeader.started);
    EXPECT_FALSE(recovered.cutOff);
    const MeasurementTable& back = recovered.table;
    // Fatal, because the checks below index samples 1 and 2.
    ASSERT_EQ(back.DataCount, 2);
    // FillTwoSamples leaves the K factor column alone, so this text can only have come from the
    // header line.
    EXPECT_EQ(back.KFactorData[1], QStringLiteral("1.2"));
    EXPECT_EQ(back.TimeData[1], table.TimeData[1]);
    // The cleaned time is what comes back, not the original text, so it is compared with a literal
    // instead of the source table.
    EXPECT_EQ(back.TimeData[2], QStringLiteral("13 45  09"));
    for (std::size_t k = 1; k <= 2; ++k) {
        SCOPED_TRACE(k);
        // Pointers to members let one comparison serve the six numeric columns. A column swapped
        // on writing or reading shows up where the two samples' values differ.
        for (auto column : {&MeasurementTable::RelativeCData, &MeasurementTable::MassCData,
                            &MeasurementTable::MassTWAData, &MeasurementTable::MassSTELData,
                            &MeasurementTable::RelativeIntegratedData, &MeasurementTable::MassIntegratedData})
            EXPECT_TRUE(SameBits((back.*column)[k], (table.*column)[k])) << (back.*column)[k];
    }
}

TEST_F(RecoveryFileTest, ANewStartReplacesTheWholeEarlierFile)
{
    MeasurementTable table;
    FillTwoSamples(table);
    {
        // The inner scope destroys the first writer before the second one starts on the same path.
        RecoveryFile file(path());
        ASSERT_TRUE(file.start(kHeader));
        ASSERT_TRUE(file.append(table, 1));
        ASSERT_TRUE(file.append(table, 2));
    }
    RecoveryFile file(path());
    // Date and K factor differ from the first run, and only one sample follows. Text left over
    // from before would show as the old factor 1.2 or as a DataCount of 2.
    ASSERT_TRUE(file.start(RecoveryHeader{QStringLiteral("2025/05/18"), QStringLiteral("1.5"), kHeader.started}));
    ASSERT_TRUE(file.append(table, 1));
    const RecoveryFile::ReadResult read = file.read();
    ASSERT_EQ(read.status, RecoveryFile::Status::Recovered);
    EXPECT_EQ(read.measurement->table.DataCount, 1);
    EXPECT_EQ(read.measurement->header.kFactorText, QStringLiteral("1.5"));

    // The object that wrote the file also removes it, and its own read() then reports Missing.
    EXPECT_TRUE(file.remove());
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_EQ(file.read().status, RecoveryFile::Status::Missing);
}

TEST_F(RecoveryFileTest, AFileThatCannotBeWrittenFailsEveryLaterCallAndLeavesNothing)
{
    MeasurementTable table;
    FillTwoSamples(table);
    // The folder "gone" is not created by this test, and start() is expected to fail without
    // creating the file.
    const QString missingFolder = env.path(QStringLiteral("gone/Tarvelo.recovery"));
    RecoveryFile file(missingFolder);
    EXPECT_FALSE(file.start(kHeader));
    EXPECT_FALSE(file.append(table, 1));
    EXPECT_FALSE(QFile::exists(missingFolder));

    // Without an application folder there is no file, not one in the working folder.
    EXPECT_TRUE(RecoveryFile::PathIn(QString()).isEmpty());
    RecoveryFile nowhere(RecoveryFile::PathIn(QString()));
    EXPECT_FALSE(nowhere.start(kHeader));
    EXPECT_EQ(nowhere.read().status, RecoveryFile::Status::Missing);

    // A sample the table does not hold is refused rather than read past the arrays.
    RecoveryFile good(path());
    // start() succeeds here, so the two refusals below come from the sample number alone: 3 is one
    // past the two samples, and 0 lies before the first.
    ASSERT_TRUE(good.start(kHeader));
    EXPECT_FALSE(good.append(table, 3));
    EXPECT_FALSE(good.append(table, 0));
}

// What a crash, a power cut or another program can leave behind, and what reading it gives.
struct ReadCase {
    const char* name;
    QByteArray bytes;
    RecoveryFile::Status status;
    // Also the number of the last sample, which the test uses as an index to check that sample's
    // value.
    qint32 samples;  // with Recovered
    // Set when bytes follow the last complete line. A complete line that cannot be read sets
    // damagedAfter instead.
    bool cutOff;
    bool damagedAfter = false;  // the samples end at a line that does not read
};

// GoogleTest finds this through the argument's namespace, so it must stay beside ReadCase. A
// failure then shows the case name instead of the raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

// The last field differs between the two lines, 0.3 here and 0.4 in kLine2, so it tells which
// sample was read last.
const QByteArray kLine1 = "13:45:08,3,0.3,0.3,0.3,3,0.3\r\n";
const QByteArray kLine2 = "13:45:09,4,0.1,0.2,0.2,7,0.4\r\n";

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second testing::Test
// base next to the one the fixture already has.
class RecoveryFileReadTest : public RecoveryFileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(RecoveryFileReadTest, ReadsWhatWasWrittenWholeAndRejectsTheRest)
{
    const ReadCase& c = GetParam();
    WriteAll(path(), c.bytes);
    const RecoveryFile::ReadResult read = RecoveryFile(path()).read();
    EXPECT_EQ(read.status, c.status);
    // A measurement is present exactly when the status is Recovered, and the lines below rely on
    // that.
    ASSERT_EQ(read.measurement.has_value(), c.status == RecoveryFile::Status::Recovered);
    // For the other statuses the case's samples and flags are not compared.
    if (!read.measurement) return;
    EXPECT_EQ(read.measurement->table.DataCount, c.samples);
    EXPECT_EQ(read.measurement->cutOff, c.cutOff);
    EXPECT_EQ(read.measurement->damagedAfter, c.damagedAfter);
    // Exact equality holds because parsing "0.3" must give the same nearest double as the literal
    // 0.3.
    EXPECT_EQ(read.measurement->table.MassIntegratedData[static_cast<std::size_t>(c.samples)],
              c.samples == 1 ? 0.3 : 0.4);
    EXPECT_EQ(ReadAll(path()), c.bytes) << "reading changes nothing on disk";
}

// Text that stops within the header, or before a first whole sample, gives NothingToSave. A
// complete line that contradicts the layout before any sample was read gives Damaged. Once one
// sample has been read the result is Recovered, and reading stops at the first bad or unfinished
// line: with kLine1, a two-field line and kLine2, only sample 1 is kept. An unended 0.4 might have
// been the start of 0.45, so that line is dropped. Case names become test names and must be
// unique, using letters and digits.
INSTANTIATE_TEST_SUITE_P(
    RecoveryFile, RecoveryFileReadTest,
    ::testing::Values(
        ReadCase{"CompleteFile", kHeaderText + kLine1 + kLine2, RecoveryFile::Status::Recovered, 2, false},
        ReadCase{"LastLineCutInsideANumber", kHeaderText + kLine1 + kLine2 + "13:45:10,3,0.0",
                 RecoveryFile::Status::Recovered, 2, true},
        // Seven fields, but nothing says the last number was written to its end.
        ReadCase{"LastLineWithoutItsLineEnd", kHeaderText + kLine1 + "13:45:09,4,0.1,0.2,0.2,7,0.4",
                 RecoveryFile::Status::Recovered, 1, true},
        ReadCase{"ZerosAfterAPowerCut", kHeaderText + kLine1 + kLine2 + QByteArray(512, '\0'),
                 RecoveryFile::Status::Recovered, 2, true},
        ReadCase{"EmptyFile", {}, RecoveryFile::Status::NothingToSave, 0, false},
        ReadCase{"TitleCutShort", "Tarvelo reco", RecoveryFile::Status::NothingToSave, 0, false},
        ReadCase{"HeaderCutShort", "Tarvelo recovery file,1\r\nDate,2025/05/17\r\nK Fac",
                 RecoveryFile::Status::NothingToSave, 0, false},
        ReadCase{"HeaderWithoutSamples", kHeaderText, RecoveryFile::Status::NothingToSave, 0, false},
        ReadCase{"HeaderWithAHalfSample", kHeaderText + "13:45:08,3,0", RecoveryFile::Status::NothingToSave, 0, false},
        ReadCase{"AnotherProgramsFile", "hello\r\n", RecoveryFile::Status::Damaged, 0, false},
        ReadCase{"ADataFileInItsPlace",
                 "Program Ver.,Tarvelo_Ver.2020\r\nDate,2025/05/17\r\nData,1\r\nK Factor,0.0012\r\nTime\r\n" + kLine1,
                 RecoveryFile::Status::Damaged, 0, false},
        ReadCase{"LaterLayout",
                 "Tarvelo recovery file,2\r\nDate,2025/05/17\r\nK Factor,1.2\r\nStart,2025-05-17T13:45:07\r\n" + kLine1,
                 RecoveryFile::Status::Damaged, 0, false},
        ReadCase{"StartThatIsNoTime",
                 "Tarvelo recovery file,1\r\nDate,2025/05/17\r\nK Factor,1.2\r\nStart,yesterday\r\n" + kLine1,
                 RecoveryFile::Status::Damaged, 0, false},
        ReadCase{"SampleLineMissingAColumn", kHeaderText + "13:45:08,3,0.3,0.3,0.3,3\r\n" + kLine2,
                 RecoveryFile::Status::Damaged, 0, false},
        // The samples before a line that does not read are as good as ever.
        ReadCase{"SampleLineWithAWord", kHeaderText + kLine1 + "13:45:09,4,x,0.2,0.2,7,0.4\r\n",
                 RecoveryFile::Status::Recovered, 1, false, true},
        ReadCase{"DamagedLineBetweenGoodOnes", kHeaderText + kLine1 + "13:45:09,4\r\n" + kLine2,
                 RecoveryFile::Status::Recovered, 1, false, true},
        ReadCase{"LineEndsChangedByAnEditor",
                 "Tarvelo recovery file,1\nDate,2025/05/17\nK Factor,1.2\nStart,2025-05-17T13:45:07\n"
                 "13:45:08,3,0.3,0.3,0.3,3,0.3\n",
                 RecoveryFile::Status::Damaged, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
