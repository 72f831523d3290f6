// tarvelo-watch as its own process against publishers that mean harm: what they send reaches its
// output only escaped, and neither its memory nor its output grows with what they send. And against
// brokers it must not trust or cannot reach: each is told once, however often it is tried again.
#include "support/BrokerProcess.h"
#include "support/ScriptedBroker.h"
#include "support/TestSubscriber.h"
#include "support/TlsFiles.h"

#include "net/MqttClient.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QRegularExpression>

#include <functional>

#include <gtest/gtest.h>

namespace tarvelo::test {
namespace {

// A publisher that anyone on the broker could be.
class Publisher {
public:
    // Connecting begins here, and connect() merely waits for it. The handlers capture this and
    // write atomics, so they may run on another thread than the test.
    explicit Publisher(quint16 port, const QString& userName = {}, const QString& password = {})
    {
        MqttOptions options;
        options.broker.host = QStringLiteral("127.0.0.1");
        options.broker.port = port;
        options.broker.userName = userName;
        options.broker.password = password;
        // The client id is fixed, and an MQTT broker drops the older of two clients with one id.
        // So a broker can serve one Publisher at a time.
        options.clientId = QStringLiteral("hostile");
        MqttHandlers handlers;
        handlers.connected = [this] { m_connected = true; };
        handlers.acknowledged = [this](int) { ++m_acknowledged; };
        m_client = std::make_unique<MqttClient>(options, handlers);
        m_client->start();
    }
    bool connect()
    {
        return WaitUntil([this] { return m_connected.load(); });
    }
    // QoS 1, so that every message is known to be with the broker before the test looks.
    // Retained when the watcher may not have subscribed yet.
    bool send(const QByteArray& topic, const QByteArray& payload, bool retain = false)
    {
        // True means that the client accepted the message for sending. Whether the broker has it
        // is known after allTaken().
        return m_client->publish({topic, payload, 1, retain}).has_value();
    }
    // The count covers all messages since construction, not those since the last call, so a test
    // has to add up everything it sent.
    bool allTaken(int count, int timeoutMs = 60000)
    {
        return WaitUntil([&] { return m_acknowledged.load() >= count; }, timeoutMs);
    }

private:
    std::atomic<bool> m_connected = false;
    std::atomic<int> m_acknowledged = 0;
    // Declared last and so destroyed first: its handlers write to the members above, which must
    // still exist while the client shuts down.
    std::unique_ptr<MqttClient> m_client;
};

// Runs tarvelo-watch as a child process and collects its two output streams. They are read inside
// waitUntil() alone, so out() and err() hold what had arrived by the last wait, and a test must
// wait before it looks at them.
class Watcher {
public:
    explicit Watcher(const QStringList& arguments)
    {
        // The path comes from the environment, so TARVELO_BUILD_DIR must name the folder that
        // holds the program. start() returns at once; started() tells whether it really runs.
        m_process.start(qEnvironmentVariable("TARVELO_BUILD_DIR") + QStringLiteral("/tarvelo-watch"), arguments);
    }
    Watcher(quint16 port, const QStringList& extra = {})
        : Watcher(QStringList{QStringLiteral("--broker"), QStringLiteral("127.0.0.1:%1").arg(port)} + extra)
    {
    }
    ~Watcher()
    {
        // Asks the process to end and waits for it, so that it does not outlive the test and try a
        // broker that is gone.
        m_process.terminate();
        m_process.waitForFinished();
    }
    bool started() { return m_process.waitForStarted(); }
    // Until what it wrote to its standard output and error meets the condition.
    bool waitUntil(const std::function<bool(const QByteArray& out, const QByteArray& err)>& condition,
                   int timeoutMs = 30000)
    {
        return WaitUntil(
            [&] {
                // New output is appended, so the condition sees everything since the start. A text
                // split over two reads is still found, and the tests can count how often a notice
                // came.
                m_out += m_process.readAllStandardOutput();
                m_err += m_process.readAllStandardError();
                return condition(m_out, m_err);
            },
            timeoutMs);
    }
    bool waitForOutput(const QByteArray& text, int timeoutMs = 30000)
    {
        return waitUntil([&](const QByteArray& out, const QByteArray&) { return out.contains(text); }, timeoutMs);
    }
    const QByteArray& out() const { return m_out; }
    const QByteArray& err() const { return m_err; }
    // The largest resident set the process has had, in KB.
    qint64 peakKb() const
    {
        // The kernel keeps this entry while the process exists, so the peak must be read before
        // the watcher ends.
        QFile status(QStringLiteral("/proc/%1/status").arg(m_process.processId()));
        if (!status.open(QIODevice::ReadOnly)) return -1;
        // VmHWM is the high-water mark of the resident set, so a short peak counts even if the
        // memory was given back since. A line "VmHWM:   5120 kB" gives 5120.
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("VmHWM:\\s+(\\d+) kB")).match(QString::fromLatin1(status.readAll()));
        return match.hasMatch() ? match.captured(1).toLongLong() : -1;
    }

private:
    QProcess m_process;
    QByteArray m_out;
    QByteArray m_err;
};

// No escape, no other control character but the line end, no C1 control, no direction change.
void ExpectNoTerminalControls(const QByteArray& output)
{
    // Checked after decoding, because a byte such as 0x9b is also a legitimate part of longer
    // UTF-8 characters.
    const QString text = QString::fromUtf8(output);
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // ASSERT stops at the first bad character, which keeps the report to one entry. It leaves
        // this function but not the test that called it.
        ASSERT_FALSE((u < 0x20 && u != '\n') || (u >= 0x7f && u <= 0x9f) || (u >= 0x202a && u <= 0x202e))
            << "U+" << std::hex << u << " in " << output.left(2000).constData();
    }
}

