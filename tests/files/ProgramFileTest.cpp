/*
 * Saves and loads the measurement program as an ini file and compares exact bytes, state members
 * and message texts. Each test makes its own TestEnvironment, whose state, platform, messages and
 * folder are handed to SaveProgramFile and LoadProgramFile, while ReadAll and WriteAll reach the
 * raw file. One default text serves both as the expected output of a save and as the base that
 * ProgramWith alters to build input for a load. Program() turns the loaded members into one line,
 * so a table row can state a whole result. Defaults have to be set before a load whenever a test
 * wants to see what the load overwrote.
 */
#include "files/DefaultData.h"
#include "files/ProgramFile.h"

#include "support/QtPrinters.h"
#include "UnwritableFolder.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>

#include <functional>

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Numbers carry a leading blank where a minus sign would stand, dates and times do not, and lines
// end in CR LF. The values are those of SetDefaultTarveloSetting, so a changed default must be
// changed here and in the text `before` further down.
const QByteArray kDefaultProgram =
    "[Program Ver.]\r\n"
    "Program Ver.=Tarvelo_Ver.2020\r\n"
    "[Program Setting]\r\n"
    "Measure Number= 100\r\n"
    "Measure Time_Hour= 0\r\n"
    "Measure Time_Minute= 1\r\n"
    "Measure StartDate=2025/05/17\r\n"
    "Measure StartTime=00:00:00\r\n"
    "Measure TotalTime_Hour= 0\r\n"
    "Measure TotalTime_Minute= 100\r\n";

TEST(SaveProgramFile, WritesTheDefaultProgram)
{
    TestEnvironment env;
    SetDefaultTarveloSetting(env.state, env.platform);
    ASSERT_TRUE(SaveProgramFile(env.state, env.platform, env.path("program.ini")));
    EXPECT_EQ(ReadAll(env.path("program.ini")), kDefaultProgram);
}

// Two saves into a file that already holds a foreign section: the first adds the program, the
// second must overwrite its entries in place instead of appending them again.
TEST(SaveProgramFile, SavingAgainReplacesTheEntriesAndKeepsOtherSections)
{
    TestEnvironment env;
    const QString path = env.path("program.ini");
    WriteAll(path, "[Notes]\r\nSite=Hall 3\r\n\r\n");
    SetDefaultTarveloSetting(env.state, env.platform);
    ASSERT_TRUE(SaveProgramFile(env.state, env.platform, path));
    env.state.DustMeasureNumber = 2999;
    // A fraction below one is written without its zero, so 0.5 becomes " .5" in the file.
    env.state.DustMeasureTotalTime_Minute = 0.5;
    env.state.DustMeasureStartTime = "12:30:00";
    ASSERT_TRUE(SaveProgramFile(env.state, env.platform, path));

    // The foreign section stays in front, with its empty line, and the program's sections follow
    // it.
    QByteArray expected = "[Notes]\r\nSite=Hall 3\r\n\r\n" + kDefaultProgram;
    // The full key is needed in the search text, because "= 100" alone also matches the other
    // entry with that value.
    expected.replace("Measure Number= 100", "Measure Number= 2999")
        .replace("Measure TotalTime_Minute= 100", "Measure TotalTime_Minute= .5")
        .replace("StartTime=00:00:00", "StartTime=12:30:00");
    EXPECT_EQ(ReadAll(path), expected);
}

TEST(SaveProgramFile, UnwritableFolderShowsTheMessage)
{
    if (!UnwritableFolder::supported()) GTEST_SKIP() << "no way to make a folder unwritable here";
    TestEnvironment env;
    // Declared after env and therefore destroyed before it.
    UnwritableFolder readOnly(env.dir.path());
    EXPECT_FALSE(SaveProgramFile(env.state, env.platform, env.path("program.ini")));
    // The list holds one text, so a second message would fail the test as well as a wrong one.
    EXPECT_EQ(env.messages.takeTexts(),
              QStringList{"Data File can not create or save.\n" + env.path("program.ini") + ": Permission denied"});
}

