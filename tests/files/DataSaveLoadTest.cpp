/*
 * Saves and loads measurement files and compares them byte by byte, or sample by sample through
 * Samples(). Saving either writes the whole file or leaves the earlier one untouched with one
 * message. Loading works through the lines in order and keeps what it had read when it fails, so
 * the expected state after a failure depends on the line reached: first the date is replaced, then
 * the table, then its samples one after another. The same cases also run through ReadDataFile()
 * and TakeDataFile(), which must give the same result as LoadDataFile().
 */
#include "files/DataSaveLoad.h"
#include "common/NumberText.h"

#include "support/DataFileTexts.h"
#include "support/QtPrinters.h"
#include "UnwritableFolder.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTime>

#include <algorithm>
#include <optional>
#include <vector>

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

const QByteArray& kSevenTitles = test::kSevenColumnTitles;
const QByteArray& kSixTitles = test::kSixColumnTitles;
const QByteArray& kFiveTitles = test::kFiveColumnTitles;

const QByteArray kHeader = "Program Ver.,Tarvelo_Ver.2020\r\nDate,2025/05/17\r\n";

// What FillThreeSamples() must become in the seven-column layout. The average 0.0123456 is cut to
// 0.0123 and 0.05126 rounded to 0.0513, 12 is written as 12.0, and the last sum 1234.5678 gets
// three decimals, 1234.568. The K-factor 1.2 is written divided by a thousand.
const QByteArray kSevenColumnFile = kHeader +
                                    "Data,3\r\n"
                                    "K Factor,0.0012\r\n" +
                                    kSevenTitles +
                                    "\r\n"
                                    "14:05:30,1234,0.052,0.0123,12.0,1234,0.052\r\n"
                                    "14:05:31,1000.5,0.05,0.0513,0.0513,2234.5,0.102\r\n"
                                    "14:05:32,0,1.25,0.4,0.4,2234.5,1234.568\r\n";

// The same samples without the two average columns, so a reader has to take the fourth and fifth
// fields as the integrated values.
const QByteArray kFiveColumnFile = kHeader +
                                   "Data,3\r\n"
                                   "K Factor,0.0012\r\n" +
                                   kFiveTitles +
                                   "\r\n"
                                   "14:05:30,1234,0.052,1234,0.052\r\n"
                                   "14:05:31,1000.5,0.05,2234.5,0.102\r\n"
                                   "14:05:32,0,1.25,2234.5,1234.568\r\n";

// Three samples whose values show each number form: rounding to four and three decimals, a whole
// number gaining its ".0", and the general form of integers and fractions.
void FillThreeSamples(MeasurementTable& table)
{
    // The samples are numbered from 1, so a table allocated for 3 is used at the indexes 1 to 3.
    table.Allocate(3);
    table.DataCount = 3;
    const struct {
        const char* time;
        double relative, mass, twa, stel, relativeIntegrated, massIntegrated;
    } samples[] = {
        {"14:05:30", 1234, 0.052, 0.0123456, 12, 1234, 0.052},
        {"14:05:31", 1000.5, 0.05, 0.05126, 0.0512999, 2234.5, 0.102},
        {"14:05:32", 0, 1.25, 0.4, 0.4, 2234.5, 1234.5678},
    };
    for (int i = 1; i <= 3; ++i) {
        // The array here starts at 0 while the table starts at 1.
        const auto& s = samples[i - 1];
        table.TimeData[i] = QString::fromLatin1(s.time);
        table.RelativeCData[i] = s.relative;
        table.MassCData[i] = s.mass;
        table.MassTWAData[i] = s.twa;
        table.MassSTELData[i] = s.stel;
        table.RelativeIntegratedData[i] = s.relativeIntegrated;
        table.MassIntegratedData[i] = s.massIntegrated;
        // These texts are not what is saved: SaveDataFile() takes the K-factor as an argument of
        // its own.
        table.KFactorData[i] = QStringLiteral("1.2");
    }
}

// Samples 1 to DataCount as "time|relative|mass|TWA|STEL|relative integrated|mass integrated".
QStringList Samples(const MeasurementTable& table)
{
    // Turns the table into text so that a mismatch shows whole rows. The numbers go through
    // GeneralNumberForm(), which writes 12.0 as 12; the expected rows below are therefore not
    // copies of the file's lines.
    QStringList rows;
    for (qint32 i = 1; i <= table.DataCount; ++i) {
        // A count larger than the arrays would make this loop read past their end. It gives a row
        // that matches no expectation instead, so the test fails with a readable text and does not
        // crash.
        if (i > table.Capacity()) {
            rows << QStringLiteral("beyond the arrays");
            continue;
        }
        QStringList cells{table.TimeData[i]};
        for (const double value : {table.RelativeCData[i], table.MassCData[i], table.MassTWAData[i],
                                   table.MassSTELData[i], table.RelativeIntegratedData[i], table.MassIntegratedData[i]})
            cells << GeneralNumberForm(value);
        rows << cells.join(u'|');
    }
    return rows;
}

// The rounded values of the file, not those that were saved: 0.0123456 comes back as 0.0123.
// Saving loses digits, and the test expects that loss.
const QStringList kThreeSamplesAsSaved = {
    "14:05:30|1234|0.052|0.0123|12|1234|0.052",
    "14:05:31|1000.5|0.05|0.0513|0.0513|2234.5|0.102",
    "14:05:32|0|1.25|0.4|0.4|2234.5|1234.568",
};
// The five-column file holds no averages, so both read as 0.
const QStringList kThreeSamplesWithoutAverages = {
    "14:05:30|1234|0.052|0|0|1234|0.052",
    "14:05:31|1000.5|0.05|0|0|2234.5|0.102",
    "14:05:32|0|1.25|0|0|2234.5|1234.568",
};

