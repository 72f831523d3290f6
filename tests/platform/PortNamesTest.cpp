/*
 * Checks how a Windows-style port name becomes a number and then a device path. An override for
 * the port's number comes first and is followed through links to the real file; on Linux, ports
 * without one map to the built-in serial devices.
 */
#include "platform/PortNames.h"
#include "support/InstrumentPort.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace tarvelo;

// All digits count, so COM10 is 10 and not 1. Names without a number, or with one below 1, give no
// value.
TEST(PortNumber, IsTheWholeNumberFromTheFourthCharacterOn)
{
    const struct {
        const char* name;
        std::optional<int> number;
    } cases[] = {{"COM1", 1},
                 {"COM9", 9},
                 {"COM10", 10},
                 {"COM11", 11},
                 {"COM12", 12},
                 {"COM13", 13},
                 {"COM14", 14},
                 {"COM15", 15},
                 {"COM", std::nullopt},
                 {"", std::nullopt},
                 {"COMx", std::nullopt},
                 {"COM0", std::nullopt},
                 {"COM-3", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PortNumber(QString::fromLatin1(c.name)), c.number);
    }
}

TEST(ResolvePortDevice, TheVariableOfThePortWinsAndAliasesMeetInOneCanonicalPath)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("device"));
    // Creates the file, since canonicalFilePath() returns an empty string for one that does not
    // exist.
    QFile(target).open(QIODevice::WriteOnly);
    const QString alias = dir.filePath(QStringLiteral("alias"));
    ASSERT_TRUE(QFile::link(target, alias));
    const QString canonical = QFileInfo(target).canonicalFilePath();

    test::PortOverride com3(3, alias);
    EXPECT_EQ(ResolvePortDevice(QStringLiteral("COM3")), canonical);
    EXPECT_EQ(ResolvePortDevice(QStringLiteral("\\\\.\\COM3")), canonical);
    EXPECT_EQ(ResolvePortDevice(QStringLiteral("com3")), canonical);

    // A path that leads nowhere has no canonical form and is returned as given.
    test::PortOverride com4(4, dir.filePath(QStringLiteral("missing")));
    EXPECT_EQ(ResolvePortDevice(QStringLiteral("COM4")), dir.filePath(QStringLiteral("missing")));
}

#ifdef Q_OS_LINUX
TEST(ResolvePortDevice, TheFirstFourPortsAreTheBuiltInOnes)
{
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        // Port names count from 1 and the devices from 0, so COM1 is ttyS0.
        EXPECT_EQ(ResolvePortDevice(QStringLiteral("COM%1").arg(n)), QStringLiteral("/dev/ttyS%1").arg(n - 1));
    }
    EXPECT_TRUE(ResolvePortDevice(QStringLiteral("COM")).isEmpty());
}
#endif
