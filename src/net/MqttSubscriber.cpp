#include "net/MqttSubscriber.h"

#include <QLoggingCategory>
#include <QNetworkProxy>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>

#include <algorithm>
#include <limits>

namespace tarvelo {
namespace {

Q_LOGGING_CATEGORY(lcSubscriber, "tarvelo.net", QtWarningMsg)

// The SUBACK return code of a refused subscription.
constexpr int kSubscriptionRefused = 0x80;
// One subscription a connection, so one packet id does.
constexpr quint16 kSubscriptionId = 1;
// The most that Qt's buffer takes in one read, and so the most a drain holds at once however much
// a publisher sends.
constexpr qint64 kReadBytes = 1024 * 1024;
// A read of less than this ends a drain, and the next bytes start a batch. A larger one is followed
// by the next read at once: while a batch is held, the system's socket takes no more than its
// receive window (some 64 KB on Linux and Windows) and then holds the broker back, so a burst (a
// flood of large payloads, the retained messages of a new subscription) must be read as it comes.
// Steady traffic costs one read more a batch, the first of the next bytes.
constexpr qint64 kBatchEndBytes = 16 * 1024;
// While a batch gathers: the least Qt's buffer may take (0 would mean no limit).
constexpr qint64 kHeldBytes = 1;
// The largest payload MQTT can carry, when the options set no bound.
constexpr qsizetype kMaxMqttPayload = 268'435'455;

}  // namespace

MqttSubscriber::MqttSubscriber(MqttOptions options, QByteArray filter, SubscriberHandlers handlers, int gatherMs)
    : m_options(std::move(options)), m_handlers(std::move(handlers)), m_batching(gatherMs > 0 && !m_options.broker.tls)
{
    const BrokerAddress& broker = m_options.broker;
    ConnectRequest request;
    request.clientId = m_options.clientId.toUtf8();
    request.cleanSession = m_options.cleanSession;
    request.keepAliveSeconds = quint16(std::clamp(m_options.keepAliveSeconds, 0, 0xffff));
    request.userName = broker.userName.toUtf8();
    request.password = broker.password.toUtf8();
    m_connectPacket = ConnectPacket(request);
    m_subscribePacket = SubscribePacket(kSubscriptionId, filter);
    if (!m_connectPacket)
        m_setupFailure = "the client id, user name or password is too long";
    else if (!m_subscribePacket)
        m_setupFailure = "the topic filter is empty or too long";
    else if (broker.tls && !QSslSocket::supportsSsl())
        m_setupFailure = "Qt has no TLS backend";

    m_retry.setSingleShot(true);
    m_attemptTimeout.setSingleShot(true);
    m_gather.setSingleShot(true);
    m_gather.setInterval(gatherMs);
    QObject::connect(&m_retry, &QTimer::timeout, this, [this] { connectNow(); });
    QObject::connect(&m_attemptTimeout, &QTimer::timeout, this,
                     [this] { endAttempt(LinkProblem::None, "no CONNACK in time"); });
    QObject::connect(&m_keepAlive, &QTimer::timeout, this, [this] { ping(); });
    QObject::connect(&m_gather, &QTimer::timeout, this, [this] { release(); });
}

MqttSubscriber::~MqttSubscriber()
{
    if (!m_socket) return;
    m_socket->disconnect(this);
    if (m_phase == Phase::Subscribing || m_phase == Phase::Subscribed) {
        m_socket->write(DisconnectPacket());
        m_socket->flush();
    }
    m_socket->disconnectFromHost();
}

void MqttSubscriber::start()
{
    if (m_setupFailure) {
        qCInfo(lcSubscriber) << "no connection to the broker:" << m_setupFailure;
        changeLink(LinkState::Reconnecting, LinkProblem::SetupFailed);
        return;
    }
    if (m_phase == Phase::Idle && !m_retry.isActive()) connectNow();
}

void MqttSubscriber::connectNow()
{
    ++m_attempts;
    m_phase = Phase::Connecting;
    m_holding = false;
    m_pingOutstanding = false;
    m_certificateRejected = false;
    m_reader.emplace(m_options.maxPayloadBytes > 0 ? m_options.maxPayloadBytes : kMaxMqttPayload);
    m_attemptTimeout.start((m_options.keepAliveSeconds + kAttemptGraceSeconds) * 1000);
    m_socket = makeSocket();
    if (!m_socket) {
        endAttempt(LinkProblem::CertificateRejected, "the CA file holds no certificate");
        return;
    }
    const BrokerAddress& broker = m_options.broker;
    // Signals may come from within the connect calls; nothing of this attempt is touched after them.
    if (auto* tls = qobject_cast<QSslSocket*>(m_socket))
        tls->connectToHostEncrypted(broker.host, broker.port);
    else
        m_socket->connectToHost(broker.host, broker.port);
}

QTcpSocket* MqttSubscriber::makeSocket()
{
    const BrokerAddress& broker = m_options.broker;
    QTcpSocket* socket = nullptr;
    if (broker.tls) {
        auto* tls = new QSslSocket(this);
        // Without a certificate file of the user's, the system's own authorities. The broker's
        // name is checked against its certificate as well.
        QSslConfiguration configuration = tls->sslConfiguration();
        if (!broker.caFile.isEmpty()) {
            const QList<QSslCertificate> authorities = QSslCertificate::fromPath(broker.caFile);
            if (authorities.isEmpty()) {
                delete tls;
                return nullptr;
            }
            configuration.setCaCertificates(authorities);
        }
        configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
        tls->setSslConfiguration(configuration);
        QObject::connect(tls, &QSslSocket::sslErrors, this, [this] { m_certificateRejected = true; });
        QObject::connect(tls, &QSslSocket::encrypted, this, [this] { greet(); });
        socket = tls;
    } else {
        socket = new QTcpSocket(this);
        QObject::connect(socket, &QAbstractSocket::connected, this, [this] { greet(); });
    }
    // As libmosquitto: straight to the broker, whatever proxy the system names.
    socket->setProxy(QNetworkProxy::NoProxy);
    socket->setReadBufferSize(kReadBytes);
    QObject::connect(socket, &QIODevice::readyRead, this, [this] { onReadyRead(); });
    QObject::connect(socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        LinkProblem problem = LinkProblem::None;
        if (error == QAbstractSocket::HostNotFoundError) problem = LinkProblem::HostNotFound;
        if (m_certificateRejected || error == QAbstractSocket::SslHandshakeFailedError ||
            error == QAbstractSocket::SslInvalidUserDataError || error == QAbstractSocket::SslInternalError)
            problem = LinkProblem::CertificateRejected;
        qCInfo(lcSubscriber) << "connection ended:" << m_socket->errorString();
        endAttempt(problem, "a socket error");
    });
    QObject::connect(socket, &QAbstractSocket::disconnected, this,
                     [this] { endAttempt(LinkProblem::None, "the broker closed the connection"); });
    return socket;
}

