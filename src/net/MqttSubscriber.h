#pragma once

#include "net/MqttClient.h"
#include "net/MqttPackets.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>

class QTcpSocket;

namespace tarvelo {

// Every handler runs on the subscriber's thread, from its event loop.
struct SubscriberHandlers {
    std::function<void(LinkState, LinkProblem)> linkChanged;
    // The broker sent what MQTT does not allow: the connection ends, told here in place of linkChanged,
    // and the next attempt follows after the backoff.
    std::function<void(const QString& what)> protocolBroken;
    // The broker refused the subscription: nothing will come on this connection.
    std::function<void()> subscriptionRefused;
    // A message of the subscription. A payload above MqttOptions::maxPayloadBytes is not read and
    // comes empty, payloadBytes telling its size.
    std::function<void(const QByteArray& topic, const QByteArray& payload, qsizetype payloadBytes)> received;
};

// One subscription to one filter on an MQTT 3.1.1 broker, on the thread that makes it (Qt's sockets,
// no thread of its own), reconnecting with backoff for as long as it lives.
//
// It subscribes at QoS 0: a watcher shows each station's newest message, a message lost on the way is
// replaced by the station's next one, and the retained ones come with every new subscription. At
// QoS 1 the broker would wait for an acknowledgement of every message, and with its default of 20
// messages in flight a subscriber that reads ten times a second would be held to 200 a second.
//
// With gatherMs above 0 a plain connection is read in batches: once the subscription stands, the
// first bytes that come start a pause of gatherMs during which Qt's socket may take no more than one
// byte into its buffer (QAbstractSocket::setReadBufferSize, made for reading at points in time), so
// the rest waits in the system's socket and wakes nobody; then it is read in one go, and reads follow
// at once for as long as each brings much (a burst). A thousand messages a second cost some fifty
// reads and polls a second instead of five thousand. Over TLS, Qt decrypts records as they come and
// would take them a byte at a time under such a limit, so a TLS connection is read as they come.
class MqttSubscriber : public QObject {
public:
    MqttSubscriber(MqttOptions options, QByteArray filter, SubscriberHandlers handlers, int gatherMs = 0);
    // Says DISCONNECT when connected, so the broker knows the watcher left on purpose.
    ~MqttSubscriber() override;
    MqttSubscriber(const MqttSubscriber&) = delete;
    MqttSubscriber& operator=(const MqttSubscriber&) = delete;

    void start();

private:
    enum class Phase { Idle, Connecting, Greeting, Subscribing, Subscribed };

    void connectNow();
    QTcpSocket* makeSocket();
    void greet();
    void onReadyRead();
    // Reads what Qt holds and acts on its packets; how many bytes it read.
    qint64 drain();
    // False when the packet ended the connection.
    bool handle(const MqttPacket& packet, QByteArray& replies);
    bool breakProtocol(const QString& what);
    void hold();
    void release();
    void ping();
    void endAttempt(LinkProblem problem, const char* why);
    // Ends the attempt without a word and schedules the next; false when none was under way.
    bool closeAttempt();
    void dropSocket();
    void changeLink(LinkState state, LinkProblem problem);

    const MqttOptions m_options;
    const SubscriberHandlers m_handlers;
    const bool m_batching;
    std::optional<QByteArray> m_connectPacket;    // none when the options cannot be sent
    std::optional<QByteArray> m_subscribePacket;  // none when the filter cannot be sent
    const char* m_setupFailure = nullptr;

    Phase m_phase = Phase::Idle;
    QTcpSocket* m_socket = nullptr;  // a child, made anew for each attempt
    std::optional<MqttPacketReader> m_reader;
    std::vector<MqttPacket> m_packets;
    bool m_holding = false;
    bool m_pingOutstanding = false;
    bool m_certificateRejected = false;
    int m_attempts = 0;
    QTimer m_retry;
    QTimer m_attemptTimeout;
    QTimer m_keepAlive;
    QTimer m_gather;
};

}  // namespace tarvelo
