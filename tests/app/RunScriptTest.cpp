#include "files/SettingsFile.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace tarvelo {
namespace {

// The settings file that make run writes must be one the program reads as it writes it itself:
// read back and written again, it comes out byte for byte the same.
TEST(RunScriptTest, WritesTheSettingsFileInTheProgramsOwnLayout)
{
    test::TestEnvironment env;
    QProcess script;
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    variables.insert(QStringLiteral("TARVELO_RUN_DIR"), env.dir.path());
    variables.insert(QStringLiteral("TARVELO_RUN_PREPARE_ONLY"), QStringLiteral("1"));
    script.setProcessEnvironment(variables);
    script.start(QStringLiteral("bash"), {QStringLiteral(TARVELO_SOURCE_DIR "/scripts/run-with-simulator.sh")});
    ASSERT_TRUE(script.waitForFinished(20000));
    ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();

    const QByteArray written = test::ReadAll(env.path(QStringLiteral("Tarvelo.ini")));
    ASSERT_FALSE(written.isEmpty());
    LoadSettings(env.state, env.platform);
    EXPECT_EQ(env.state.ProgMode, kTrue);
    EXPECT_EQ(env.state.RsPort, QStringLiteral("COM1"));
    EXPECT_EQ(env.state.MeasureNumber, 600);
    EXPECT_EQ(env.state.MeasureTime_Minute, 1);
    EXPECT_EQ(env.state.TWA_Alarm, 0.05);
    EXPECT_EQ(env.state.STEL_Alarm, 0.08);
    EXPECT_EQ(env.state.C_Alarm, 0.15);
    ASSERT_TRUE(SaveSettings(env.state));
    EXPECT_EQ(test::ReadAll(env.path(QStringLiteral("Tarvelo.ini"))), written);
    EXPECT_EQ(test::ReadAll(env.path(QStringLiteral("Language.dat"))), QByteArray("Language = 1\r\n"));
}

}  // namespace
}  // namespace tarvelo
