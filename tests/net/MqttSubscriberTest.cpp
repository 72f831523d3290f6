// The watcher's subscriber against a broker of the test's own making, which answers as each test
// says: silent keep-alives, refusals, what is not MQTT, a message cut across a pause.
#include "net/MqttSubscriber.h"
#include "support/TestSubscriber.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>

namespace tarvelo::test {
namespace {

// Packet types of what a subscriber sends.
constexpr int kConnect = 1;
constexpr int kPublishAck = 4;
constexpr int kSubscribe = 8;
constexpr int kPingRequest = 12;
constexpr int kDisconnect = 14;

QByteArray Bytes(std::initializer_list<int> bytes)
{
    QByteArray out;
    for (const int byte : bytes) out.append(char(byte));
    return out;
}

QByteArray Publish(const QByteArray& topic, const QByteArray& payload, int qos = 0, int packetId = 0)
{
    QByteArray body;
    body.append(char(topic.size() >> 8)).append(char(topic.size() & 0xff)).append(topic);
    if (qos > 0) body.append(char(packetId >> 8)).append(char(packetId & 0xff));
    body.append(payload);
    // Short packets only: one byte of remaining length.
    return char(0x30 | (qos << 1)) + QByteArray(1, char(body.size())) + body;
}

const QByteArray kConnackAccepted = Bytes({0x20, 0x02, 0x00, 0x00});
const QByteArray kSubackGranted = Bytes({0x90, 0x03, 0x00, 0x01, 0x00});
const QByteArray kPingResponse = Bytes({0xd0, 0x00});

// Listens on a free port of 127.0.0.1 and serves one connection at a time: keeps each packet the
// subscriber sends, whole, and answers CONNECT, SUBSCRIBE and PINGREQ with what the test set.
class ScriptedBroker {
public:
    ScriptedBroker()
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            m_client.reset(m_server.nextPendingConnection());
            m_sessions.append(QList<QByteArray>());
            m_input.clear();
            QObject::connect(m_client.get(), &QTcpSocket::readyRead, [this] { take(); });
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    int connections() const { return int(m_sessions.size()); }
    // The packets of one connection, in the order they came.
    const QList<QByteArray>& session(int index) const { return m_sessions[index]; }
    int count(int session, int type) const
    {
        if (session >= m_sessions.size()) return 0;
        return int(std::count_if(m_sessions[session].begin(), m_sessions[session].end(),
                                 [type](const QByteArray& packet) { return quint8(packet[0]) >> 4 == type; }));
    }
    bool open() const { return m_client && m_client->state() == QAbstractSocket::ConnectedState; }
    void send(const QByteArray& bytes) { m_client->write(bytes); }

    QByteArray answerToConnect = kConnackAccepted;
    QByteArray answerToSubscribe = kSubackGranted;
    bool answersPings = true;

private:
    void take()
    {
        m_input += m_client->readAll();
        // What a subscriber sends is short: one byte of remaining length.
        while (m_input.size() >= 2 && m_input.size() >= 2 + quint8(m_input[1])) {
            const QByteArray packet = m_input.left(2 + quint8(m_input[1]));
            m_input.remove(0, packet.size());
            m_sessions.last().append(packet);
            const int type = quint8(packet[0]) >> 4;
            if (type == kConnect) send(answerToConnect);
            if (type == kSubscribe) send(answerToSubscribe);
            if (type == kPingRequest && answersPings) send(kPingResponse);
        }
    }

    QTcpServer m_server;
    std::unique_ptr<QTcpSocket> m_client;
    QByteArray m_input;
    QList<QList<QByteArray>> m_sessions;
};

// What the subscriber told, one line an event.
struct Told {
    QStringList events;
    QList<QPair<QByteArray, QByteArray>> messages;
};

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
    }
    return {};
}

std::unique_ptr<MqttSubscriber> Subscribe(quint16 port, Told& told)
{
    MqttOptions options;
    options.broker.host = QStringLiteral("127.0.0.1");
    options.broker.port = port;
    options.clientId = QStringLiteral("test-watch");
    options.keepAliveSeconds = 1;
    options.firstRetrySeconds = 1;
    options.lastRetrySeconds = 1;
    options.maxPayloadBytes = 64 * 1024;
    SubscriberHandlers handlers;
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
    ASSERT_TRUE(WaitUntil([&] { return broker.connections() == 1 && broker.count(0, kPingRequest) >= 3; }));
    EXPECT_EQ(told.events, QStringList{"connected"});
    broker.answersPings = false;
    ASSERT_TRUE(WaitUntil([&] { return broker.count(1, kSubscribe) == 1; }));
    EXPECT_EQ(told.events, (QStringList{"connected", "reconnecting: none", "connected"}));
}

