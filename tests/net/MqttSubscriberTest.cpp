// The watcher's subscriber against a broker of the test's own making, which answers as each test
// says: silent keep-alives, refusals, what is not MQTT, a message cut across a pause.
#include "net/MqttSubscriber.h"
#include "support/ScriptedBroker.h"
#include "support/TestSubscriber.h"

#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>

namespace tarvelo::test {
namespace {

// What the subscriber told, one line an event.
struct Told {
    // Link changes, broken protocol and refused subscriptions share this one list, so a test can
    // check their order and that nothing else was told.
    QStringList events;
    // Messages are kept apart from the events, in the order received, as topic and payload.
    QList<QPair<QByteArray, QByteArray>> messages;
};

// Gives the words that follow "reconnecting: " in an event. The tables below compare against the
// whole text, so a change here has to be made there too.
QString ProblemName(LinkProblem problem)
{
    switch (problem) {
        case LinkProblem::None:
            return QStringLiteral("none");
        case LinkProblem::HostNotFound:
            return QStringLiteral("host not found");
        case LinkProblem::LoginRefused:
            return QStringLiteral("login refused");
        case LinkProblem::CertificateRejected:
            return QStringLiteral("certificate rejected");
        case LinkProblem::Refused:
            return QStringLiteral("refused");
        case LinkProblem::SetupFailed:
            return QStringLiteral("setup failed");
        case LinkProblem::LibraryMissing:
            return QStringLiteral("library missing");
    }
    return {};
}

// Starts a subscriber whose handlers write into the given record. They hold a reference to it, so
// it must outlive the subscriber: each test declares it first, and it is then destroyed last.
std::unique_ptr<MqttSubscriber> Subscribe(quint16 port, Told& told)
{
    MqttOptions options;
    options.broker.host = QStringLiteral("127.0.0.1");
    options.broker.port = port;
    options.clientId = QStringLiteral("test-watch");
    // The shortest whole seconds for the keep-alive and the retries, so that a lost connection and
    // the next attempt both fit into a test's wait. Equal first and last retries keep the delay
    // from growing.
    options.keepAliveSeconds = 1;
    options.firstRetrySeconds = 1;
    options.lastRetrySeconds = 1;
    options.maxPayloadBytes = 64 * 1024;
    SubscriberHandlers handlers;
    // The problem is written only for a link that is not connected, so a successful connection
    // always reads the same.
    handlers.linkChanged = [&told](LinkState state, LinkProblem problem) {
        told.events << (state == LinkState::Connected ? QStringLiteral("connected")
                                                      : QStringLiteral("reconnecting: ") + ProblemName(problem));
    };
    handlers.protocolBroken = [&told](const QString& what) { told.events << QStringLiteral("broken: ") + what; };
    handlers.subscriptionRefused = [&told] { told.events << QStringLiteral("subscription refused"); };
    handlers.received = [&told](const QByteArray& topic, const QByteArray& payload, qsizetype) {
        told.messages.append({topic, payload});
    };
    auto subscriber = std::make_unique<MqttSubscriber>(options, "tarvelo/+/+", handlers, 100);
    subscriber->start();
    return subscriber;
}

TEST(MqttSubscriber, PingsKeepTheConnectionWhileTheBrokerAnswersThemAndItIsLeftWhenItStops)
{
    ScriptedBroker broker;
    Told told;
    const auto subscriber = Subscribe(broker.port(), told);
    // Each PINGRESP waits for the next batch to be read, and is read in time all the same.
    ASSERT_TRUE(
        WaitUntil([&] { return broker.connections() == 1 && broker.count(0, ScriptedBroker::kPingRequest) >= 3; }));
    EXPECT_EQ(told.events, QStringList{"connected"});
    // The connection has just survived three pings, so only the silence from here on can end it.
    // Index 1 in the next wait is the second connection, and its SUBSCRIBE shows that the
    // subscriber came all the way back.
    broker.answersPings = false;
    ASSERT_TRUE(WaitUntil([&] { return broker.count(1, ScriptedBroker::kSubscribe) == 1; }));
    // A broker that falls silent has given no reason, so the loss is told without a named problem.
    EXPECT_EQ(told.events, (QStringList{"connected", "reconnecting: none", "connected"}));
}

TEST(MqttSubscriber, ABrokerThatNeverAnswersTheConnectIsLeftAfterTheKeepAliveAndAGrace)
{
    ScriptedBroker broker;
    // With no answer set the broker accepts the socket and says nothing. No PINGREQ can help here,
    // as the session has not begun, so the wait for the CONNACK needs a limit of its own.
    broker.answerToConnect.clear();
    Told told;
    const auto subscriber = Subscribe(broker.port(), told);
    // The wait covers the keep-alive, the grace and the retry delay one after the other, hence its
    // own longer limit.
    ASSERT_TRUE(WaitUntil([&] { return broker.connections() == 2; }, 15000));
    // No "connected" may appear: an open socket alone does not count as a connection.
    EXPECT_EQ(told.events, QStringList{"reconnecting: none"});
}

struct RefusalCase {
    int code;
    const char* told;
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << "CONNACK code " << c.code;
}

class ConnectRefusal : public ::testing::TestWithParam<RefusalCase> {};

// The broker's refusal code sits in the last byte of the CONNACK. A test waits for the first event
// only, since the subscriber will try again and be refused again.
TEST_P(ConnectRefusal, IsToldAsTheWatcherKnowsIt)
{
    ScriptedBroker broker;
    broker.answerToConnect = Bytes({0x20, 0x02, 0x00, GetParam().code});
    Told told;
    const auto subscriber = Subscribe(broker.port(), told);
    ASSERT_TRUE(WaitUntil([&] { return !told.events.isEmpty(); }));
    EXPECT_EQ(told.events, QStringList{GetParam().told});
    // A SUBSCRIBE must not follow a refused connection, so the filter may go out only once the
    // CONNACK has been read as accepted.
    EXPECT_EQ(broker.count(0, ScriptedBroker::kSubscribe), 0);
}

// Codes 4 and 5 concern the user name, password or permission, which the user can correct, and are
// told as a refused login. Codes 2 and 3 have other causes and share the general refusal.
INSTANTIATE_TEST_SUITE_P(Codes, ConnectRefusal,
                         ::testing::Values(RefusalCase{4, "reconnecting: login refused"},
                                           RefusalCase{5, "reconnecting: login refused"},
                                           RefusalCase{2, "reconnecting: refused"},
                                           RefusalCase{3, "reconnecting: refused"}));

// What the broker says after CONNECT and after SUBSCRIBE. The violation may sit in either answer,
// alone or beside a proper packet in the same bytes.
struct ViolationCase {
    const char* name;
    QByteArray answerToConnect;
    QByteArray answerToSubscribe;
    const char* told;
};

void PrintTo(const ViolationCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProtocolViolation : public ::testing::TestWithParam<ViolationCase> {};

TEST_P(ProtocolViolation, EndsTheConnectionWithANoticeAndTheNextAttemptFollows)
{
    const ViolationCase& c = GetParam();
    ScriptedBroker broker;
    broker.answerToConnect = c.answerToConnect;
    broker.answerToSubscribe = c.answerToSubscribe;
    Told told;
    const auto subscriber = Subscribe(broker.port(), told);
    // Waiting for the second connection shows that a violation ends only the current one and does
    // not stop the retries.
    ASSERT_TRUE(WaitUntil([&] { return broker.connections() == 2; }));
    // The notices are picked out because the number of events before them differs: most cases
    // connect first, while the message before the CONNACK breaks the link at once. The second
    // attempt may also add its own, so only the first is examined.
    const QStringList broken = told.events.filter(QRegularExpression(QStringLiteral("^broken: ")));
    ASSERT_FALSE(broken.isEmpty()) << told.events.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(broken[0].contains(QLatin1String(c.told))) << broken[0].toStdString();
    // The notice is the link's news: no second one says the same.
    EXPECT_FALSE(told.events.contains(QStringLiteral("reconnecting: none")))
        << told.events.join(QLatin1Char('|')).toStdString();
}

// These packets are mostly well formed and wrong only for their moment or this subscriber: a
// repeated CONNACK, a message too early, a QoS above what was asked, or a SUBACK for packet 9 when
// the subscription went out as packet 1. NotMqtt alone fails in the reader itself.
INSTANTIATE_TEST_SUITE_P(
    Broker, ProtocolViolation,
    ::testing::Values(
        ViolationCase{"NotMqtt", kConnackAccepted, kSubackGranted + Bytes({0x30, 0xff, 0xff, 0xff, 0xff, 0x01}),
                      "more than four bytes"},
        ViolationCase{"SecondConnack", kConnackAccepted, kSubackGranted + kConnackAccepted, "second CONNACK"},
        ViolationCase{"MessageBeforeConnack", ShortPublish("tarvelo/a/status", "idle") + kConnackAccepted,
                      kSubackGranted, "before the connection was accepted"},
        ViolationCase{"MessageOfQos2", kConnackAccepted,
                      kSubackGranted + ShortPublish("tarvelo/a/status", "idle", 2, 5), "QoS 2"},
        ViolationCase{"SubackForAnotherPacket", kConnackAccepted, Bytes({0x90, 0x03, 0x00, 0x09, 0x00}),
                      "SUBACK for no subscription"}),
    [](const ::testing::TestParamInfo<ViolationCase>& info) { return std::string(info.param.name); });

TEST(MqttSubscriber, ARefusedSubscriptionIsToldAndTheConnectionStays)
{
    ScriptedBroker broker;
    // Return code 0x80 in a SUBACK means that the filter was refused, which is a regular answer
    // and not a violation.
    broker.answerToSubscribe = Bytes({0x90, 0x03, 0x00, 0x01, 0x80});
    Told told;
    const auto subscriber = Subscribe(broker.port(), told);
    // Two pings after the refusal give the subscriber time to leave, if it were going to. The
    // single connection below then shows that it stayed.
    ASSERT_TRUE(WaitUntil([&] { return broker.count(0, ScriptedBroker::kPingRequest) >= 2; }));
    EXPECT_EQ(told.events, (QStringList{"connected", "subscription refused"}));
    EXPECT_EQ(broker.connections(), 1);
}

TEST(MqttSubscriber, MessagesComeInOrderQos1IsAcknowledgedAndDisconnectIsSaidAtTheEnd)
{
    ScriptedBroker broker;
    // All three packets leave in one answer, so the order checked below is that of the bytes. Only
    // the first message has QoS 1 and expects an acknowledgement.
    broker.answerToSubscribe = kSubackGranted + ShortPublish("tarvelo/a/status", "idle", 1, 0x0102) +
                               ShortPublish("tarvelo/b/status", "measuring");
    Told told;
    auto subscriber = Subscribe(broker.port(), told);
    ASSERT_TRUE(
        WaitUntil([&] { return told.messages.size() == 2 && broker.count(0, ScriptedBroker::kPublishAck) == 1; }));
    EXPECT_EQ(told.messages[0], (QPair<QByteArray, QByteArray>{"tarvelo/a/status", "idle"}));
    EXPECT_EQ(told.messages[1], (QPair<QByteArray, QByteArray>{"tarvelo/b/status", "measuring"}));
    // The PUBACK must return the packet id it was given. The two bytes of 0x0102 differ, so
    // swapping them would show.
    EXPECT_TRUE(broker.session(0).contains(Bytes({0x40, 0x02, 0x01, 0x02})));
    // Destroying the subscriber is what says goodbye. The broker reads that later, so its side
    // must be seen closed before its record is checked.
    subscriber.reset();
    ASSERT_TRUE(WaitUntil([&] { return !broker.open(); }));
    EXPECT_EQ(broker.session(0).last(), Bytes({0xe0, 0x00}));
    EXPECT_EQ(broker.count(0, ScriptedBroker::kDisconnect), 1);
}

TEST(MqttSubscriber, AMessageCutAcrossAPauseComesWhenItsLastByteIsIn)
{
    ScriptedBroker broker;
    Told told;
    const auto subscriber = Subscribe(broker.port(), told);
    // The answer to SUBSCRIBE must be out of the way first, so that the lone byte below starts a
    // packet of its own.
    ASSERT_TRUE(WaitUntil([&] { return broker.count(0, ScriptedBroker::kSubscribe) == 1; }));
    // The first byte alone, while the subscriber holds its reads back, then the rest a batch later.
    const QByteArray message = ShortPublish("tarvelo/a/status", "idle");
    // This byte holds the type and flags but not the length, so the reader cannot yet tell how
    // much is to come and has to keep it.
    broker.send(message.left(1));
    bool restSent = false;
    // The callback refers to locals of this test. It has run by the time the next wait succeeds,
    // as the message cannot be complete without it.
    QTimer::singleShot(300, [&] {
        broker.send(message.mid(1));
        restSent = true;
    });
    ASSERT_TRUE(WaitUntil([&] { return !told.messages.isEmpty(); }));
    // Shows that the message was not told early, from its first byte alone.
    EXPECT_TRUE(restSent);
    // A further message proves that the reader ended the cut one at the right byte.
    broker.send(ShortPublish("tarvelo/b/status", "idle"));
    ASSERT_TRUE(WaitUntil([&] { return told.messages.size() == 2; }));
    EXPECT_EQ(told.messages[1].first, "tarvelo/b/status");
}

}  // namespace
}  // namespace tarvelo::test