// The state is saved, then loaded into a second state that starts empty, so the expected values
// can only have come from the file.
TEST(LoadProgramFile, ReadsBackWhatWasSavedAndKeepsTheRest)
{
    TestEnvironment env;
    ApplicationState& saved = env.state;
    saved.DustMeasureNumber = 30;
    saved.DustMeasureTime_Hour = 1;
    saved.DustMeasureTime_Minute = 0.25;
    saved.DustMeasureStartDate = "2025/12/31";
    saved.DustMeasureStartTime = "23:59:00";
    saved.DustMeasureTotalTime_Hour = 30;
    saved.DustMeasureTotalTime_Minute = 7.5;
    ASSERT_TRUE(SaveProgramFile(saved, env.platform, env.path("program.ini")));

    ApplicationState loaded;
    // The file has no entry for the seconds or the K factor. Values other than zero show that
    // loading leaves these members alone instead of clearing them.
    loaded.DustMeasureTime_Second = 12;
    loaded.DustMeasureTotalTime_Second = 34;
    loaded.TarveloKFactor = 0.0015;
    ASSERT_TRUE(LoadProgramFile(loaded, env.platform, env.path("program.ini")));
    EXPECT_EQ(loaded.DustMeasureNumber, 30);
    EXPECT_EQ(loaded.DustMeasureTime_Hour, 1);
    EXPECT_EQ(loaded.DustMeasureTime_Minute, 0.25);
    EXPECT_EQ(loaded.DustMeasureStartDate, "2025/12/31");
    EXPECT_EQ(loaded.DustMeasureStartTime, "23:59:00");
    EXPECT_EQ(loaded.DustMeasureTotalTime_Hour, 30);
    EXPECT_EQ(loaded.DustMeasureTotalTime_Minute, 7.5);
    EXPECT_EQ(loaded.DustMeasureTime_Second, 12);
    EXPECT_EQ(loaded.DustMeasureTotalTime_Second, 34);
    EXPECT_EQ(loaded.TarveloKFactor, 0.0015);
}

// The program as "number|hour|minute|date|time|total hours|total minutes".
QString Program(const ApplicationState& s)
{
    // QString::number gives a double six significant digits, so 2999500 reads "2.9995e+06" in the
    // expected texts.
    return QStringList{QString::number(s.DustMeasureNumber),
                       QString::number(s.DustMeasureTime_Hour),
                       QString::number(s.DustMeasureTime_Minute),
                       s.DustMeasureStartDate,
                       s.DustMeasureStartTime,
                       QString::number(s.DustMeasureTotalTime_Hour),
                       QString::number(s.DustMeasureTotalTime_Minute)}
        .join(u'|');
}

// The program file with one entry's value replaced.
QByteArray ProgramWith(QByteArray file, const QByteArray& entry, const QByteArray& value)
{
    // The entry must exist and its line must end in CR: indexOf gives -1 for an absent key, and
    // start would then point at unrelated bytes. The replaced part runs from behind '=' up to the
    // CR and includes the leading blank, so callers pass " 30001" to turn "Measure Number= 100"
    // into "Measure Number= 30001". The file comes in by value, which leaves kDefaultProgram
    // unchanged.
    const qsizetype start = file.indexOf(entry + '=') + entry.size() + 1;
    return file.replace(start, file.indexOf('\r', start) - start, value);
}

