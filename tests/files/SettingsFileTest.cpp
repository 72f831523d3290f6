/*
 * Saves and loads the whole settings file, Tarvelo.ini, and checks the defaults that step in when
 * it is missing or damaged. One test pins the written bytes; the others can then compare states
 * through persisted(), which saves a copy and returns the text. SaveSettings and LoadSettings find
 * the file through the state's AppPath, so a second state must be given the same path before it
 * loads. The damaged files form a table in which each case names its starting state and the
 * members that differ from it.
 */
#include "files/DefaultData.h"
#include "files/SettingsFile.h"

#include "support/QtPrinters.h"
#include "UnwritableFolder.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>
#include <variant>

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

using S = ApplicationState;

// The file written for the default settings with the Windows data folder, line by line.
const QByteArray kDefaultFile =
    "[Tarvelo Software Version]\r\n"
    "Tarvelo_Ver.2020\r\n"
    "\r\n"
    "[Computer Setting]\r\n"
    "ProgMode= True\r\n"
    "DefaultFolder=C:\\\r\n"
    "\r\n"
    "[Com Port]\r\n"
    "RsPort_CH1=COM1\r\n"
    "RsSpeed_CH1=38400\r\n"
    "RsDataBit_CH1=8\r\n"
    "RsParity_CH1=N\r\n"
    "RsStopBit_CH1=1\r\n"
    "RsFlow_CH1= 3\r\n"
    " \r\n"
    "[Tarvelo Setting]\r\n"
    "DustMeasureNumber= 100\r\n"
    "DustMeasureTime_Hour= 0\r\n"
    "DustMeasureTime_Minute= 1\r\n"
    "DustMeasureTime_Second= 0\r\n"
    "DustMeasureStartDate=2025/05/17\r\n"
    "DustMeasureStartTime=00:00:00\r\n"
    "DustMeasureTotalTime_Hour= 0\r\n"
    "DustMeasureTotalTime_Minute= 100\r\n"
    "DustMeasureTotalTime_Second= 0\r\n"
    "TarveloKFactor= .0013\r\n"
    " \r\n"
    "[Measure]\r\n"
    "MeasureNumber= 100\r\n"
    "MeasureTime_Hour= 0\r\n"
    "MeasureTime_Minute= 1\r\n"
    "TotalMeasureTime_Hour= 1\r\n"
    "TotalMeasureTime_Minute= 40\r\n"
    "TotalMeasureTime_Second= 0\r\n"
    "BarGraphViewFlg= 0\r\n"
    " \r\n"
    "[Alarm]\r\n"
    "TWA_Alarm= 10\r\n"
    "STEL_Alarm= 10\r\n"
    "C_Alarm= 10\r\n"
    " \r\n"
    "[Graph Setting]\r\n"
    "RelativeCFlg= False\r\n"
    "RelativeIntegratedFlg= False\r\n"
    "MassCFlg= True\r\n"
    "MassIntegratedFlg= True\r\n"
    "MassTWAFlg= True\r\n"
    "MassSTELFlg= True\r\n"
    "AlarmCFlg= True\r\n"
    "AlarmTWAFlg= True\r\n"
    "AlarmSTELFlg= True\r\n";

// Loading takes the first line as the header and skips the line behind it, so keys placed after
// these two lines are read. The damaged files start with this text unless the header itself is
// what they test.
const QByteArray kHeader = "[Tarvelo Software Version]\r\nTarvelo_Ver.2020\r\n";

// Every persisted variable of a state, as the settings file shows them: two states hold the same
// settings exactly when these texts are equal, and a difference reads as the line that differs.
QString persisted(const ApplicationState& state)
{
    // A folder of its own keeps this save away from the settings file of the state under test.
    QTemporaryDir dir;
    // Copied because AppPath has to change. The path is not written to the file, so the change
    // does not show in the text.
    ApplicationState copy = state;
    copy.AppPath = dir.path();
    // ASSERT_TRUE would not compile here, as it returns without a value and this function returns
    // a QString.
    EXPECT_TRUE(SaveSettings(copy));
    return QString::fromLocal8Bit(ReadAll(SettingsPath(copy)));
}

