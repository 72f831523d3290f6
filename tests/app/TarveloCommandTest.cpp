// The tarvelo command as a batch job and a user start it: a render in a lean process, anything else
// handed to the program with the windows.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

QString BuiltProgram(const QString& name)
{
    return QDir(qEnvironmentVariable("TARVELO_BUILD_DIR")).filePath(name);
}

// A batch job starts the command for every chart: what it loads is what each start costs.
TEST(TarveloCommand, LoadsNoInstrumentNetworkOrBrokerLibrary)
{
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"), {QStringLiteral("--dynamic"), BuiltProgram(QStringLiteral("tarvelo"))});
    ASSERT_TRUE(readelf.waitForFinished(30000));
    ASSERT_EQ(readelf.exitCode(), 0) << readelf.readAllStandardError().toStdString();
    const QByteArray needed = readelf.readAllStandardOutput();
    ASSERT_TRUE(needed.contains("[libQt6Widgets.so.6]")) << needed.toStdString();
    for (const char* library : {"libQt6SerialPort", "libQt6Network", "libmosquitto", "libQCoro"})
        EXPECT_FALSE(needed.contains(library)) << library << " in\n" << needed.toStdString();
}

TEST(TarveloCommand, NamesTheProgramWithTheWindowsWhenItIsMissing)
{
    QTemporaryDir folder;
    const QString command = folder.filePath(QStringLiteral("tarvelo"));
    ASSERT_TRUE(QFile::copy(BuiltProgram(QStringLiteral("tarvelo")), command));
    QProcess started;
    started.start(command, {});
    ASSERT_TRUE(started.waitForFinished(30000));
    EXPECT_EQ(started.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(started.exitCode(), 127);
    const QString err = QString::fromLocal8Bit(started.readAllStandardError());
    EXPECT_TRUE(err.contains(folder.filePath(QStringLiteral("tarvelo-desktop")))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("no such program"))) << err.toStdString();
}

}  // namespace