// A missing file or section counts as a successful load that gives zeros and empty texts, even
// over defaults set earlier. An unreadable file or a number out of range fails, shows one message
// and leaves the state as it was.
TEST(LoadProgramFile, IncompleteUnreadableOrOutOfRangeFiles)
{
    // The defaults as Program() prints them, expected after each failed load.
    const QString before = QStringLiteral("100|0|1|2025/05/17|00:00:00|0|100");
    const QByteArray digits87(87, '9');
    const struct {
        const char* name;
        std::function<void(TestEnvironment&)> prepare;
        bool loads;
        QString program;
        QString cause;  // of a failed load, after the file's name
    } cases[] = {
        {"missing file", [](TestEnvironment&) {}, true, "0|0|0|||0|0", {}},
        {"file without the program section",
         [](TestEnvironment& env) { WriteAll(env.path("program.ini"), "[Program Ver.]\r\nProgram Ver.=x\r\n"); },
         true,
         "0|0|0|||0|0",
         {}},
        {"missing start time, blanks and text in numbers",
         [](TestEnvironment& env) {
             // Read leniently: "abc" gives 0, "1E-2" gives 0.01 and " 4 min" gives 4. The absent
             // start time empties the member, hence the two bars side by side. The total hours
             // take -3, whereas a negative Measure Number is refused.
             WriteAll(env.path("program.ini"),
                      "[Program Setting]\r\nMeasure Number= 2.5\r\nMeasure Time_Hour=abc\r\n"
                      "Measure Time_Minute=1E-2\r\nMeasure StartDate=2026/01/02\r\n"
                      "Measure TotalTime_Hour=-3\r\nMeasure TotalTime_Minute= 4 min\r\n");
         },
         true,
         "2.5|0|0.01|2026/01/02||-3|4",
         {}},
        {"a folder of that name", [](TestEnvironment& env) { ASSERT_TRUE(QDir(env.dir.path()).mkdir("program.ini")); },
         false, before, "file to open is a directory"},
        // The window's own ranges: what it accepts while the user types, and the total it can compute.
        {"highest values",
         [](TestEnvironment& env) {
             // Three entries stand at their upper limits at once, which shows that the limits
             // themselves belong to the ranges.
             WriteAll(env.path("program.ini"),
                      ProgramWith(ProgramWith(ProgramWith(kDefaultProgram, "Measure Number", " 30000"),
                                              "Measure Time_Minute", " 99"),
                                  "Measure TotalTime_Minute", " 2999500"));
         },
         true,
         "30000|0|99|2025/05/17|00:00:00|0|2.9995e+06",
         {}},
        {"a Measure Number of 87 digits",
         [&](TestEnvironment& env) {
             // A double can hold this number, so it is the range that refuses it, and the message
             // must quote all 87 digits.
             WriteAll(env.path("program.ini"), ProgramWith(kDefaultProgram, "Measure Number", " " + digits87));
         },
         false, before, "Measure Number is " + QString::fromLatin1(digits87) + ", outside 0-30000."},
        {"a Measure Number above the range",
         [](TestEnvironment& env) {
             WriteAll(env.path("program.ini"), ProgramWith(kDefaultProgram, "Measure Number", " 30001"));
         },
         false, before, "Measure Number is 30001, outside 0-30000."},
        {"a negative Measure Number",
         [](TestEnvironment& env) {
             WriteAll(env.path("program.ini"), ProgramWith(kDefaultProgram, "Measure Number", "-1"));
         },
         false, before, "Measure Number is -1, outside 0-30000."},
        {"100 minutes",
         [](TestEnvironment& env) {
             WriteAll(env.path("program.ini"), ProgramWith(kDefaultProgram, "Measure Time_Minute", " 100"));
         },
         false, before, "Measure Time_Minute is 100, outside 0-99."},
        {"a total longer than any program",
         [](TestEnvironment& env) {
             WriteAll(env.path("program.ini"), ProgramWith(kDefaultProgram, "Measure TotalTime_Minute", " 2999501"));
         },
         false, before, "Measure TotalTime_Minute is 2999501, outside 0-2999500."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment env;
        // Must come before prepare and the load: only with known values in the state can a failed
        // load be seen to change nothing.
        SetDefaultTarveloSetting(env.state, env.platform);
        c.prepare(env);
        const QString path = env.path("program.ini");
        EXPECT_EQ(LoadProgramFile(env.state, env.platform, path), c.loads);
        // A successful load must be silent, so an empty list is expected there.
        EXPECT_EQ(env.messages.takeTexts(),
                  c.loads ? QStringList() : QStringList{"Data File can not load.\n" + path + ": " + c.cause});
        EXPECT_EQ(Program(env.state), c.program);
    }
}

// The file's number form keeps 15 significant digits: a number written with more is taken as the file
// writes it back, so that a program loaded, saved and loaded again is the program first loaded.
TEST(LoadProgramFile, NumbersAreTakenAsTheFileKeepsThem)
{
    TestEnvironment env;
    const QString path = env.path("program.ini");
    // Both numbers have more than 15 digits. 12.345678901234567 is cut after ...345 and rounded up
    // by the following 6 to 12.3456789012346; the 30-digit number becomes 1.23456789012346e29 in
    // the same way.
    WriteAll(path, ProgramWith(ProgramWith(kDefaultProgram, "Measure Time_Minute", " 12.345678901234567"),
                               "Measure TotalTime_Hour", " 123456789012345678901234567890"));
    ASSERT_TRUE(LoadProgramFile(env.state, env.platform, path));
    EXPECT_EQ(env.state.DustMeasureTime_Minute, 12.3456789012346);
    EXPECT_EQ(env.state.DustMeasureTotalTime_Hour, 1.23456789012346e29);

    const ApplicationState first = env.state;
    ASSERT_TRUE(SaveProgramFile(first, env.platform, env.path("again.ini")));
    ApplicationState again;
    ASSERT_TRUE(LoadProgramFile(again, env.platform, env.path("again.ini")));
    // Exact equality holds because the first load has already rounded. Had it kept 17 digits, the
    // saved file would give back a slightly different number.
    EXPECT_EQ(again.DustMeasureTime_Minute, first.DustMeasureTime_Minute);
    EXPECT_EQ(again.DustMeasureTotalTime_Hour, first.DustMeasureTotalTime_Hour);
    EXPECT_EQ(env.messages.pending(), 0);
}

}  // namespace