TEST(SaveDataFile, WritesEitherLayoutByteForByteAndReadsItBack)
{
    const struct {
        qint16 layout;
        QByteArray file;
        QStringList loaded;
    } cases[] = {{SevenColumnLayout, kSevenColumnFile, kThreeSamplesAsSaved},
                 {FiveColumnLayout, kFiveColumnFile, kThreeSamplesWithoutAverages}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        TestEnvironment env;
        FillThreeSamples(env.state.Table);
        const QString path = env.path("run.csv");
        ASSERT_TRUE(SaveDataFile(env.state, env.platform, path, "2025/05/17", "1.2", 3, c.layout));
        EXPECT_EQ(ReadAll(path), c.file);

        // A separate state, so nothing of the saved table can pass for loaded data.
        ApplicationState loaded;
        // Two texts of a supposed live measurement, different from the 1.2 in the saved table, so
        // that both clearing and overwriting them would show.
        loaded.Table.KFactorData = {QString(), QStringLiteral("1.3")};
        ASSERT_TRUE(LoadDataFile(loaded, env.platform, path));
        EXPECT_EQ(loaded.LoadedDataDate, "2025/05/17");
        EXPECT_EQ(Samples(loaded.Table), c.loaded);
        EXPECT_EQ(loaded.Table.Capacity(), 3);
        // The K-factor texts are not in the file; loading leaves those of the live measurement.
        EXPECT_EQ(loaded.Table.KFactorData, (std::vector<QString>{QString(), QStringLiteral("1.3")}));
    }
}

