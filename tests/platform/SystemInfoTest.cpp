/*
 * Tests how a system information tool is chosen and started, without touching the real system. A
 * fake supplies the launcher's two functions, one to look a name up and one to start a program,
 * and records each call. The tests then compare the result with what was looked up and started.
 */
#include "platform/SystemInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace tarvelo;

namespace {

// Answers the lookups with a rule of the test and records what was looked up and started.
struct FakeSystem {
    // By default no tool is found, which makes the launcher go through its whole list.
    std::function<QString(const QString& name)> installedPath = [](const QString&) { return QString(); };
    bool startSucceeds = true;
    QStringList lookedUp;
    QList<std::pair<QString, QStringList>> started;

    // Both functions hold a pointer to this object, so it must outlive the launcher made from it.
    SystemInfoLauncher launcher()
    {
        return {[this](const QString& name) {
                    lookedUp << name;
                    return installedPath(name);
                },
                [this](const QString& program, const QStringList& arguments) {
                    started.append({program, arguments});
                    return startSucceeds;
                }};
    }
};

// The names of the list, in the order the launcher asks for them.
QStringList ToolNames()
{
    FakeSystem system;
    LaunchSystemInfo(system.launcher());
    return system.lookedUp;
}

}  // namespace

TEST(SystemInfo, StartsNothingWhenNoToolIsInstalled)
{
    FakeSystem system;
    EXPECT_EQ(LaunchSystemInfo(system.launcher()), SystemInfoResult::NotInstalled);
    EXPECT_TRUE(system.started.isEmpty());
    EXPECT_FALSE(system.lookedUp.isEmpty());
}

TEST(SystemInfo, StartsTheFirstInstalledToolByItsAbsolutePathWithFixedArguments)
{
    const QStringList names = ToolNames();
    // The first name shows that the search stops at once, the last that it passes over tools that
    // are not installed.
    for (const QString& installedName : {names.first(), names.last()}) {
        SCOPED_TRACE(installedName.toStdString());
        FakeSystem system;
        system.installedPath = [&](const QString& name) {
            return name == installedName ? QStringLiteral("/opt/tools/") + name : QString();
        };
        EXPECT_EQ(LaunchSystemInfo(system.launcher()), SystemInfoResult::Started);
        ASSERT_EQ(system.started.size(), 1);
        EXPECT_EQ(system.started[0].first, "/opt/tools/" + installedName);
        EXPECT_TRUE(system.started[0].second.isEmpty());
        EXPECT_EQ(system.lookedUp.last(), installedName);  // nothing more is looked for once one starts
    }
}

TEST(SystemInfo, NeverStartsARelativePath)
{
    FakeSystem system;
    system.installedPath = [](const QString& name) { return QStringLiteral("bin/") + name; };
    // A path that is not absolute is treated as if the tool were missing.
    EXPECT_EQ(LaunchSystemInfo(system.launcher()), SystemInfoResult::NotInstalled);
    EXPECT_TRUE(system.started.isEmpty());
}

TEST(SystemInfo, ReportsAToolThatDoesNotStart)
{
    FakeSystem system;
    system.installedPath = [](const QString& name) { return QStringLiteral("/opt/tools/") + name; };
    system.startSucceeds = false;
    EXPECT_EQ(LaunchSystemInfo(system.launcher()), SystemInfoResult::NotStarted);
    // One failed start ends the attempt, although the other names would have been found too.
    EXPECT_EQ(system.started.size(), 1);
}