TEST(SettingsFile, DefaultSettingsAreWrittenLineForLine)
{
    TestEnvironment env;
    SetAllDefaults(env.state, env.platform);
    // The default folder depends on the system and its user, so it is set to the one in the
    // expected text.
    env.state.DefaultFolder = QStringLiteral("C:\\");
    ASSERT_TRUE(SaveSettings(env.state));
    // The separator lines count too: after the first two sections they are empty, after the later
    // ones they hold a single blank, and none follows the last section.
    EXPECT_EQ(ReadAll(env.path("Tarvelo.ini")), kDefaultFile);
}

TEST(SettingsFile, AMissingFileGivesTheDefaultsAndCreatesNoFile)
{
    TestEnvironment env;
    // The defaults do not touch this member. A value of 25 set beforehand must therefore outlive
    // the load, although no file is found.
    env.state.TotalMeasureTime_Second = 25;
    LoadSettings(env.state, env.platform);

    EXPECT_EQ(env.state.DustMeasureStartDate, "2025/05/17");
    EXPECT_DOUBLE_EQ(env.state.TarveloKFactor, 0.0013);
    EXPECT_EQ(env.state.TotalMeasureTime_Second, 25);
    EXPECT_FALSE(QFile::exists(env.path("Tarvelo.ini")));
    ApplicationState defaults;
    SetAllDefaults(defaults, env.platform);
    // Without this the two texts would differ in the line of the total seconds, 25 against 0.
    defaults.TotalMeasureTime_Second = 25;
    EXPECT_EQ(persisted(env.state), persisted(defaults));
}

// Where the file dialogs start on a first start: a drive root means nothing outside Windows.
TEST(DefaultData, DataFolderIsTheDocumentsFolderOrElseHome)
{
    TestEnvironment env;
#ifdef Q_OS_WIN
    SetDefaultComputerSetting(env.state, env.platform);
    EXPECT_EQ(env.state.DefaultFolder, "C:\\");
#else
    // Both variables belong to the whole process and are put back below, so that later tests see
    // the real home folder.
    const QByteArray savedHome = qgetenv("HOME");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(env.dir.path()));
    // On Linux, Qt looks in the configuration folder for a user's own choice of documents folder.
    // With the variable unset that folder lies under the new HOME, where no such choice exists.
    qunsetenv("XDG_CONFIG_HOME");

    SetDefaultComputerSetting(env.state, env.platform);
    // Taken while Documents does not exist yet, so the home folder itself is expected; the second
    // call comes after the folder was made.
    const QString withoutDocuments = env.state.DefaultFolder;
    ASSERT_TRUE(QDir(env.dir.path()).mkdir(QStringLiteral("Documents")));
    SetDefaultComputerSetting(env.state, env.platform);
    const QString withDocuments = env.state.DefaultFolder;

    qputenv("HOME", savedHome);
    // A null array means the variable was not set, which differs from set but empty, so it is
    // removed again instead of being given an empty value.
    if (savedConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", savedConfig);
    EXPECT_EQ(withoutDocuments, env.dir.path());
    EXPECT_EQ(withDocuments, env.path("Documents"));
#endif
    EXPECT_EQ(env.state.ProgMode, kTrue);
}

// Pairs a pointer to a state member with a value for it. Both variants must hold the same type,
// since std::get throws on a mismatch; 16-bit values are therefore written as qint16(...) and
// doubles with a decimal point.
struct Field {
    const char* name;
    std::variant<QString S::*, double S::*, qint16 S::*, Flag S::*> member;
    std::variant<QString, double, qint16, Flag> value;
};