TEST(SaveDataFile, FailuresShowTheMessageAndKeepTheEarlierFile)
{
    const QByteArray earlier = "earlier file\r\n";
    const QByteArray headerOnly = kHeader + "Data,3\r\nK Factor,0.0012\r\n";
    // The rows cover refusals and unusual input that is still accepted. An empty K-factor leaves
    // its line empty, one with spaces around it is read as 1.2, and layout 2 gives the four header
    // lines and no titles or samples, which counts as success. A K-factor that is no number and a
    // count the table does not hold are refused.
    const struct {
        const char* name;
        const char* kFactor;
        qint32 count;
        qint16 layout;
        bool existing;
        std::optional<QByteArray> written;  // std::nullopt: the save fails
    } cases[] = {
        {"K-factor that is no number", "abc", 3, SevenColumnLayout, true, std::nullopt},
        {"K-factor that is no number, no earlier file", "abc", 3, SevenColumnLayout, false, std::nullopt},
        {"no K-factor leaves its line empty", "", 0, FiveColumnLayout, true,
         kHeader + "Data,0\r\nK Factor,\r\n" + kFiveTitles + "\r\n"},
        {"count beyond the arrays", "1.2", 4, SevenColumnLayout, true, std::nullopt},
        {"negative count", "1.2", -1, SevenColumnLayout, true, std::nullopt},
        {"unknown layout writes the header alone", "1.2", 3, 2, true, headerOnly},
        {"no samples", " 1.2 ", 0, FiveColumnLayout, true,
         kHeader + "Data,0\r\nK Factor,0.0012\r\n" + kFiveTitles + "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment env;
        // The table holds three samples in each row, so the counts 4 and -1 are wrong while 0 to 3
        // could be written.
        FillThreeSamples(env.state.Table);
        const QString path = env.path("run.csv");
        if (c.existing) WriteAll(path, earlier);

        const bool saved = SaveDataFile(env.state, env.platform, path, "2025/05/17", c.kFactor, c.count, c.layout);
        EXPECT_EQ(saved, c.written.has_value());
        if (c.written) {
            EXPECT_EQ(ReadAll(path), *c.written);
            EXPECT_EQ(env.messages.pending(), 0);
        } else {
            // A failed save must neither remove an earlier file nor leave a new one where there
            // was none.
            EXPECT_EQ(QFile::exists(path), c.existing);
            if (c.existing) {
                EXPECT_EQ(ReadAll(path), earlier);
            }
            // Counts all files in the folder, so a partly written file left behind under another
            // name fails here too.
            EXPECT_EQ(QDir(env.dir.path()).entryList(QDir::Files).size(), c.existing ? 1 : 0);
            const auto boxes = env.messages.take();
            ASSERT_EQ(boxes.size(), 1);
            // The failing rows with a count of 3 are those with the K-factor "abc"; in the others
            // the count itself is at fault. That is enough to tell which cause to expect.
            const QString cause = c.count == 3 ? QStringLiteral("the K-factor \"abc\" is not a number.")
                                               : QStringLiteral(
                                                     "the measurement does not hold the %1 samples to be "
                                                     "written.")
                                                     .arg(c.count);
            EXPECT_EQ(boxes[0].text, "Data File can not create or save.\n" + path + ": " + cause);
            EXPECT_EQ(boxes[0].title, "Digital Tarvelo Model VT62 Software");
            EXPECT_EQ(boxes[0].buttons, MsgButtons::Ok);
        }
    }
}

TEST(SaveDataFile, OpenedFileSavedAgainKeepsItsKFactorLine)
{
    // The values reach past the four decimals of the usual "0.0012", and include zero and an empty
    // line, because each must survive the way from the file's line to a K-factor text and back.
    for (const char* line : {"0.0012", "0.0013", "0.0015", "0.00123456789", "0", ""}) {
        SCOPED_TRACE(line);
        TestEnvironment env;
        FillThreeSamples(env.state.Table);
        const QString path = env.path("again.csv");
        // No samples and layout 2 write the header alone, which is all this test needs.
        // KFactorTextOfLine() gives the text that SaveDataFile() expects, undoing the division
        // done on writing.
        ASSERT_TRUE(SaveDataFile(env.state, env.platform, path, "2019/05/10", KFactorTextOfLine(line), 0, 2));
        // Splitting at line feeds leaves the carriage return at the end of each piece. Index 3 is
        // the fourth line, the one with the K-factor.
        EXPECT_EQ(ReadAll(path).split('\n').value(3), QByteArray("K Factor,") + line + "\r");
    }
}

// Records that came in garbled put commas and line ends into the times, and a readout header's
// date may hold a line end; the file is still one line per sample and opens again.
TEST(SaveDataFile, CommasAndLineEndsInTextsStillGiveAFileThatOpens)
{
    TestEnvironment env;
    FillThreeSamples(env.state.Table);
    env.state.Table.TimeData[1] = QStringLiteral("X\r\n14:05:30");
    env.state.Table.TimeData[2] = QStringLiteral("14,05,31");
    env.state.Table.TimeData[3] = QStringLiteral("\n14:05:32\r");
    const QString path = env.path("run.csv");
    ASSERT_TRUE(SaveDataFile(env.state, env.platform, path, "2025/05\r\n/17", "1.2", 3, SevenColumnLayout));
    // Each carriage return, line feed and comma inside a time becomes one space, so "\r\n" gives
    // two and "14,05,31" gives "14 05 31". The constant is copied first because replace() changes
    // the array it is called on.
    EXPECT_EQ(ReadAll(path), QByteArray(kSevenColumnFile)
                                 .replace("Date,2025/05/17", "Date,2025/05  /17")
                                 .replace("14:05:30,", "X  14:05:30,")
                                 .replace("14:05:31,", "14 05 31,")
                                 .replace("14:05:32,", " 14:05:32 ,"));

    ApplicationState loaded;
    ASSERT_TRUE(LoadDataFile(loaded, env.platform, path));
    // The texts come back with the spaces: a cleaned time is not restored, but every number still
    // stands in its own column.
    EXPECT_EQ(Samples(loaded.Table), (QStringList{"X  14:05:30|1234|0.052|0.0123|12|1234|0.052",
                                                  "14 05 31|1000.5|0.05|0.0513|0.0513|2234.5|0.102",
                                                  " 14:05:32 |0|1.25|0.4|0.4|2234.5|1234.568"}));
}

// A time or date that the reader would take for a spreadsheet's quoted field, or whose trailing commas
// it would take for empty columns, is written in quotes and reads back as it was.
TEST(SaveDataFile, TextsThatLookQuotedReadBackAsTheyWere)
{
    TestEnvironment env;
    FillThreeSamples(env.state.Table);
    env.state.Table.TimeData[1] = QStringLiteral("\"14:05:30\"");
    env.state.Table.TimeData[2] = QStringLiteral("\"14:05:31");
    const QString path = env.path("run.csv");
    ASSERT_TRUE(SaveDataFile(env.state, env.platform, path, "2025/05/17,,", "1.2", 3, SevenColumnLayout));
    // Inside a quoted field each quote is doubled. The time with quotes on both sides becomes
    // three quotes, the time and three quotes; the one with a leading quote only ends in a single,
    // closing one. The date needs quotes because of its two trailing commas, which the reader
    // would otherwise drop as padding.
    EXPECT_EQ(ReadAll(path), QByteArray(kSevenColumnFile)
                                 .replace("Date,2025/05/17", "Date,\"2025/05/17,,\"")
                                 .replace("14:05:30,", "\"\"\"14:05:30\"\"\",")
                                 .replace("14:05:31,", "\"\"\"14:05:31\","));

    ApplicationState loaded;
    ASSERT_TRUE(LoadDataFile(loaded, env.platform, path));
    EXPECT_EQ(loaded.LoadedDataDate, "2025/05/17,,");
    EXPECT_EQ(loaded.Table.TimeData[1], "\"14:05:30\"");
    EXPECT_EQ(loaded.Table.TimeData[2], "\"14:05:31");
}

TEST(SaveDataFile, UnwritableFolderKeepsTheEarlierFile)
{
    // Where folder permissions cannot be withdrawn the save would succeed, so the test is skipped
    // instead of failing.
    if (!UnwritableFolder::supported()) GTEST_SKIP() << "no way to make a folder unwritable here";
    TestEnvironment env;
    FillThreeSamples(env.state.Table);
    const QString path = env.path("run.csv");
    // The earlier file has the other layout, so a save that got through in spite of everything
    // could not leave the same bytes.
    WriteAll(path, kFiveColumnFile);
    {
        // Lives in a block of its own, so that the folder is back to normal before the file is
        // read again and the environment cleans up.
        UnwritableFolder readOnly(env.dir.path());
        EXPECT_FALSE(SaveDataFile(env.state, env.platform, path, "2025/05/17", "1.2", 3, SevenColumnLayout));
    }
    EXPECT_EQ(ReadAll(path), kFiveColumnFile);
    EXPECT_EQ(env.messages.takeTexts(),
              QStringList{"Data File can not create or save.\n" + path + ": Permission denied"});
}

// What lies at the path before loading: a file with the given bytes, nothing at all, or a folder
// of that name.
enum class Source { Bytes, Missing, Folder };

// One input with everything expected afterwards. A failed load still has a date and samples to
// compare, since it keeps what it had read up to the fault.
struct LoadCase {
    const char* name;
    QByteArray file;
    bool loads;
    QString date;                 // LoadedDataDate afterwards
    QStringList samples;          // the table afterwards, as Samples() shows it
    // Set only in the cases that fail; those that load expect no message.
    const char* cause = nullptr;  // the second line of the message after the file's name
    Source source = Source::Bytes;
};

// The message of a failed load: the string table's text, then the file and the cause.
QStringList NotLoaded(const QString& path, const QString& cause)
{
    return {QStringLiteral("Data File can not load.\n") + path + QStringLiteral(": ") + cause};
}

void PrintTo(const LoadCase& c, std::ostream* os)
{
    *os << c.name;
}

// What each test finds in the table before loading.
const QString kEarlierDate = QStringLiteral("2001/01/01");
// Six different numbers, in the order in which Samples() prints them, so that swapped or partly
// overwritten columns can be told apart.
const QStringList kEarlierSamples = {"09:00:00|1|2|3|4|5|6"};

class LoadDataFileCases : public ::testing::TestWithParam<LoadCase> {};

TEST(LoadDataFile, SemicolonSeparatedFileSaysSo)
{
    // Runs with and without a byte-order mark, because the mark stands before the first line, the
    // very line by which the semicolons are recognised.
    for (const QByteArray& bom : {QByteArray(), QByteArray("\xEF\xBB\xBF")}) {
        TestEnvironment env;
        const QString path = env.path("data.csv");
        WriteAll(path, bom + QByteArray(kSevenColumnFile).replace(',', ';'));
        EXPECT_FALSE(LoadDataFile(env.state, env.platform, path));
        EXPECT_EQ(env.messages.takeTexts(),
                  QStringList{"Data File can not load: its fields are separated by semicolons. Save it again from the "
                              "spreadsheet as CSV with commas between the fields.\n" +
                              path + ": its first line has a semicolon where a comma belongs."});
        // The first line already decides, so no table is set up.
        EXPECT_EQ(env.state.Table.DataCount, 0);
    }
}

// The longest stored record the readout can save has a five-digit count; a larger count is refused
// before the table is sized, however long the file.
TEST(LoadDataFile, CountsBeyondAnyMeasurementAreRefused)
{
    const QByteArray sample = "14:05:30,1,2,3,4,5,6\r\n";
    // The limit and one more. Each file really holds as many lines as it announces, so the larger
    // one can be refused only for its count and not for missing samples.
    for (const int count : {99999, 100000}) {
        SCOPED_TRACE(count);
        TestEnvironment env;
        const QString path = env.path("data.csv");
        WriteAll(path, kHeader + "Data," + QByteArray::number(count) + "\r\nK Factor,0.0012\r\n" + kSevenTitles +
                           "\r\n" + sample.repeated(count));
        const bool loads = count == 99999;
        EXPECT_EQ(LoadDataFile(env.state, env.platform, path), loads);
        EXPECT_EQ(env.messages.takeTexts(),
                  loads ? QStringList() : NotLoaded(path, QStringLiteral("it announces more than 99,999 samples.")));
        EXPECT_EQ(env.state.Table.DataCount, loads ? count : 0);
        // A table never allocated has the capacity -1, not 0; the maximum lets both stand for an
        // empty table.
        EXPECT_EQ(std::max(env.state.Table.Capacity(), 0), loads ? count : 0);
    }
}

// A file larger than the longest measurement's lines can fill is refused before a line of it is read,
// whatever its header announces; one within that size is read only as far as its count announces.
TEST(LoadDataFile, AFileLargerThanAnyDataFileIsRefusedUnread)
{
    TestEnvironment env;
    env.state.LoadedDataDate = kEarlierDate;
    const QString path = env.path("huge.csv");
    // A valid header with an acceptable count, so the size of the file is the only thing left to
    // refuse.
    const QByteArray header = kHeader + "Data,65500\r\nK Factor,0.0012\r\n" + kSevenTitles + "\r\n";
    WriteAll(path, header);
    constexpr qint64 kGigabyte = qint64{1} << 30;
    {
        QFile file(path);
        // Enlarging the file keeps the header at its start, so a reader that began with the lines
        // would get as far as the date.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.resize(kGigabyte));  // a sparse file: no disk used
    }
    EXPECT_FALSE(LoadDataFile(env.state, env.platform, path));
    EXPECT_EQ(env.messages.takeTexts(),
              NotLoaded(path, QStringLiteral("at %1 bytes it is larger than any data file can be.").arg(kGigabyte)));
    EXPECT_EQ(env.state.LoadedDataDate, kEarlierDate) << "not even the date line was read";
    EXPECT_EQ(env.state.Table.Capacity(), -1) << "no table was sized";

    // Three samples and a long tail of something else after them: the tail is not read.
    const QByteArray samples = "14:05:30,1,2,3,4,5,6\r\n14:05:31,1,2,3,4,5,6\r\n14:05:32,1,2,3,4,5,6\r\n";
    // The 4 MB of filler have no line end and would be a damaged line, so loading succeeds only if
    // reading stops after the third sample.
    WriteAll(path,
             kHeader + "Data,3\r\nK Factor,0.0012\r\n" + kSevenTitles + "\r\n" + samples + QByteArray(4 << 20, 'x'));
    // The same state is used again, which also shows that the earlier refusal does not get in the
    // way of a later load.
    EXPECT_TRUE(LoadDataFile(env.state, env.platform, path));
    EXPECT_EQ(env.state.Table.DataCount, 3);
}

TEST(LoadDataFile, TheCauseIsInTheUsersLanguage)
{
    TestEnvironment env;
    env.state.SystemLanguageName = QStringLiteral("Japanese");
    const QString path = env.path("data.csv");
    WriteAll(path, kHeader + "Data,1\r\nK Factor,0.0012\r\n" + kSevenTitles + "\r\n14:05:30,1,2,3,4,x,6\r\n");
    EXPECT_FALSE(LoadDataFile(env.state, env.platform, path));
    EXPECT_EQ(env.messages.takeTexts(), QStringList{QStringLiteral("データの読み込みに失敗しました。\n") + path +
                                                    QStringLiteral(": 6 行目が壊れています。")});
}

TEST_P(LoadDataFileCases, LoadsOrReportsAndKeepsWhatWasRead)
{
    const LoadCase& c = GetParam();
    TestEnvironment env;
    MeasurementTable& table = env.state.Table;
    // The table starts with one known sample, which must still be there when a load fails before
    // the new table is set up.
    table.Allocate(1);
    table.DataCount = 1;
    table.TimeData[1] = QStringLiteral("09:00:00");
    table.RelativeCData[1] = 1, table.MassCData[1] = 2, table.MassTWAData[1] = 3, table.MassSTELData[1] = 4;
    table.RelativeIntegratedData[1] = 5, table.MassIntegratedData[1] = 6;
    env.state.LoadedDataDate = kEarlierDate;

    const QString path = env.path("data.csv");
    // The Missing cases pass by both conditions and leave the path empty.
    if (c.source == Source::Bytes) WriteAll(path, c.file);
    if (c.source == Source::Folder) {
        ASSERT_TRUE(QDir(env.dir.path()).mkdir("data.csv"));
    }

    EXPECT_EQ(LoadDataFile(env.state, env.platform, path), c.loads);
    EXPECT_EQ(env.messages.takeTexts(), c.loads ? QStringList() : NotLoaded(path, QString::fromUtf8(c.cause)));
    // The date is compared for failed loads as well: it stays the earlier one only if the fault
    // lies before the date line has been accepted.
    EXPECT_EQ(env.state.LoadedDataDate, c.date);
    EXPECT_EQ(Samples(table), c.samples);
    // Must hold after failures too, since code that walks the samples up to DataCount would
    // otherwise leave the arrays.
    EXPECT_LE(table.DataCount, table.Capacity());
}

// A render reads the file on a thread of its own and hands it over once the program has started:
// what it then holds is what Open gives a program that held no data.
TEST_P(LoadDataFileCases, ReadApartAndTakenOverGivesWhatOpenGives)
{
    const LoadCase& c = GetParam();
    TestEnvironment opened;
    // Two environments, both without data: one opens the file directly, the other takes over the
    // result of the separate reading.
    TestEnvironment taken;
    // Both ways use the same path, as the messages contain it and are compared word for word.
    const QString path = opened.path("data.csv");
    if (c.source == Source::Bytes) WriteAll(path, c.file);
    if (c.source == Source::Folder) {
        ASSERT_TRUE(QDir(opened.dir.path()).mkdir("data.csv"));
    }

    const bool loads = LoadDataFile(opened.state, opened.platform, path);
    // ReadDataFile() gets no state and no platform; message and data reach the program only
    // through TakeDataFile(). The failures therefore have to travel inside the result it returns.
    EXPECT_EQ(TakeDataFile(taken.state, taken.platform, ReadDataFile(path)), loads);
    EXPECT_EQ(taken.messages.takeTexts(), opened.messages.takeTexts());
    EXPECT_EQ(taken.state.LoadedDataDate, opened.state.LoadedDataDate);
    EXPECT_EQ(taken.state.LoadedKFactorLine, opened.state.LoadedKFactorLine);
    EXPECT_EQ(taken.state.LoadedDataColumns, opened.state.LoadedDataColumns);
    EXPECT_EQ(taken.state.Table.DataCount, opened.state.Table.DataCount);
    EXPECT_EQ(Samples(taken.state.Table), Samples(opened.state.Table));
}

// A time text of 1,048,576 characters, to show that no line length is assumed and that the text
// arrives uncut.
const QByteArray kMegabyteTime(1 << 20, '7');

// A file that went through a spreadsheet: a UTF-8 byte-order mark, every field in quotes, and every
// line padded with empty columns to the widest one.
QByteArray SpreadsheetFile(const QByteArray& titles, const QByteArray& samples)
{
    // "Data,2" becomes "\"Data\",\"2\",,". The replacement closes and reopens the quotes at each
    // comma, and the two commas at the end are the empty columns.
    const auto quoted = [](const QByteArray& line) { return '"' + QByteArray(line).replace(",", "\",\"") + "\",,"; };
    QByteArray file = "\xEF\xBB\xBF";
    // The pieces still end in a carriage return, which chopped(1) removes before the quotes go on.
    // The empty piece after the last line end is skipped, as it would become a line of quotes.
    for (const QByteArray& line :
         QByteArray(kHeader + "Data,2\r\nK Factor,0.0012\r\n" + titles + "\r\n" + samples).split('\n'))
        if (!line.isEmpty()) file += quoted(line.chopped(1)) + "\r\n";
    return file;
}

// The expected state follows the point of failure. Up to a wrong first line nothing changes; a bad
// count leaves the new date with the old samples; after that the table is the new one, with zeros
// from the bad field on. Relative, mass and average fields are lenient: " 12cpm" reads as 12,
// "abc" and an empty field as 0. The integrated values must be numbers, or the line is damaged.
// The titles, not the K-factor line, tell which columns follow, so six columns load with that line
// or without it.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadDataFileCases,
    ::testing::Values(
        LoadCase{"MissingFile", "", false, kEarlierDate, kEarlierSamples, "No such file or directory", Source::Missing},
        LoadCase{"Folder", "", false, kEarlierDate, kEarlierSamples, "file to open is a directory", Source::Folder},
        LoadCase{"EmptyFile", "", false, kEarlierDate, kEarlierSamples, "it is not a Tarvelo data file."},
        LoadCase{"BinaryFile", QByteArray("\x89PNG,\r\n\x1a\n\0\0\0\rIHDR\xff,\xfe\0", 22), false, kEarlierDate,
                 kEarlierSamples, "it is not a Tarvelo data file."},
        LoadCase{"GenericCsvIsNoDataFile", "Name,Value\r\nalpha,1\r\nbeta,2\r\ngamma,3\r\n", false, kEarlierDate,
                 kEarlierSamples, "it is not a Tarvelo data file."},
        LoadCase{"DataFileLinesUnderAnotherFirstLine", "Date,2025/05/17\r\nData,1\r\nK Factor,0.0012\r\n", false,
                 kEarlierDate, kEarlierSamples, "it is not a Tarvelo data file."},
        LoadCase{"VersionLineWithoutComma", "Program Ver.\r\nDate,2025/05/17\r\nData,0\r\n", false, kEarlierDate,
                 kEarlierSamples, "it is not a Tarvelo data file."},
        LoadCase{"EndsAfterTheDate", kHeader, false, "2025/05/17", kEarlierSamples, "it ends before line 3."},
        LoadCase{"NegativeCount", kHeader + "Data,-1\r\nK Factor,0.0012\r\n" + kSevenTitles + "\r\n", false,
                 "2025/05/17", kEarlierSamples, "line 3 is damaged."},
        LoadCase{"CountBeyond32Bits", kHeader + "Data,1E10\r\n", false, "2025/05/17", kEarlierSamples,
                 "it announces more than 99,999 samples."},
        LoadCase{"CountFarBeyondTheFileSize",
                 kHeader + "Data,2000000000\r\nK Factor,0.0012\r\n" + kSevenTitles + "\r\n1,1,1,1,1,1,1\r\n", false,
                 "2025/05/17", kEarlierSamples, "it announces more than 99,999 samples."},
        LoadCase{"CountThatIsNoNumberReadsNone",
                 kHeader + "Data,abc\r\nK Factor,0.0012\r\n" + kSevenTitles + "\r\n",
                 true,
                 "2025/05/17",
                 {}},
        LoadCase{
            "NoSamples", kHeader + "Data,0\r\nK Factor,0.0012\r\n" + kSevenTitles + "\r\n", true, "2025/05/17", {}},
        LoadCase{
            "EmptyKFactorLine", kHeader + "Data,0\r\nK Factor,\r\n" + kSevenTitles + "\r\n", true, "2025/05/17", {}},
        LoadCase{"EndsBeforeTheTitles",
                 kHeader + "Data,0\r\nK Factor,0.0012\r\n",
                 false,
                 "2025/05/17",
                 {},
                 "it ends before line 5."},
        LoadCase{"FewerSamplesThanAnnounced",
                 kHeader + "Data,3\r\nK Factor,0.0012\r\n" + kSevenTitles +
                     "\r\n14:05:30,1234,0.052,0.0123,12.0,1234,0.052\r\n14:05:31,1,2,3,4,5,6\r\n",
                 false,
                 "2025/05/17",
                 {"14:05:30|1234|0.052|0.0123|12|1234|0.052", "14:05:31|1|2|3|4|5|6", "|0|0|0|0|0|0"},
                 "it holds fewer than the 3 samples it announces."},
        LoadCase{"RelativeIntegratedThatIsNoNumber",
                 kHeader + "Data,2\r\nK Factor,0.0012\r\n" + kSevenTitles +
                     "\r\n14:05:30,1,2,3,4,x,6\r\n14:05:31,1,2,3,4,5,6\r\n",
                 false,
                 "2025/05/17",
                 {"14:05:30|1|2|3|4|0|0", "|0|0|0|0|0|0"},
                 "line 6 is damaged."},
        LoadCase{"MassIntegratedThatIsNoNumber",
                 kHeader + "Data,1\r\nK Factor,0.0012\r\n" + kSevenTitles + "\r\n14:05:30,1,2,3,4,5,\r\n",
                 false,
                 "2025/05/17",
                 {"14:05:30|1|2|3|4|5|0"},
                 "line 6 is damaged."},
        LoadCase{"SampleLineWithTooFewFields",
                 kHeader + "Data,1\r\nK Factor,0.0012\r\n" + kSevenTitles + "\r\n14:05:30,1,2\r\n",
                 false,
                 "2025/05/17",
                 {"14:05:30|1|2|0|0|0|0"},
                 "line 6 is damaged."},
        LoadCase{"LenientFieldsAndTimesAsTheyStand",
                 kHeader + "Data,1\r\nK Factor,0.0012\r\n" + kSevenTitles +
                     "\r\nnot a time, 12cpm,abc,,1E-3, 7 ,8,extra\r\n",
                 true,
                 "2025/05/17",
                 {"not a time|12|0|0|0.001|7|8"}},
        LoadCase{"NumbersBeyondTheRangeOfADoubleReadAsNone",
                 kHeader + "Data,2\r\nK Factor,0.0012\r\n" + kSevenTitles +
                     "\r\n14:05:30,1E+999,-1E+999,3,4,5,6\r\n14:05:31,1,2,3,4,1E+999,6\r\n",
                 false,
                 "2025/05/17",
                 {"14:05:30|0|0|3|4|5|6", "14:05:31|1|2|3|4|0|0"},
                 "line 7 is damaged."},
        LoadCase{"MegabyteLine",
                 kHeader + "Data,1\r\nK Factor,0.0012\r\n" + kSevenTitles + "\r\n" + kMegabyteTime + ",1,2,3,4,5,6\r\n",
                 true,
                 "2025/05/17",
                 {QString::fromLatin1(kMegabyteTime) + "|1|2|3|4|5|6"}},
        LoadCase{"DateWithCommasKeepsThem",
                 "Program Ver.,x\r\nDate,17,05,2025\r\nData,0\r\nK\r\nTitles\r\n",
                 true,
                 "17,05,2025",
                 {}},
        LoadCase{"LineFeedsAndATrailingEmptyLine",
                 "Program Ver.,Tarvelo_Ver.2020\nDate,2025/05/17\nData,1\nK Factor,0.0012\n" + kSevenTitles +
                     "\n14:05:30,1,2,3,4,5,6\n\n",
                 true,
                 "2025/05/17",
                 {"14:05:30|1|2|3|4|5|6"}},
        LoadCase{"CarriageReturnsAlone",
                 "Program Ver.,Tarvelo_Ver.2020\rDate,2025/05/17\rData,1\rK Factor,0.0012\r" + kSevenTitles +
                     "\r14:05:30,1,2,3,4,5,6",
                 true,
                 "2025/05/17",
                 {"14:05:30|1|2|3|4|5|6"}},
        LoadCase{"FiveColumnsOfTheReadout", kFiveColumnFile, true, "2025/05/17", kThreeSamplesWithoutAverages},
        LoadCase{"FiveColumnsWithTooFewFields",
                 kHeader + "Data,1\r\nK Factor,0.0012\r\n" + kFiveTitles + "\r\n14:05:30,1,2,3\r\n",
                 false,
                 "2025/05/17",
                 {"14:05:30|1|2|0|0|3|0"},
                 "line 6 is damaged."},
        LoadCase{"SixColumnsWithoutKFactorLine",
                 kHeader + "Data,2\r\n" + kSixTitles + "\r\n14:05:30,1,2,3,4,5\r\n14:05:31,1,2,3,4,10\r\n",
                 true,
                 "2025/05/17",
                 {"14:05:30|1|2|3|4|5|0", "14:05:31|1|2|3|4|10|0"}},
        LoadCase{"SevenColumnsFromASpreadsheet",
                 SpreadsheetFile(kSevenTitles, "14:05:30,1,2,3,4,5,6\r\n14:05:31,1,2,3,4,10,6.5\r\n"),
                 true,
                 "2025/05/17",
                 {"14:05:30|1|2|3|4|5|6", "14:05:31|1|2|3|4|10|6.5"}},
        LoadCase{"FiveColumnsFromASpreadsheet",
                 SpreadsheetFile(kFiveTitles, "14:05:30,1,2,5,6\r\n14:05:31,1,2,10,6.5\r\n"),
                 true,
                 "2025/05/17",
                 {"14:05:30|1|2|0|0|5|6", "14:05:31|1|2|0|0|10|6.5"}},
        LoadCase{"QuotesInsideAndAroundFields",
                 kHeader + "Data,1\r\nK Factor,0.0012\r\n" + kSevenTitles +
                     "\r\n\"14:05:30 \"\"a\"\", b\",\"1\"2,3,4,5,\" 6 \",\"7\"\r\n",
                 true,
                 "2025/05/17",
                 {"14:05:30 \"a\", b|12|3|4|5|6|7"}},
        LoadCase{"SixColumnsAfterAKFactorLine",
                 kHeader + "Data,1\r\nK Factor,0.0012\r\n" + kSixTitles + "\r\n14:05:30,1,2,3,4,5\r\n",
                 true,
                 "2025/05/17",
                 {"14:05:30|1|2|3|4|5|0"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A long file, whatever its line ends, wherever its damage, loads every sample up to the first line
// refused and leaves the samples after it untouched.
struct LongFileCase {
    const char* name;
    QByteArray lineEnd;
    int lines;                      // sample lines in the file
    // May differ from the lines in the file: a smaller count leaves the rest unread, a larger one
    // makes the load fail for missing samples.
    int count;                      // the count of its header
    // Counted by sample from 1, not by line of the file, and in no particular order.
    std::vector<int> refusedLines;  // lines whose relative integrated value is no number
    bool lastLineEnded = true;
    // Follows the last line end if there is one, so it forms a line of its own after the samples.
    QByteArray after{};  // bytes after the last sample line
};

void PrintTo(const LongFileCase& c, std::ostream* os)
{
    *os << c.name;
}

constexpr int kLongFileLines = 40000;  // about 1.6 MB

QByteArray LongFileTime(int i)
{
    // The sample's number in seconds after midnight: 25001 gives 06:56:41. The numbers used here
    // stay below the 86,400 seconds of a day, so no time repeats.
    return QTime(0, 0).addSecs(i).toString("HH:mm:ss").toLatin1();
}

QByteArray LongFileLine(int i, bool refused)
{
    // Every field but two depends on the number, so a sample in the wrong place is noticed. Sample
    // 100 is "00:01:40,100,0.1,0.0123,3,200,0.5"; refused, it has an "x" in place of the 200.
    return LongFileTime(i) + ',' + QByteArray::number(i) + ',' + QByteArray::number(i / 1000.0) + ",0.0123," +
           QByteArray::number(i % 97) + ',' + (refused ? QByteArray("x") : QByteArray::number(2 * i)) + ",0.5";
}

class LongDataFile : public ::testing::TestWithParam<LongFileCase> {};

TEST_P(LongDataFile, LoadsAsReadLineByLine)
{
    const LongFileCase& c = GetParam();
    const auto refused = [&](int i) {
        return std::find(c.refusedLines.begin(), c.refusedLines.end(), i) != c.refusedLines.end();
    };
    QByteArray file = "Program Ver.,Tarvelo_Ver.2020" + c.lineEnd + "Date,2025/05/17" + c.lineEnd + "Data," +
                      QByteArray::number(c.count) + c.lineEnd + "K Factor,0.0012" + c.lineEnd + kSevenTitles;
    // The line end goes in front of each sample and thereby ends the line before it, beginning
    // with the titles. Only the last sample is left open, which is what lastLineEnded decides.
    for (int i = 1; i <= c.lines; ++i) file += c.lineEnd + LongFileLine(i, refused(i));
    if (c.lastLineEnded) file += c.lineEnd;
    file += c.after;

    // What a reading line by line leaves: every sample up to the first refused or missing line, the
    // fields of a refused line before its bad one, nothing after it.
    const int firstRefused =
        c.refusedLines.empty() ? c.count + 1 : *std::min_element(c.refusedLines.begin(), c.refusedLines.end());
    const int stop = std::min({firstRefused, c.lines + 1, c.count + 1});
    const bool loads = stop == c.count + 1;
    QStringList expected;
    // Runs to the announced count and not to the lines present, because the table is sized by the
    // header. Samples never reached stay as empty rows.
    for (int i = 1; i <= c.count; ++i) {
        const QString stel = QString::number(i % 97);
        if (i < stop)
            expected << QStringLiteral("%1|%2|%3|0.0123|%4|%5|0.5")
                            .arg(QString::fromLatin1(LongFileTime(i)), QString::number(i),
                                 GeneralNumberForm(i / 1000.0), stel, QString::number(2 * i));
        else if (i == stop && i == firstRefused)
            expected << QStringLiteral("%1|%2|%3|0.0123|%4|0|0")
                            .arg(QString::fromLatin1(LongFileTime(i)), QString::number(i),
                                 GeneralNumberForm(i / 1000.0), stel);
        else
            expected << QStringLiteral("|0|0|0|0|0|0");
    }

    TestEnvironment env;
    const QString path = env.path("data.csv");
    WriteAll(path, file);
    EXPECT_EQ(LoadDataFile(env.state, env.platform, path), loads);
    // The file's line of the first refused sample follows the five header lines.
    const QString cause = stop == firstRefused
                              ? QStringLiteral("line %1 is damaged.").arg(stop + 5)
                              : QStringLiteral("it holds fewer than the %1 samples it announces.").arg(c.count);
    EXPECT_EQ(env.messages.takeTexts(), loads ? QStringList() : NotLoaded(path, cause));
    // The count stays as announced even after a failed load; it is not cut back to the samples
    // that were read.
    EXPECT_EQ(env.state.Table.DataCount, c.count);
    EXPECT_EQ(Samples(env.state.Table), expected);
}

INSTANTIATE_TEST_SUITE_P(
    LineEndsAndDamage, LongDataFile,
    ::testing::Values(
        LongFileCase{"CarriageReturnLineFeeds", "\r\n", kLongFileLines, kLongFileLines, {}},
        LongFileCase{"LineFeeds", "\n", kLongFileLines, kLongFileLines, {}},
        LongFileCase{"CarriageReturnsAlone", "\r", kLongFileLines, kLongFileLines, {}},
        LongFileCase{"LastLineWithoutItsEnd", "\r\n", kLongFileLines, kLongFileLines, {}, false},
        LongFileCase{"LinesBeyondTheCountNotRead", "\r\n", kLongFileLines, kLongFileLines - 7, {}, true, "garbage"},
        LongFileCase{"FewerLinesThanTheCount", "\r\n", kLongFileLines, kLongFileLines + 3, {}},
        LongFileCase{"ARefusedLine", "\r\n", kLongFileLines, kLongFileLines, {25001}},
        LongFileCase{"TheFirstOfRefusedLinesCounts", "\n", kLongFileLines, kLongFileLines, {39999, 30000, 7001}},
        LongFileCase{"RefusedFirstAndLastLines", "\r\n", kLongFileLines, kLongFileLines, {1, kLongFileLines}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