// The parameter holds the extra arguments, so the same messages are checked in the plain and in
// the JSON output.
class WatcherOutput : public testing::TestWithParam<QStringList> {};

TEST_P(WatcherOutput, EscapeSequencesFromPublishersAreShownEscaped)
{
    BrokerProcess broker;
    ASSERT_TRUE(broker.start()) << broker.failure().toStdString();
    Watcher watcher(broker.port(), GetParam());
    ASSERT_TRUE(watcher.started());
    Publisher publisher(broker.port());
    ASSERT_TRUE(publisher.connect());
    // The terminal's title, its clipboard (OSC 52), a cleared screen, a C1 control sequence introducer
    // (the client library sends no control character in a topic, but a direction change).
    ASSERT_TRUE(publisher.send("tarvelo/evil/status", "\x1b]0;PWNED\x07", true));
    // The bytes e2 80 ae are U+202E, here in the station's name, so names are covered as well as
    // payloads.
    ASSERT_TRUE(publisher.send("tarvelo/clip\xe2\x80\xae/status", "\x1b]52;c;cm0gLXJmIH4=\x07", true));
    // These escapes are JSON ones in raw literals: they travel as plain text and turn into control
    // characters when the watcher parses them, so a check of the raw payload would not catch them.
    ASSERT_TRUE(publisher.send("tarvelo/evil/sample",
                               R"({"measurement":"\u001b[31m","sample":1,"time":"2027-01-04T10:00:00\u009b2J",)"
                               R"("mg_m3":0.1,"alarms":["\u202eAWT","\u001b]0;x\u0007"]})",
                               true));
    // A harmless station whose name ends the wait; the checks then look at the output read up to
    // that point.
    ASSERT_TRUE(publisher.send("tarvelo/zz-done/status", "idle", true));
    ASSERT_TRUE(watcher.waitForOutput("zz-done")) << watcher.out().constData();
    ExpectNoTerminalControls(watcher.out());
    EXPECT_TRUE(watcher.out().contains(R"(\e]0;PWNED\x07)") || watcher.out().contains(R"(\\e]0;PWNED\\x07)") ||
                watcher.out().contains(R"(\u001b]0;PWNED\u0007)"))
        << watcher.out().constData();
}

INSTANTIATE_TEST_SUITE_P(Watcher, WatcherOutput, testing::Values(QStringList{}, QStringList{"--json"}));

#if defined(TARVELO_SANITIZED)
// AddressSanitizer keeps up to 256 MB of freed memory aside before it is used again.
constexpr qint64 kLargestPeakKb = (120 + 256) * 1024;
#else
// In KB like peakKb(): 120 * 1024 = 122880. Holding all 50 payloads of 10 MB would need some 500
// MB, which is above this limit and above the 376 MB of the sanitized build.
constexpr qint64 kLargestPeakKb = 120 * 1024;
#endif