// A value for every persisted variable, none of them its default or zero.
const Field kFields[] = {
    {"ProgMode", &S::ProgMode, kFalse},
    {"DefaultFolder", &S::DefaultFolder, QStringLiteral("C:\\Daten Müller\\測定 2025 ")},
    {"RsPort", &S::RsPort, QStringLiteral("COM15")},
    {"RsSpeed", &S::RsSpeed, QStringLiteral("38400")},
    {"RsDataBit", &S::RsDataBit, QStringLiteral("7")},
    {"RsParity", &S::RsParity, QStringLiteral("e")},
    {"RsStopBit", &S::RsStopBit, QStringLiteral("1.5")},
    {"RsFlow", &S::RsFlow, qint16(3)},
    {"DustMeasureNumber", &S::DustMeasureNumber, 2999.0},
    {"DustMeasureTime_Hour", &S::DustMeasureTime_Hour, 23.0},
    {"DustMeasureTime_Minute", &S::DustMeasureTime_Minute, 59.0},
    {"DustMeasureTime_Second", &S::DustMeasureTime_Second, 58.0},
    {"DustMeasureStartDate", &S::DustMeasureStartDate, QStringLiteral("2031/12/31")},
    {"DustMeasureStartTime", &S::DustMeasureStartTime, QStringLiteral("23:59:00")},
    {"DustMeasureTotalTime_Hour", &S::DustMeasureTotalTime_Hour, 48.0},
    {"DustMeasureTotalTime_Minute", &S::DustMeasureTotalTime_Minute, 2999.0},
    {"DustMeasureTotalTime_Second", &S::DustMeasureTotalTime_Second, 1.0},
    {"TarveloKFactor", &S::TarveloKFactor, 0.0123456789012345},
    {"MeasureNumber", &S::MeasureNumber, 65500.0},
    {"MeasureTime_Hour", &S::MeasureTime_Hour, qint16(-32768)},
    {"MeasureTime_Minute", &S::MeasureTime_Minute, qint16(900)},
    {"TotalMeasureTime_Hour", &S::TotalMeasureTime_Hour, 16372.0},
    {"TotalMeasureTime_Minute", &S::TotalMeasureTime_Minute, 59.5},
    {"TotalMeasureTime_Second", &S::TotalMeasureTime_Second, -1.25},
    {"BarGraphViewFlg", &S::BarGraphViewFlg, qint16(1)},
    {"TWA_Alarm", &S::TWA_Alarm, 0.001},
    {"STEL_Alarm", &S::STEL_Alarm, 1e-12},
    {"C_Alarm", &S::C_Alarm, 123456789012345.0},
    {"RelativeCFlg", &S::RelativeCFlg, kTrue},
    {"RelativeIntegratedFlg", &S::RelativeIntegratedFlg, kTrue},
    {"MassCFlg", &S::MassCFlg, kFalse},
    {"MassIntegratedFlg", &S::MassIntegratedFlg, kFalse},
    {"MassTWAFlg", &S::MassTWAFlg, kTrue},
    {"MassSTELFlg", &S::MassSTELFlg, kFalse},
    {"AlarmCFlg", &S::AlarmCFlg, kTrue},
    {"AlarmTWAFlg", &S::AlarmTWAFlg, kFalse},
    {"AlarmSTELFlg", &S::AlarmSTELFlg, kTrue},
};

// Uses values that come back exactly: the long numbers have 15 significant digits, and the folder
// name has a trailing blank and letters outside ASCII. RsSpeed and RsFlow have to be 38400 and 3,
// because loading replaces other numbers by these.
TEST(SettingsFile, EveryVariableSurvivesSaveAndLoad)
{
    TestEnvironment env;
    SetAllDefaults(env.state, env.platform);
    for (const Field& field : kFields) {
        std::visit(
            [&](auto member) {
                // The expression env.state.*member is an lvalue, so decltype yields a reference.
                // With the reference removed it names the member's type, which selects the
                // matching alternative of the value.
                env.state.*member = std::get<std::remove_reference_t<decltype(env.state.*member)>>(field.value);
            },
            field.member);
    }
    ASSERT_TRUE(SaveSettings(env.state));

    ApplicationState loaded;
    // Tells LoadSettings where the file is; the other members stay as constructed, so matching
    // values must come from the file.
    loaded.AppPath = env.state.AppPath;
    LoadSettings(loaded, env.platform);
    for (const Field& field : kFields) {
        SCOPED_TRACE(field.name);
        std::visit([&](auto member) { EXPECT_EQ(loaded.*member, env.state.*member); }, field.member);
    }
}