void MqttSubscriber::greet()
{
    m_phase = Phase::Greeting;
    m_socket->write(*m_connectPacket);
}

void MqttSubscriber::onReadyRead()
{
    if (m_holding) {
        if (!m_gather.isActive()) m_gather.start();
        return;
    }
    const qint64 read = drain();
    if (m_batching && m_phase == Phase::Subscribed && read < kBatchEndBytes) hold();
}

qint64 MqttSubscriber::drain()
{
    const QByteArray bytes = m_socket->readAll();
    m_packets.clear();
    const bool sound = m_reader->read(bytes, m_packets);
    QByteArray replies;
    for (const MqttPacket& packet : m_packets)
        if (!handle(packet, replies)) return bytes.size();
    if (!sound) {
        breakProtocol(m_reader->problem());
        return bytes.size();
    }
    if (!replies.isEmpty()) m_socket->write(replies);
    return bytes.size();
}

bool MqttSubscriber::handle(const MqttPacket& packet, QByteArray& replies)
{
    switch (packet.type) {
        case MqttPacket::Type::ConnectAck:
            if (m_phase != Phase::Greeting) return breakProtocol(QStringLiteral("a second CONNACK"));
            if (packet.code != 0) {
                qCInfo(lcSubscriber) << "broker refused the connection, code" << packet.code;
                const bool login = RefusesLogin(packet.code);
                endAttempt(login ? LinkProblem::LoginRefused : LinkProblem::Refused, "the broker refused");
                return false;
            }
            m_phase = Phase::Subscribing;
            m_attempts = 0;
            m_attemptTimeout.stop();
            if (m_options.keepAliveSeconds > 0) m_keepAlive.start(m_options.keepAliveSeconds * 1000);
            replies += *m_subscribePacket;
            changeLink(LinkState::Connected, LinkProblem::None);
            return true;
        case MqttPacket::Type::SubscribeAck:
            if (m_phase != Phase::Subscribing || packet.packetId != kSubscriptionId)
                return breakProtocol(QStringLiteral("a SUBACK for no subscription of ours"));
            m_phase = Phase::Subscribed;
            if (packet.code == kSubscriptionRefused && m_handlers.subscriptionRefused) m_handlers.subscriptionRefused();
            return true;
        case MqttPacket::Type::Publish:
            // A broker may send the subscription's messages before its SUBACK, never before CONNACK.
            if (m_phase != Phase::Subscribing && m_phase != Phase::Subscribed)
                return breakProtocol(QStringLiteral("a message before the connection was accepted"));
            // Above the QoS granted (0): one of QoS 1 is acknowledged, which costs one packet; QoS 2
            // would need an exchange of its own for a message the watcher never needs twice.
            if (packet.qos == 2) return breakProtocol(QStringLiteral("a message of QoS 2"));
            if (packet.qos == 1) replies += PublishAckPacket(packet.packetId);
            if (m_handlers.received) m_handlers.received(packet.topic, packet.payload, packet.payloadBytes);
            return true;
        case MqttPacket::Type::PingResponse:
            m_pingOutstanding = false;
            return true;
    }
    return true;
}

