/*
 * Checks the parsing of the tarvelo-watch command line without starting the program or a broker.
 * ParseBrokerAddress() is tried alone on a table of addresses. ParseWatchCommand() is tried on
 * argument lists, each giving an action, an exit code and a text, and finally on a real password
 * file whose permissions decide between failure and a filled set of options.
 */
#include "net/WatchCommand.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tarvelo {
namespace {

// One address and what it must parse to. The port is not looked at when the address is refused, so
// those rows hold 0.
struct AddressCase {
    const char* text;
    const char* host;  // nullptr: refused
    quint16 port;
};

class BrokerAddresses : public testing::TestWithParam<AddressCase> {};

TEST_P(BrokerAddresses, HostNamesIPv4AndIPv6WithOrWithoutAPort)
{
    const AddressCase& c = GetParam();
    const std::optional<HostAndPort> parsed = ParseBrokerAddress(QString::fromLatin1(c.text));
    // A refused address must give no value at all; returning here keeps the null host away from
    // the comparisons below.
    if (!c.host) {
        EXPECT_FALSE(parsed) << c.text;
        return;
    }
    ASSERT_TRUE(parsed) << c.text;
    EXPECT_EQ(parsed->host, QLatin1String(c.host));
    EXPECT_EQ(parsed->port, c.port);
}

// Without a port 1883 is taken. A bare "::1" is a host although it has colons, while a port after
// an IPv6 address needs the brackets. 0 and 65536 lie just outside the range of ports, and text
// after the closing bracket must start with a colon.
INSTANTIATE_TEST_SUITE_P(WatchCommand, BrokerAddresses,
                         testing::Values(AddressCase{"broker.site", "broker.site", 1883},
                                         AddressCase{"10.0.0.5:8883", "10.0.0.5", 8883},
                                         AddressCase{"[::1]:1883", "::1", 1883},
                                         AddressCase{"[fe80::1]", "fe80::1", 1883}, AddressCase{"::1", "::1", 1883},
                                         AddressCase{"host:0", nullptr, 0}, AddressCase{"host:65536", nullptr, 0},
                                         AddressCase{"host:x", nullptr, 0}, AddressCase{"[::1]x", nullptr, 0},
                                         AddressCase{"[]:1883", nullptr, 0}, AddressCase{":1883", nullptr, 0},
                                         AddressCase{"", nullptr, 0}));

// An expected result, where says is a part of the text and not the whole of it. The empty string
// of the last row is contained in any text, so that row checks the action and exit code alone.
struct CommandCase {
    QStringList arguments;
    WatchCommand::Action action;
    int exitCode;
    const char* says;
};

class WatchCommands : public testing::TestWithParam<CommandCase> {};

TEST_P(WatchCommands, HelpAndVersionPrintAndUsageFaultsEndWithTwo)
{
    const CommandCase& c = GetParam();
    const WatchCommand command = ParseWatchCommand(c.arguments);
    EXPECT_EQ(command.action, c.action) << c.arguments.join(' ').toStdString();
    EXPECT_EQ(command.exitCode, c.exitCode);
    EXPECT_TRUE(command.text.contains(QLatin1String(c.says))) << command.text.toStdString();
}

// Help and version end with 0, faults with 2. The file "f" is not created here: the missing user
// name is what has to be reported.
INSTANTIATE_TEST_SUITE_P(
    WatchCommand, WatchCommands,
    testing::Values(CommandCase{{"--version"}, WatchCommand::Action::Print, 0, "tarvelo-watch "},
                    CommandCase{{"--help"}, WatchCommand::Action::Print, 0, "--password-file"},
                    CommandCase{{"--broker", "h", "--colour"}, WatchCommand::Action::Fail, 2, "Usage:"},
                    CommandCase{{"--broker", "h", "stray"}, WatchCommand::Action::Fail, 2, "unexpected argument"},
                    CommandCase{{}, WatchCommand::Action::Fail, 2, "--broker HOST[:PORT] is needed"},
                    CommandCase{{"--broker", "h:99999"}, WatchCommand::Action::Fail, 2, "from 1 to 65535"},
                    CommandCase{
                        {"--broker", "h", "--password-file", "f"}, WatchCommand::Action::Fail, 2, "needs --username"},
                    CommandCase{{"--broker", "[::1]:1884", "--json"}, WatchCommand::Action::Watch, 0, ""}));

TEST(WatchCommand, TheLoginComesFromAPasswordFileThatOnlyItsOwnerMayRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("watch.password"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The line end is written on purpose; the password expected at the end of the test does not
    // have it.
    file.write("s3cret\n");
    file.close();
    const QStringList arguments{"--broker",   "broker.site:8883", "--cafile",        "/etc/site-ca.pem",
                                "--username", "watcher",          "--password-file", path};

    // Read permission for others is enough for a refusal. The arguments stay the same in both
    // halves, so the permissions alone make the difference.
    ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    const WatchCommand open = ParseWatchCommand(arguments);
    EXPECT_EQ(open.action, WatchCommand::Action::Fail);
    EXPECT_EQ(open.exitCode, 2);
    EXPECT_TRUE(open.text.contains(QStringLiteral("chmod 600"))) << open.text.toStdString();
    // The message is printed for the user, so the content of the file must not appear in it.
    EXPECT_FALSE(open.text.contains(QStringLiteral("s3cret")));

    // setPermissions() replaces the whole set, so the right of others is gone and the mode is 600.
    ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const WatchCommand command = ParseWatchCommand(arguments);
    ASSERT_EQ(command.action, WatchCommand::Action::Watch) << command.text.toStdString();
    const BrokerAddress& broker = command.options.mqtt.broker;
    EXPECT_EQ(broker.host, QStringLiteral("broker.site"));
    EXPECT_EQ(broker.port, 8883);
    // No --tls was passed; --cafile alone has to switch it on.
    EXPECT_TRUE(broker.tls) << "a certificate file means TLS";
    EXPECT_EQ(broker.caFile, QStringLiteral("/etc/site-ca.pem"));
    EXPECT_EQ(broker.userName, QStringLiteral("watcher"));
    EXPECT_EQ(broker.password, QStringLiteral("s3cret"));
}

}  // namespace
}  // namespace tarvelo