struct DamagedCase {
    // Becomes the last part of the test's name, for which GoogleTest allows letters, digits and
    // underscores.
    const char* name;
    QByteArray file;
    // The settings the file should give, starting from an empty state; applyDefaults starts from the
    // defaults instead, as after a reading failure.
    bool applyDefaults;
    // Runs last and sets only what differs from the chosen starting state.
    std::function<void(ApplicationState&)> expected;
};

// GoogleTest finds this overload through the type's namespace and prints the name in place of the
// raw bytes of the structure.
void PrintTo(const DamagedCase& c, std::ostream* os)
{
    *os << c.name;
}

class DamagedSettingsFile : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedSettingsFile, LoadsWhatTheRulesGive)
{
    const DamagedCase& c = GetParam();
    TestEnvironment env;
    WriteAll(env.path("Tarvelo.ini"), c.file);
    LoadSettings(env.state, env.platform);

    ApplicationState expected;
    expected.AppPath = env.state.AppPath;
    // Must come before c.expected, otherwise the defaults would overwrite the case's own values.
    if (c.applyDefaults) SetAllDefaults(expected, env.platform);
    c.expected(expected);
    // Compares all settings, so a case also fails when a line sets something it should not.
    EXPECT_EQ(persisted(env.state), persisted(expected));
}

// For cases where the starting state is already the whole expectation.
const auto nothingElse = [](ApplicationState&) {};