TEST(Watcher, LargePayloadsAreLeftOutWithOneNoticeAndCostNoMemory)
{
    BrokerProcess broker;
    ASSERT_TRUE(broker.start()) << broker.failure().toStdString();
    Watcher watcher(broker.port());
    ASSERT_TRUE(watcher.started());
    Publisher publisher(broker.port());
    ASSERT_TRUE(publisher.connect());
    // Retained, so it arrives whenever the watcher subscribes. Once it is shown the subscription
    // stands, and the messages after it need not be retained.
    ASSERT_TRUE(publisher.send("tarvelo/zz-first/status", "idle", true));
    ASSERT_TRUE(watcher.waitForOutput("zz-first"));
    // Ten megabytes of escape characters, far above the 64 KB of the notice.
    const QByteArray large(10 * 1024 * 1024, '\x1b');
    constexpr int kStations = 50;
    for (int i = 0; i < kStations; ++i)
        ASSERT_TRUE(publisher.send("tarvelo/big-" + QByteArray::number(i) + "/status", large));
    ASSERT_TRUE(publisher.send("tarvelo/zz-done/status", "idle"));
    // The 50 large messages, zz-first and zz-done: 52 in all.
    ASSERT_TRUE(publisher.allTaken(kStations + 2));
    // Both streams are waited for, because they are separate pipes and nothing orders the notice
    // before or after the line.
    ASSERT_TRUE(watcher.waitUntil([](const QByteArray& out, const QByteArray& err) {
        return out.contains("zz-done") && err.contains("above 64 KB");
    }));
    EXPECT_FALSE(watcher.out().contains("big-"));
    // The size is bounded as well as the names, so no part of the 500 MB may have come through in
    // another form.
    EXPECT_LT(watcher.out().size(), 4096);
    EXPECT_EQ(watcher.err().count("above 64 KB"), 1) << watcher.err().constData();
    // One payload at a time in libmosquitto's hands, nothing kept: far below the 10 MB times 50.
    EXPECT_LT(watcher.peakKb(), kLargestPeakKb);
}

TEST(Watcher, StationsBeyondTheBoundAreLeftOutWithOneNotice)
{
    BrokerProcess broker;
    ASSERT_TRUE(broker.start()) << broker.failure().toStdString();
    Watcher watcher(broker.port());
    ASSERT_TRUE(watcher.started());
    Publisher publisher(broker.port());
    ASSERT_TRUE(publisher.connect());
    // Sent first and waited for, so this station is sure to be among the known ones when the bound
    // is reached. The loop below therefore starts at 1.
    ASSERT_TRUE(publisher.send("tarvelo/s00000/status", "idle", true));
    ASSERT_TRUE(watcher.waitForOutput("s00000"));
    constexpr int kStations = 10000;
    // Padding to five digits gives names from s00001 to s09999, none of which is the start of
    // another.
    for (int i = 1; i < kStations; ++i)
        ASSERT_TRUE(publisher.send("tarvelo/s" + QByteArray::number(i).rightJustified(5, '0') + "/status", "idle"));
    ASSERT_TRUE(publisher.allTaken(kStations));
    // A station it knows, after all of them, tells that it has read them. The broker drops messages
    // of a burst that a slow subscriber has not taken yet, so the news is sent again until it is seen.
    for (int round = 0; round < 10; ++round) {
        // At most ten rounds of three seconds each. A repeat of the same status must add no line,
        // or the exact count below would be exceeded.
        ASSERT_TRUE(publisher.send("tarvelo/s00000/status", "measuring"));
        if (watcher.waitForOutput("measuring", 3000)) break;
    }
    // The wait accepts 2001 lines or more; the exact number is checked afterwards, so that a
    // surplus shows up as a wrong count.
    EXPECT_TRUE(watcher.waitUntil([](const QByteArray& out, const QByteArray& err) {
        return out.contains("measuring") && out.count('\n') >= 2000 + 1 && err.contains("more than 2000 stations");
    })) << watcher.out().count('\n');
    // One line for each of the 2000 stations that were taken, and one for the change of s00000 to
    // "measuring".
    EXPECT_EQ(watcher.out().count('\n'), 2000 + 1);
    EXPECT_EQ(watcher.err().count("more than 2000 stations"), 1) << watcher.err().constData();
}

// One TLS setup: the host the watcher is told to use, the authority it trusts, and whether it must
// accept the broker.
struct TlsCase {
    const char* name;
    const char* host;
    const char* caFile;  // of TlsFiles, or nullptr for the system's authorities
    bool accepted;
};

// GoogleTest finds this function through the namespace of TlsCase and prints the name in its
// messages instead of the bytes of the struct.
void PrintTo(const TlsCase& c, std::ostream* os)
{
    *os << c.name;
}

class WatcherTls : public testing::TestWithParam<TlsCase> {};

