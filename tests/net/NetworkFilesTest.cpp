/*
 * Covers what a station keeps on disk for its network link, and the names it builds topics from.
 * Settings and passwords are written, read back and compared in a temporary directory made for
 * each test. Values that do not read fall back to defaults, whereas a password file with the wrong
 * permissions is refused outright. Station names and topic prefixes are checked against the rules
 * of MQTT topics and their length limits, and one test starts a client with a last will that
 * cannot be used.
 */
#include "net/MqttClient.h"
#include "net/NetworkSettings.h"
#include "net/PasswordFile.h"
#include "net/Topics.h"
#include "support/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tarvelo {
namespace {

using test::TestEnvironment;

TEST(NetworkSettingsFile, WrittenSettingsReadBackAndAMissingFileGivesTheDefaults)
{
    TestEnvironment env;
    const QString path = NetworkSettingsPath(env.dir.path());
    // A file that does not exist is the normal first start, not an error.
    EXPECT_EQ(ReadNetworkSettings(path), NetworkSettings());
    NetworkSettings settings;
    settings.publish = true;
    settings.host = QStringLiteral("broker.plant.example");
    settings.port = 8883;
    settings.tls = true;
    settings.caFile = QStringLiteral("/etc/ssl/plant-ca.crt");
    settings.userName = QStringLiteral("hall 3");
    settings.station = QStringLiteral("hall3-east");
    settings.topicPrefix = QStringLiteral("plant/dust");
    ASSERT_TRUE(WriteNetworkSettings(path, settings));
    EXPECT_EQ(ReadNetworkSettings(path), settings);
}

TEST(NetworkSettingsFile, LinesThatDoNotReadKeepTheirDefaults)
{
    TestEnvironment env;
    const QString path = NetworkSettingsPath(env.dir.path());
    // Each line fails in its own way: a word that is not accepted for the switch, a port above
    // 65535, a station with a slash, a prefix with a wildcard, an empty host and a line without an
    // equals sign. None of them may spoil the rest or be taken over in part.
    test::WriteAll(path, "[Network]\nPublish=yes\nPort=70000\nStation=a/b\nTopicPrefix=x/+/y\nHost=\ngarbage\n");
    EXPECT_EQ(ReadNetworkSettings(path), NetworkSettings());
}

TEST(NetworkSettingsFile, DefaultStationNameIsTheHostAndThePort)
{
    EXPECT_EQ(DefaultStationName(QStringLiteral("lab-pc"), QStringLiteral("COM1")), QStringLiteral("lab-pc-COM1"));
    // The slash and the hash have meaning in MQTT topics, so each becomes an underscore. The
    // default name can then be used as a station name as it stands.
    EXPECT_EQ(DefaultStationName(QStringLiteral("a/b#c"), QStringLiteral("COM2")), QStringLiteral("a_b_c-COM2"));
}

// The same text is put to both checks, since the rules differ in one point: a prefix may span
// several levels and a station is a single one.
struct TopicCase {
    const char* text;
    bool station;
    bool prefix;
};

class TopicNames : public ::testing::TestWithParam<TopicCase> {};

TEST_P(TopicNames, OnlyWholeLevelsWithoutWildcardsPass)
{
    const QString text = QString::fromUtf8(GetParam().text);
    EXPECT_EQ(IsValidStationName(text), GetParam().station);
    EXPECT_EQ(IsValidTopicPrefix(text), GetParam().prefix);
}

// Only "plant/dust" tells the two checks apart. Empty levels, as in "a//b" and "/a", fail even for
// a prefix, while quotes, braces and spaces are allowed.
INSTANTIATE_TEST_SUITE_P(Cases, TopicNames,
                         ::testing::Values(TopicCase{"lab-pc-COM1", true, true}, TopicCase{"plant/dust", false, true},
                                           TopicCase{"", false, false}, TopicCase{"a+b", false, false},
                                           TopicCase{"a#", false, false}, TopicCase{"a//b", false, false},
                                           TopicCase{"/a", false, false}, TopicCase{"a\nb", false, false},
                                           TopicCase{"\"quoted\" {x}", true, true}));

TEST(TopicNames, NamesAndPrefixesHaveALengthLimitAndADefaultNameIsCutToIt)
{
    const QString longest(kMaxStationNameChars, QLatin1Char('s'));
    EXPECT_TRUE(IsValidStationName(longest));
    EXPECT_FALSE(IsValidStationName(longest + QLatin1Char('s')));
    // The sums take the longest station name as 64 characters. With the slash that makes 65, and
    // the rest fills the prefix exactly to its limit here and one character past it in the next
    // line.
    EXPECT_TRUE(IsValidTopicPrefix(longest + QLatin1Char('/') + longest.left(kMaxTopicPrefixChars - 65)));
    EXPECT_FALSE(IsValidTopicPrefix(longest + QLatin1Char('/') + longest.left(kMaxTopicPrefixChars - 64)));
    // MQTT gives a topic's length two bytes, so a name of 70000 characters cannot be sent.
    EXPECT_TRUE(TopicNamesTooLong(QString(70000, QLatin1Char('x')), QStringLiteral("tarvelo")));
    EXPECT_EQ(DefaultStationName(QString(300, QLatin1Char('h')), QStringLiteral("COM1")).size(), kMaxStationNameChars);
}

// libmosquitto refuses a last will on a wildcard topic: the client says so at once and makes no attempt.
TEST(MqttClient, SettingsTheLibraryRefusesAreToldInsteadOfConnectingForEver)
{
    MqttOptions options;
    options.broker.host = QStringLiteral("127.0.0.1");
    options.clientId = QStringLiteral("refused");
    options.will = Publication{"tarvelo/+/status", "offline", 1, true};
    // Starts empty, so the check at the end also fails if the handler was never called. Nothing
    // runs an event loop in between, which means that start itself has to report the problem
    // before it returns.
    std::optional<LinkProblem> told;
    MqttHandlers handlers;
    handlers.linkChanged = [&](LinkState, LinkProblem problem) { told = problem; };
    MqttClient client(options, handlers);
    client.start();
    EXPECT_EQ(told, LinkProblem::SetupFailed);
}

struct ModeCase {
    mode_t mode;
    PasswordRead::Status status;
};

class PasswordFileMode : public ::testing::TestWithParam<ModeCase> {};

TEST_P(PasswordFileMode, AFileOthersCanReachIsRefused)
{
    TestEnvironment env;
    const QString path = PasswordFilePath(env.dir.path());
    test::WriteAll(path, "s3cret\n");
    // The mode is set explicitly because that of a newly written file depends on the umask of
    // whoever runs the tests.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), GetParam().mode), 0);
    const PasswordRead read = ReadPasswordFile(path);
    EXPECT_EQ(read.status, GetParam().status);
    // A refused file must not hand out its password along with the status. The line break at the
    // end of the file is not part of the password.
    EXPECT_EQ(read.password, read.status == PasswordRead::Status::Ok ? QStringLiteral("s3cret") : QString());
}

// Any right for the group or for others is enough to refuse the file, even writing without reading
// as in 0620. The owner's own rights may be fewer than 0600, so a read-only 0400 passes.
INSTANTIATE_TEST_SUITE_P(
    Modes, PasswordFileMode,
    ::testing::Values(ModeCase{0600, PasswordRead::Status::Ok}, ModeCase{0400, PasswordRead::Status::Ok},
                      ModeCase{0640, PasswordRead::Status::TooOpen}, ModeCase{0604, PasswordRead::Status::TooOpen},
                      ModeCase{0620, PasswordRead::Status::TooOpen}, ModeCase{0644, PasswordRead::Status::TooOpen}));

TEST(PasswordFile, IsWrittenForTheOwnerAloneAndAnEmptyPasswordRemovesIt)
{
    TestEnvironment env;
    const QString path = PasswordFilePath(env.dir.path());
    // Even over a file that others could read, the new one is the owner's alone.
    test::WriteAll(path, "old");
    ::chmod(QFile::encodeName(path).constData(), 0644);
    // The umlaut and the space check that the password survives the encoding and that nothing
    // inside it is trimmed.
    ASSERT_TRUE(WritePasswordFile(path, QStringLiteral("pä ss")));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    // The mask removes the bits for the file type, which stat returns in the same field.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadPasswordFile(path).password, QStringLiteral("pä ss"));
    // Clearing the password leaves no empty file behind, so reading afterwards reports a missing
    // file rather than an empty password.
    ASSERT_TRUE(WritePasswordFile(path, QString()));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(ReadPasswordFile(path).status, PasswordRead::Status::Missing);
}

}  // namespace
}  // namespace tarvelo