// A value that cannot be used for the speed or a 16-bit member discards the whole file: with "
// 40000" for MeasureTime_Hour, above 32767, even C_Alarm= 1 is dropped, and just the total seconds
// read earlier stay at 30, since the defaults leave them alone. Unusable text for a double merely
// gives 0. Fractions for 16-bit members round halves to the even neighbour, 2.5 to 2 and 3.5 to 4.
// A flag is true for exactly " True". Section names play no part, so a key counts wherever it
// stands, even after leading blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSettingsFile,
    ::testing::Values(
        DamagedCase{"SpeedIsPinnedTo38400", kHeader + "RsSpeed_CH1=9600\r\nRsPort_CH1=COM4\r\n", false,
                    [](S& s) { s.RsSpeed = "38400", s.RsPort = "COM4"; }},
        DamagedCase{"SpeedOf38400KeepsItsText", kHeader + "RsSpeed_CH1= 38400\r\n", false,
                    [](S& s) { s.RsSpeed = " 38400"; }},
        DamagedCase{"FlowIsPinnedToRtsCts", kHeader + "RsFlow_CH1= 1\r\n", false, [](S& s) { s.RsFlow = 3; }},
        DamagedCase{"EmptySpeedGivesTheDefaults", kHeader + "RsPort_CH1=COM4\r\nRsSpeed_CH1=\r\n", true, nothingElse},
        DamagedCase{"SpeedThatIsNoNumberGivesTheDefaults", kHeader + "RsSpeed_CH1=fast\r\n", true, nothingElse},
        DamagedCase{"SixteenBitOutOfRangeGivesTheDefaults",
                    kHeader + "TotalMeasureTime_Second= 30\r\nMeasureTime_Hour= 40000\r\nC_Alarm= 1\r\n", true,
                    [](S& s) { s.TotalMeasureTime_Second = 30; }},
        DamagedCase{"SixteenBitRoundsHalvesToEven", kHeader + "MeasureTime_Minute= 2.5\r\nMeasureTime_Hour= 3.5\r\n",
                    false, [](S& s) { s.MeasureTime_Minute = 2, s.MeasureTime_Hour = 4; }},
        DamagedCase{"SixteenBitLimitsAreInRange", kHeader + "MeasureTime_Minute= 32767\r\nMeasureTime_Hour=-32768\r\n",
                    false, [](S& s) { s.MeasureTime_Minute = 32767, s.MeasureTime_Hour = -32768; }},
        DamagedCase{"FlagsNeedTheBlankAndCapitalT",
                    kHeader + "MassCFlg=True\r\nMassTWAFlg= true\r\nAlarmCFlg= True \r\nRelativeCFlg= True\r\n", false,
                    [](S& s) { s.RelativeCFlg = kTrue; }},
        DamagedCase{"FirstLineIsDroppedWithoutTheHeader", "ProgMode= True\r\nC_Alarm= 2\r\n", false,
                    [](S& s) { s.C_Alarm = 2; }},
        DamagedCase{"LineAfterTheHeaderIsNotRead", "[Tarvelo Software Version]\r\nC_Alarm= 2\r\nTWA_Alarm= 1\r\n",
                    false, [](S& s) { s.TWA_Alarm = 1; }},
        DamagedCase{"HeaderWithoutVersionLineGivesTheDefaults", "[Tarvelo Software Version]\r\n", true, nothingElse},
        DamagedCase{"EmptyFileGivesTheDefaults", "", true, nothingElse},
        DamagedCase{"NumbersAreReadLeniently",
                    kHeader + "TWA_Alarm= .5\r\nSTEL_Alarm=abc\r\nC_Alarm= 2.5mg\r\nMeasureNumber= 1E-05\r\n", false,
                    [](S& s) { s.TWA_Alarm = 0.5, s.C_Alarm = 2.5, s.MeasureNumber = 1e-5; }},
        // An infinity would be saved as " inf" and come back as 0 at the next start.
        DamagedCase{"NumbersBeyondTheRangeOfADoubleReadAsNone", kHeader + "TWA_Alarm=1.5E700\r\nC_Alarm= 2\r\n", false,
                    [](S& s) { s.C_Alarm = 2; }},
        DamagedCase{"KeysStandAnywhereAndTheLaterOneWins",
                    kHeader + "[Alarm]\r\n   RsPort_CH1=COM2\r\nRsPort_CH1=COM3\r\n[Nowhere]\r\nRsParity_CH1=O\r\n",
                    false, [](S& s) { s.RsPort = "COM3", s.RsParity = "O"; }},
        DamagedCase{"KeysAreCaseSensitiveAndNeedTheirEquals",
                    kHeader + "rsport_ch1=COM2\r\nRsPort_CH1 =COM3\r\nRsPort_CH1\r\n", false, nothingElse},
        DamagedCase{"OtherChannelsSetNothing",
                    kHeader + "RsPort_CH2=COM9\r\nRsSpeed_CH3=x\r\nRsFlow_CH5= 99999\r\nRsParity_CH4=E\r\n", false,
                    nothingElse},
        DamagedCase{"ValuesKeepBlanksAndEquals", kHeader + "DefaultFolder= D:\\a=b \r\n", false,
                    [](S& s) { s.DefaultFolder = " D:\\a=b "; }},
        DamagedCase{"LineFeedsAloneEndLinesToo", "[Tarvelo Software Version]\nx\nC_Alarm= 2\nTWA_Alarm= 1\n", false,
                    [](S& s) { s.C_Alarm = 2, s.TWA_Alarm = 1; }}),
    [](const auto& info) { return std::string(info.param.name); });

// A save that cannot finish must leave the old settings whole, neither emptied nor half replaced.
TEST(SettingsFile, FailedSaveKeepsThePreviousFile)
{
    if (!UnwritableFolder::supported()) GTEST_SKIP() << "no way to make a folder unwritable here";
    TestEnvironment env;
    WriteAll(env.path("Tarvelo.ini"), kDefaultFile);
    SetAllDefaults(env.state, env.platform);
    // Differs from the 10 in the old file, so a save that went through would show in the bytes.
    env.state.C_Alarm = 5;
    {
        // The block ends the lock on the folder before the file is read and the folder listed.
        UnwritableFolder readOnly(env.dir.path());
        EXPECT_FALSE(SaveSettings(env.state));
    }
    EXPECT_EQ(ReadAll(env.path("Tarvelo.ini")), kDefaultFile);
    // Nothing else may be listed, so a save that works through a second file has to remove it on
    // failure.
    EXPECT_EQ(QDir(env.dir.path()).entryList(QDir::Files), QStringList{"Tarvelo.ini"});
}

}  // namespace