// The broker listens in plain for the publisher and with TLS for the watcher. A rejected broker is
// told once, however many handshakes fail.
TEST_P(WatcherTls, TheBrokerIsCheckedAgainstTheAuthorityAndItsName)
{
    const TlsCase& c = GetParam();
    // Declared before the broker and the watcher and so destroyed after them, as both are given
    // paths from it.
    TlsFiles tls;
    ASSERT_TRUE(tls.made);
    // The number is needed before the broker starts, since it goes into the listener line and
    // later into the watcher's --broker.
    const quint16 tlsPort = FreeLoopbackPort();
    BrokerProcess broker(QStringList{QStringLiteral("listener %1 127.0.0.1").arg(tlsPort)} + tls.brokerConfig());
    ASSERT_TRUE(broker.start()) << broker.failure().toStdString();
    Publisher publisher(broker.port());
    ASSERT_TRUE(publisher.connect());
    // Must be retained: the watcher is started after it was sent.
    ASSERT_TRUE(publisher.send("tarvelo/zz-tls/status", "idle", true));
    ASSERT_TRUE(publisher.allTaken(1));
    QStringList arguments{QStringLiteral("--broker"), QStringLiteral("%1:%2").arg(c.host).arg(tlsPort),
                          QStringLiteral("--tls")};
    if (c.caFile) arguments << QStringLiteral("--cafile") << tls.path(c.caFile);
    Watcher watcher(arguments);
    ASSERT_TRUE(watcher.started());
    if (c.accepted) {
        EXPECT_TRUE(watcher.waitForOutput("zz-tls")) << watcher.err().constData();
        // A first connection that succeeds is not announced, so nothing at all may stand on the
        // error stream.
        EXPECT_EQ(watcher.err(), QByteArray());
        return;
    }
    // The first handshake may have failed already, so the count starts from here. Two more
    // failures prove that the watcher tries again, which gives the single notice below its
    // meaning.
    const int failedBefore = broker.logCount("OpenSSL Error");
    ASSERT_TRUE(WaitUntil([&] { return broker.logCount("OpenSSL Error") >= failedBefore + 2; }))
        << broker.logCount("OpenSSL Error");
    ASSERT_TRUE(watcher.waitUntil(
        [](const QByteArray&, const QByteArray& err) { return err.contains("certificate was not accepted"); }));
    EXPECT_EQ(watcher.err().count("certificate was not accepted"), 1) << watcher.err().constData();
    // The retained station waits at the broker, so an empty output shows that nothing was read
    // over the rejected connection.
    EXPECT_EQ(watcher.out(), QByteArray());
}

// The third row has the right authority but another host name, so it fails on the name alone. The
// function at the end makes the names part of the test names, which may hold letters, digits and
// underscores and must be unique.
INSTANTIATE_TEST_SUITE_P(Watcher, WatcherTls,
                         testing::Values(TlsCase{"TheRightAuthority", "127.0.0.1", "ca.crt", true},
                                         TlsCase{"AnotherAuthority", "127.0.0.1", "other.crt", false},
                                         TlsCase{"ANameTheCertificateDoesNotHold", "localhost", "ca.crt", false},
                                         TlsCase{"TheSystemsAuthoritiesDoNotKnowTheTestsOwn", "127.0.0.1", nullptr,
                                                 false}),
                         [](const testing::TestParamInfo<TlsCase>& info) { return std::string(info.param.name); });

