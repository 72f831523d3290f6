/*
 * Writes entries to INI files and compares the resulting bytes, then reads entries back from files
 * laid out by hand. The write tests cover a new file, edits that must leave foreign lines alone,
 * and writes that must fail without a change. The read tests cover the lookup rules and the
 * difference between a file that is missing and one that cannot be read.
 */
#include "files/ProfileFile.h"

#include "QtPrinters.h"
#include "UnwritableFolder.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

TEST(WriteProfileEntry, CreatesTheFile)
{
    TestEnvironment env;
    const QString path = env.path("program.ini");
    ASSERT_TRUE(WriteProfileEntry("Program Ver.", "Program Ver.", "Tarvelo_Ver.2020", path));
    EXPECT_EQ(ReadAll(path), "[Program Ver.]\r\nProgram Ver.=Tarvelo_Ver.2020\r\n");
}

TEST(WriteProfileEntry, ChangesOnlyItsOwnEntry)
{
    TestEnvironment env;
    const QString path = env.path("program.ini");
    // The file starts with LF line ends and none on its last line, and comes out with CR LF
    // throughout.
    WriteAll(path,
             "; written by hand\n"
             "[Other]\n"
             "Measure Number=7\n"
             "\n"
             "[program setting]\n"
             "  measure number = 5\n"
             "; keep me\n"
             "Other Key=1\n"
             "\n"
             "[Last]\n"
             "x=y");

    // Section and key match without regard to case. The old line is replaced whole, so its indent
    // and spelling go, while the header keeps its own spelling.
    ASSERT_TRUE(WriteProfileEntry("Program Setting", "Measure Number", " 100", path));
    // A key the section lacks goes after its last filled line, before the blank line ahead of
    // [Last].
    ASSERT_TRUE(WriteProfileEntry("Program Setting", "Measure StartTime", "00:00:00", path));
    // An unknown section is added at the end; x=y must get a line end first, or the header would
    // join it.
    ASSERT_TRUE(WriteProfileEntry("New", "Key", "", path));
    ASSERT_TRUE(WriteProfileEntry("Program Setting", "Measure Number", " 200", path));

    EXPECT_EQ(ReadAll(path),
              "; written by hand\r\n"
              "[Other]\r\n"
              "Measure Number=7\r\n"
              "\r\n"
              "[program setting]\r\n"
              "Measure Number= 200\r\n"
              "; keep me\r\n"
              "Other Key=1\r\n"
              "Measure StartTime=00:00:00\r\n"
              "\r\n"
              "[Last]\r\n"
              "x=y\r\n"
              "[New]\r\n"
              "Key=\r\n");
}

TEST(WriteProfileEntry, FailureLeavesTheFileAsItWas)
{
    TestEnvironment env;
    const QString path = env.path("program.ini");
    const QByteArray before = "[Program Setting]\r\nMeasure Number= 100\r\n";
    WriteAll(path, before);
    // A line break in a key or value would spill into further lines, here even a new section
    // header, so the write is refused.
    EXPECT_FALSE(WriteProfileEntry("Program Setting", "Measure StartDate", "2025/05/17\r\n[Injected]", path));
    EXPECT_FALSE(WriteProfileEntry("Program Setting", "Measure\nNumber", "1", path));
    EXPECT_EQ(ReadAll(path), before);

    ASSERT_TRUE(QDir(env.dir.path()).mkdir("folder.ini"));
    EXPECT_FALSE(WriteProfileEntry("Program Setting", "Measure Number", " 1", env.path("folder.ini")));

    // Skipping leaves the test here, so this part comes after the checks that need no unwritable
    // folder.
    if (!UnwritableFolder::supported()) GTEST_SKIP() << "no way to make a folder unwritable here";
    {
        UnwritableFolder readOnly(env.dir.path());
        EXPECT_FALSE(WriteProfileEntry("Program Setting", "Measure Number", " 200", path));
    }
    EXPECT_EQ(ReadAll(path), before);
}

TEST(ReadProfileEntry, FindsEntriesAsTheProfileApiDoes)
{
    TestEnvironment env;
    const QString path = env.path("program.ini");
    const QString longValue(1500, u'v');
    WriteAll(path,
             "[Program Ver.]\r\n"
             "Program Ver.=Tarvelo_Ver.2020\r\n"
             "[ Program Setting ]\r\n"
             "Measure Number= 2.5\r\n"
             "  measure time_hour  =  3  \r\n"
             "; Measure StartDate=commented out\r\n"
             "Measure StartTime=\r\n"
             "Measure TotalTime_Hour=first\r\n"
             "Measure TotalTime_Hour=second\r\n"
             "Long=" +
                 longValue.toLatin1() +
                 "\r\n"
                 "[Program Setting]\r\n"
                 "Measure TotalTime_Minute=in the second section of that name\r\n"
                 "[Other]\r\n"
                 "Measure Time_Minute=not in the section\r\n");
    // Blanks around section names, keys and values are dropped, so "  measure time_hour  =  3  "
    // gives "3". The first of two equal keys wins, and a second section of the same name is not
    // searched. Of 1500 characters the first 1023 come back. Missing sections, missing keys and
    // empty entries all give an empty string.
    const struct {
        const char* section;
        const char* key;
        QString value;
    } cases[] = {
        {"Program Ver.", "Program Ver.", "Tarvelo_Ver.2020"}, {"PROGRAM SETTING", "Measure Number", "2.5"},
        {"Program Setting", "Measure Time_Hour", "3"},        {"Program Setting", "Measure StartDate", ""},
        {"Program Setting", "Measure StartTime", ""},         {"Program Setting", "Measure TotalTime_Hour", "first"},
        {"Program Setting", "Measure TotalTime_Minute", ""},  {"Program Setting", "Measure Time_Minute", ""},
        {"Program Setting", "Long", longValue.left(1023)},    {"Missing", "Measure Number", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " / " + c.key);
        EXPECT_EQ(ReadProfileEntry(c.section, c.key, path), c.value);
    }
}

TEST(ReadProfileEntry, MissingOrUnreadableFile)
{
    TestEnvironment env;
    // An optional equals a QString only when it holds one, so this tells a missing file, read as
    // empty, from a failed read, which is nullopt. ReadProfileEntry turns the failed read into an
    // empty string.
    EXPECT_EQ(TryReadProfileEntry("Program Setting", "Measure Number", env.path("none.ini")), QString());
    ASSERT_TRUE(QDir(env.dir.path()).mkdir("folder.ini"));
    EXPECT_EQ(TryReadProfileEntry("Program Setting", "Measure Number", env.path("folder.ini")), std::nullopt);
    EXPECT_EQ(ReadProfileEntry("Program Setting", "Measure Number", env.path("folder.ini")), QString());
}

}  // namespace