bool MqttSubscriber::breakProtocol(const QString& what)
{
    qCInfo(lcSubscriber) << "the broker broke the protocol:" << what;
    if (closeAttempt() && m_handlers.protocolBroken) m_handlers.protocolBroken(what);
    return false;
}

void MqttSubscriber::hold()
{
    m_holding = true;
    m_socket->setReadBufferSize(kHeldBytes);
}

void MqttSubscriber::release()
{
    if (!m_socket) return;
    m_holding = false;
    // What Qt took while the batch gathered; the rest it reads in one go as soon as the event loop
    // looks at the socket again, and its readyRead drains that.
    m_socket->setReadBufferSize(kReadBytes);
    drain();
}

void MqttSubscriber::ping()
{
    // No PINGRESP since the last PINGREQ, a whole keep-alive interval ago: the broker or the line
    // is gone, though the socket may not know for minutes.
    if (m_pingOutstanding) {
        endAttempt(LinkProblem::None, "no answer to the keep-alive");
        return;
    }
    m_pingOutstanding = true;
    m_socket->write(PingRequestPacket());
}

void MqttSubscriber::endAttempt(LinkProblem problem, const char* why)
{
    if (m_phase == Phase::Idle) return;
    qCInfo(lcSubscriber) << "connection over:" << why;
    closeAttempt();
    changeLink(LinkState::Reconnecting, problem);
}

bool MqttSubscriber::closeAttempt()
{
    if (m_phase == Phase::Idle) return false;
    m_phase = Phase::Idle;
    m_keepAlive.stop();
    m_attemptTimeout.stop();
    m_gather.stop();
    dropSocket();
    m_retry.start(RetryDelaySeconds(m_options, m_attempts) * 1000);
    return true;
}

void MqttSubscriber::dropSocket()
{
    if (!m_socket) return;
    m_socket->disconnect(this);
    m_socket->abort();
    // This may run inside one of the socket's own signals.
    m_socket->deleteLater();
    m_socket = nullptr;
}

void MqttSubscriber::changeLink(LinkState state, LinkProblem problem)
{
    if (m_handlers.linkChanged) m_handlers.linkChanged(state, problem);
}

}  // namespace tarvelo