TEST(Watcher, TheLoginComesFromThePasswordFileAndARefusedOneIsToldOnce)
{
    QTemporaryDir folder;
    const QStringList loginOnly = OneLoginOnly(folder.path(), QStringLiteral("hall3"), QStringLiteral("right"));
    ASSERT_FALSE(loginOnly.isEmpty());
    BrokerProcess broker(loginOnly);
    ASSERT_TRUE(broker.start()) << broker.failure().toStdString();
    Publisher publisher(broker.port(), QStringLiteral("hall3"), QStringLiteral("right"));
    ASSERT_TRUE(publisher.connect());
    ASSERT_TRUE(publisher.send("tarvelo/zz-login/status", "idle", true));
    ASSERT_TRUE(publisher.allTaken(1));
    // The file is named after its password, so the wrong and the right one lie side by side in the
    // folder. Rights are for the owner alone, as the command refuses a file that others may read.
    // EXPECT is used because ASSERT cannot leave a function that returns a value. The file is
    // flushed and closed on return, before the watcher opens it.
    const auto passwordFile = [&](const QByteArray& password) {
        const QString path = folder.filePath(QString::fromLatin1(password));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(password) == password.size());
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return path;
    };

    const int refusedBefore = broker.logCount("not authorised");
    Watcher refused(broker.port(), {QStringLiteral("--username"), QStringLiteral("hall3"),
                                    QStringLiteral("--password-file"), passwordFile("wrong")});
    ASSERT_TRUE(refused.started());
    // Two further refusals in the broker's log show that the login was tried again before the
    // notices are counted.
    ASSERT_TRUE(WaitUntil([&] { return broker.logCount("not authorised") >= refusedBefore + 2; }))
        << broker.logCount("not authorised");
    ASSERT_TRUE(refused.waitUntil(
        [](const QByteArray&, const QByteArray& err) { return err.contains("refused the user name or password"); }));
    EXPECT_EQ(refused.err().count("refused the user name or password"), 1) << refused.err().constData();

    // The same user with the right password gets the retained station, so the refusal above was
    // due to the password.
    Watcher let(broker.port(), {QStringLiteral("--username"), QStringLiteral("hall3"),
                                QStringLiteral("--password-file"), passwordFile("right")});
    ASSERT_TRUE(let.started());
    EXPECT_TRUE(let.waitForOutput("zz-login")) << let.err().constData();
}

TEST(Watcher, AnIpv6BrokerIsReachedByItsAddressInBrackets)
{
    const quint16 ipv6Port = FreeLoopbackPort();
    // The publisher uses the broker's own port, the watcher the additional listener on ::1, so it
    // can see the station over IPv6 alone.
    BrokerProcess broker({QStringLiteral("listener %1 ::1").arg(ipv6Port)});
    ASSERT_TRUE(broker.start()) << broker.failure().toStdString();
    Publisher publisher(broker.port());
    ASSERT_TRUE(publisher.connect());
    ASSERT_TRUE(publisher.send("tarvelo/zz-ipv6/status", "idle", true));
    ASSERT_TRUE(publisher.allTaken(1));
    Watcher watcher({QStringLiteral("--broker"), QStringLiteral("[::1]:%1").arg(ipv6Port)});
    ASSERT_TRUE(watcher.started());
    EXPECT_TRUE(watcher.waitForOutput("zz-ipv6")) << watcher.err().constData();
}

TEST(Watcher, AMissingBrokerIsToldOnceAndWatchedOnceItListens)
{
    BrokerProcess broker;
    // The broker is not started yet, but its port is already fixed, so the watcher has an address
    // to retry.
    Watcher watcher(broker.port());
    ASSERT_TRUE(watcher.started());
    ASSERT_TRUE(watcher.waitUntil([](const QByteArray&, const QByteArray& err) {
        return err.contains("no connection to the broker, retrying");
    }));
    ASSERT_TRUE(broker.start()) << broker.failure().toStdString();
    Publisher publisher(broker.port());
    ASSERT_TRUE(publisher.connect());
    ASSERT_TRUE(publisher.send("tarvelo/zz-late/status", "idle", true));
    EXPECT_TRUE(watcher.waitForOutput("zz-late")) << watcher.err().constData();
    // After a reported failure the success is announced too, and it must be the last thing said.
    EXPECT_TRUE(watcher.err().endsWith("tarvelo-watch: connected\n")) << watcher.err().constData();
    EXPECT_EQ(watcher.err().count("no connection"), 1) << watcher.err().constData();
}

TEST(Watcher, ABrokerThatIsNotMqttIsToldOnceWhileItIsTriedAgain)
{
    ScriptedBroker broker;
    // Four length bytes with the continuation bit set are followed by a fifth, while MQTT allows
    // four at most. This is the fault named in the message expected below.
    broker.answerToConnect = Bytes({0x30, 0xff, 0xff, 0xff, 0xff, 0x01});
    Watcher watcher(broker.port());
    ASSERT_TRUE(watcher.started());
    // Three connections mean at least two retries after the first bad answer.
    ASSERT_TRUE(WaitUntil([&] { return broker.connections() >= 3; }));
    ASSERT_TRUE(watcher.waitUntil([](const QByteArray&, const QByteArray& err) {
        return err.contains("does not allow (a remaining length of more than four bytes), retrying");
    }));
    // Counts the program's prefix and not the text of the notice, so a second notice of another
    // kind would fail as well.
    EXPECT_EQ(watcher.err().count("tarvelo-watch:"), 1) << watcher.err().constData();
}

}  // namespace
}  // namespace tarvelo::test