TEST(MqttSubscriber, ABrokerThatNeverAnswersTheConnectIsLeftAfterTheKeepAliveAndAGrace)
{
    ScriptedBroker broker;
    broker.answerToConnect.clear();
    Told told;
    const auto subscriber = Subscribe(broker.port(), told);
    ASSERT_TRUE(WaitUntil([&] { return broker.connections() == 2; }, 15000));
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

TEST_P(ConnectRefusal, IsToldAsTheWatcherKnowsIt)
{
    ScriptedBroker broker;
    broker.answerToConnect = Bytes({0x20, 0x02, 0x00, GetParam().code});
    Told told;
    const auto subscriber = Subscribe(broker.port(), told);
    ASSERT_TRUE(WaitUntil([&] { return !told.events.isEmpty(); }));
    EXPECT_EQ(told.events, QStringList{GetParam().told});
    EXPECT_EQ(broker.count(0, kSubscribe), 0);
}

INSTANTIATE_TEST_SUITE_P(Codes, ConnectRefusal,
                         ::testing::Values(RefusalCase{4, "reconnecting: login refused"},
                                           RefusalCase{5, "reconnecting: login refused"},
                                           RefusalCase{2, "reconnecting: refused"},
                                           RefusalCase{3, "reconnecting: refused"}));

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
    ASSERT_TRUE(WaitUntil([&] { return broker.connections() == 2; }));
    ASSERT_GE(told.events.size(), 2) << told.events.join(QLatin1Char('|')).toStdString();
    const qsizetype broken = std::find_if(told.events.begin(), told.events.end(),
                                          [](const QString& event) { return event.startsWith("broken: "); }) -
                             told.events.begin();
    ASSERT_LT(broken, told.events.size() - 1) << told.events.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(told.events[broken].contains(QLatin1String(c.told))) << told.events[broken].toStdString();
    EXPECT_EQ(told.events[broken + 1], QStringLiteral("reconnecting: none"));
}

INSTANTIATE_TEST_SUITE_P(
    Broker, ProtocolViolation,
    ::testing::Values(
        ViolationCase{"NotMqtt", kConnackAccepted, kSubackGranted + Bytes({0x30, 0xff, 0xff, 0xff, 0xff, 0x01}),
                      "more than four bytes"},
        ViolationCase{"SecondConnack", kConnackAccepted, kSubackGranted + kConnackAccepted, "second CONNACK"},
        ViolationCase{"MessageBeforeConnack", Publish("tarvelo/a/status", "idle") + kConnackAccepted, kSubackGranted,
                      "before the connection was accepted"},
        ViolationCase{"MessageOfQos2", kConnackAccepted, kSubackGranted + Publish("tarvelo/a/status", "idle", 2, 5),
                      "QoS 2"},
        ViolationCase{"SubackForAnotherPacket", kConnackAccepted, Bytes({0x90, 0x03, 0x00, 0x09, 0x00}),
                      "SUBACK for no subscription"}),
    [](const ::testing::TestParamInfo<ViolationCase>& info) { return std::string(info.param.name); });

TEST(MqttSubscriber, ARefusedSubscriptionIsToldAndTheConnectionStays)
{
    ScriptedBroker broker;
    broker.answerToSubscribe = Bytes({0x90, 0x03, 0x00, 0x01, 0x80});
    Told told;
    const auto subscriber = Subscribe(broker.port(), told);
    ASSERT_TRUE(WaitUntil([&] { return broker.count(0, kPingRequest) >= 2; }));
    EXPECT_EQ(told.events, (QStringList{"connected", "subscription refused"}));
    EXPECT_EQ(broker.connections(), 1);
}

TEST(MqttSubscriber, MessagesComeInOrderQos1IsAcknowledgedAndDisconnectIsSaidAtTheEnd)
{
    ScriptedBroker broker;
    broker.answerToSubscribe =
        kSubackGranted + Publish("tarvelo/a/status", "idle", 1, 0x0102) + Publish("tarvelo/b/status", "measuring");
    Told told;
    auto subscriber = Subscribe(broker.port(), told);
    ASSERT_TRUE(WaitUntil([&] { return told.messages.size() == 2 && broker.count(0, kPublishAck) == 1; }));
    EXPECT_EQ(told.messages[0], (QPair<QByteArray, QByteArray>{"tarvelo/a/status", "idle"}));
    EXPECT_EQ(told.messages[1], (QPair<QByteArray, QByteArray>{"tarvelo/b/status", "measuring"}));
    EXPECT_TRUE(broker.session(0).contains(Bytes({0x40, 0x02, 0x01, 0x02})));
    subscriber.reset();
    ASSERT_TRUE(WaitUntil([&] { return !broker.open(); }));
    EXPECT_EQ(broker.session(0).last(), Bytes({0xe0, 0x00}));
    EXPECT_EQ(broker.count(0, kDisconnect), 1);
}

TEST(MqttSubscriber, AMessageCutAcrossAPauseComesWhenItsLastByteIsIn)
{
    ScriptedBroker broker;
    Told told;
    const auto subscriber = Subscribe(broker.port(), told);
    ASSERT_TRUE(WaitUntil([&] { return broker.count(0, kSubscribe) == 1; }));
    // The first byte alone, while the subscriber holds its reads back, then the rest a batch later.
    const QByteArray message = Publish("tarvelo/a/status", "idle");
    broker.send(message.left(1));
    bool restSent = false;
    QTimer::singleShot(300, [&] {
        broker.send(message.mid(1));
        restSent = true;
    });
    ASSERT_TRUE(WaitUntil([&] { return !told.messages.isEmpty(); }));
    EXPECT_TRUE(restSent);
    broker.send(Publish("tarvelo/b/status", "idle"));
    ASSERT_TRUE(WaitUntil([&] { return told.messages.size() == 2; }));
    EXPECT_EQ(told.messages[1].first, "tarvelo/b/status");
}

}  // namespace
}  // namespace tarvelo::test
