#include "net/MqttClient.h"

#include "net/MosquittoLibrary.h"

#include <mosquitto.h>

#include <QLoggingCategory>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace tarvelo {
namespace {

Q_LOGGING_CATEGORY(lcNet, "tarvelo.net", QtWarningMsg)

constexpr const char* kSystemCertificates = "/etc/ssl/certs";

}  // namespace

MqttClient::MqttClient(MqttOptions options, MqttHandlers handlers)
    : m_options(std::move(options)), m_handlers(std::move(handlers))
{
    QString libraryFailure;
    m_lib = LoadMosquitto(libraryFailure);
    if (!m_lib) {
        qCWarning(lcNet).noquote() << "the MQTT library cannot be used:" << libraryFailure;
        m_setupFailure = "the MQTT library is missing";
        m_setupProblem = LinkProblem::LibraryMissing;
        return;
    }
    m_mosq = m_lib->create(m_options.clientId.toUtf8().constData(), m_options.cleanSession, this);
    if (!m_mosq) {
        m_setupFailure = "no client could be made";
        return;
    }
    m_lib->connectCallbackSet(m_mosq, &MqttClient::onConnect);
    m_lib->disconnectCallbackSet(m_mosq, &MqttClient::onDisconnect);
    m_lib->publishCallbackSet(m_mosq, &MqttClient::onPublish);
    m_lib->messageCallbackSet(m_mosq, &MqttClient::onMessage);
    m_lib->logCallbackSet(m_mosq, &MqttClient::onLog);
    const BrokerAddress& broker = m_options.broker;
    if (!broker.userName.isEmpty() &&
        m_lib->usernamePwSet(m_mosq, broker.userName.toUtf8().constData(),
                             broker.password.isEmpty() ? nullptr : broker.password.toUtf8().constData()) !=
            MOSQ_ERR_SUCCESS)
        m_setupFailure = "the user name or password was refused";
    if (m_options.will) {
        const Publication& will = *m_options.will;
        // A topic that is too long or not UTF-8 is refused here, and the client would never connect.
        if (m_lib->willSet(m_mosq, will.topic.constData(), static_cast<int>(will.payload.size()),
                           will.payload.constData(), will.qos, will.retain) != MOSQ_ERR_SUCCESS)
            m_setupFailure = "the last will was refused";
    }
    // Every lost connection ends libmosquitto's loop (see onDisconnect); should it still reach its
    // own reconnect, its pause is short, so joining its thread never waits long.
    if (m_lib->reconnectDelaySet(m_mosq, 1, 1, false) != MOSQ_ERR_SUCCESS)
        m_setupFailure = "the reconnect delay was refused";
}

MqttClient::~MqttClient()
{
    stop();
    if (m_mosq) m_lib->destroy(m_mosq);
}

void MqttClient::start()
{
    if (m_setupFailure) {
        qCInfo(lcNet) << "no connection to the broker:" << m_setupFailure;
        changeLink(LinkState::Reconnecting, m_setupProblem);
        return;
    }
    if (m_watcher.joinable()) return;
    m_watcher = std::thread([this] { watch(); });
}

void MqttClient::stop(const std::vector<Publication>& farewell, int graceMs)
{
    if (!m_watcher.joinable()) return;
    std::unique_lock lock(m_mutex);
    if (m_connected) {
        for (const Publication& publication : farewell) {
            int mid = 0;
            if (m_lib->publish(m_mosq, &mid, publication.topic.constData(),
                               static_cast<int>(publication.payload.size()), publication.payload.constData(),
                               publication.qos, publication.retain) == MOSQ_ERR_SUCCESS)
                m_farewellMids.insert(mid);
        }
        m_wake.wait_for(lock, std::chrono::milliseconds(graceMs), [this] { return m_farewellMids.empty(); });
    }
    m_stopping = true;
    lock.unlock();
    m_wake.notify_all();
    m_watcher.join();
}

std::optional<int> MqttClient::publish(const Publication& publication)
{
    if (!m_mosq) return std::nullopt;
    int mid = 0;
    const int rc =
        m_lib->publish(m_mosq, &mid, publication.topic.constData(), static_cast<int>(publication.payload.size()),
                       publication.payload.constData(), publication.qos, publication.retain);
    // Without a connection a message of QoS 1 or 2 is kept all the same and goes after the
    // reconnect: it has its id, and its acknowledgement will come.
    if (rc == MOSQ_ERR_SUCCESS || (rc == MOSQ_ERR_NO_CONN && publication.qos > 0)) return mid;
    return std::nullopt;
}

bool MqttClient::subscribe(const QByteArray& pattern, int qos)
{
    return m_mosq && m_lib->subscribe(m_mosq, nullptr, pattern.constData(), qos) == MOSQ_ERR_SUCCESS;
}

void MqttClient::wake()
{
    {
        std::lock_guard lock(m_mutex);
        m_wakeRequested = true;
    }
    m_wake.notify_all();
}

void MqttClient::waitServing(std::unique_lock<std::mutex>& lock, std::chrono::steady_clock::time_point deadline,
                             const std::function<bool()>& done)
{
    while (!done()) {
        if (!m_wake.wait_until(lock, deadline, [&] { return done() || m_wakeRequested; })) return;
        if (!m_wakeRequested) continue;
        m_wakeRequested = false;
        lock.unlock();
        if (m_handlers.woken) m_handlers.woken();
        lock.lock();
    }
}

void MqttClient::watch()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        lock.unlock();
        const bool running = connectAndLoop();
        lock.lock();
        m_loopRunning = running;
        // An attempt that neither connects nor fails in time (a line that swallows the handshake)
        // is given up like a failed one.
        const auto attemptDeadline =
            std::chrono::steady_clock::now() + std::chrono::seconds(m_options.keepAliveSeconds + kAttemptGraceSeconds);
        const auto attemptOver = [this] { return m_stopping || m_loopEnded || !m_loopRunning || m_connackSeen; };
        waitServing(lock, attemptDeadline, attemptOver);
        if (!attemptOver()) m_loopEnded = true;
        waitServing(lock, std::chrono::steady_clock::time_point::max(),
                    [this] { return m_stopping || m_loopEnded || !m_loopRunning; });
        if (m_stopping) break;
        // libmosquitto's thread has ended or is ending; it is joined before it starts anew.
        const bool wasRunning = m_loopRunning;
        lock.unlock();
        if (wasRunning) endLoop();
        lock.lock();
        m_loopEnded = false;
        m_loopRunning = false;
        const auto retry =
            std::chrono::steady_clock::now() + std::chrono::seconds(RetryDelaySeconds(m_options, m_attempts));
        waitServing(lock, retry, [this] { return m_stopping; });
    }
    const bool running = m_loopRunning;
    lock.unlock();
    if (!running) return;
    // A clean disconnect when connected, so the broker keeps the last will to itself.
    endLoop();
}

void MqttClient::endLoop()
{
    // Without a connection there is nothing to disconnect; anything else is worth a line.
    const int disconnected = m_lib->disconnect(m_mosq);
    if (disconnected != MOSQ_ERR_SUCCESS && disconnected != MOSQ_ERR_NO_CONN)
        qCInfo(lcNet) << "disconnect:" << m_lib->strerror(disconnected);
    const int stopped = m_lib->loopStop(m_mosq, false);
    if (stopped != MOSQ_ERR_SUCCESS) qCInfo(lcNet) << "network thread did not stop:" << m_lib->strerror(stopped);
}

bool MqttClient::connectAndLoop()
{
    const BrokerAddress& broker = m_options.broker;
    {
        std::lock_guard lock(m_mutex);
        m_connackSeen = false;
        ++m_attempts;
    }
    if (broker.tls) {
        // Without a certificate file of the user's, the system's own authorities.
        const QByteArray caFile = broker.caFile.toUtf8();
        const int rc = m_lib->tlsSet(m_mosq, caFile.isEmpty() ? nullptr : caFile.constData(),
                                     caFile.isEmpty() ? kSystemCertificates : nullptr, nullptr, nullptr, nullptr);
        if (rc != MOSQ_ERR_SUCCESS) {
            changeLink(LinkState::Reconnecting, LinkProblem::CertificateRejected);
            return false;
        }
    }
    const int rc =
        m_lib->connectAsync(m_mosq, broker.host.toUtf8().constData(), broker.port, m_options.keepAliveSeconds);
    if (rc == MOSQ_ERR_EAI || rc == MOSQ_ERR_TLS) {
        changeLink(LinkState::Reconnecting,
                   rc == MOSQ_ERR_EAI ? LinkProblem::HostNotFound : LinkProblem::CertificateRejected);
        return false;
    }
    // Any other failure of the first attempt is retried by the loop like a lost connection.
    if (rc != MOSQ_ERR_SUCCESS) changeLink(LinkState::Reconnecting, LinkProblem::None);
    return m_lib->loopStart(m_mosq) == MOSQ_ERR_SUCCESS;
}

bool RefusesLogin(int connackCode)
{
    constexpr int kBadCredentials = 4;
    constexpr int kNotAuthorised = 5;
    return connackCode == kBadCredentials || connackCode == kNotAuthorised;
}

int RetryDelaySeconds(const MqttOptions& options, int failedAttempts)
{
    const int step = std::clamp(failedAttempts, 1, 8);
    return std::clamp(options.firstRetrySeconds << (step - 1), options.firstRetrySeconds, options.lastRetrySeconds);
}

void MqttClient::changeLink(LinkState state, LinkProblem problem)
{
    if (m_handlers.linkChanged) m_handlers.linkChanged(state, problem);
}

void MqttClient::onLog(mosquitto*, void* self, int level, const char* text)
{
    // libmosquitto tells of a failed TLS handshake only here, and its thread may end without a
    // callback after it: the attempt is over either way.
    if (level != MOSQ_LOG_ERR || !text || std::strstr(text, "OpenSSL Error") == nullptr) return;
    auto* client = static_cast<MqttClient*>(self);
    {
        std::lock_guard lock(client->m_mutex);
        if (client->m_stopping || client->m_connected) return;
        client->m_loopEnded = true;
    }
    // libmosquitto holds its own locks here: the watcher ends the loop.
    client->m_wake.notify_all();
    client->changeLink(LinkState::Reconnecting, LinkProblem::CertificateRejected);
}

void MqttClient::onConnect(mosquitto*, void* self, int rc)
{
    auto* client = static_cast<MqttClient*>(self);
    {
        std::lock_guard lock(client->m_mutex);
        client->m_connackSeen = true;
        client->m_connected = rc == 0;
        client->m_refusal = RefusesLogin(rc) ? LinkProblem::LoginRefused
                            : rc != 0        ? LinkProblem::Refused
                                             : LinkProblem::None;
        if (rc == 0) client->m_attempts = 0;
    }
    if (rc != 0) {
        const bool login = RefusesLogin(rc);
        qCInfo(lcNet) << "broker refused the connection, code" << rc;
        client->changeLink(LinkState::Reconnecting, login ? LinkProblem::LoginRefused : LinkProblem::Refused);
        return;
    }
    client->changeLink(LinkState::Connected, LinkProblem::None);
    if (client->m_handlers.connected) client->m_handlers.connected();
}

void MqttClient::onDisconnect(mosquitto*, void* self, int rc)
{
    // loop_forever looks at errno once this returns.
    const int error = errno;
    qCInfo(lcNet) << "connection ended, code" << rc << "errno" << error;
    auto* client = static_cast<MqttClient*>(self);
    bool handshakeFailed = false;
    bool stopping = false;
    LinkProblem refusal = LinkProblem::None;
    {
        std::lock_guard lock(client->m_mutex);
        stopping = client->m_stopping;
        handshakeFailed = client->m_options.broker.tls && !client->m_connackSeen;
        refusal = client->m_refusal;
        client->m_connected = false;
        // Our watcher makes every new attempt, with its backoff and its TLS set-up; the loop ends.
        client->m_loopEnded = true;
        client->m_farewellMids.clear();
    }
    // Ends libmosquitto's own loop; there is no connection left to fail.
    if (!stopping) client->m_lib->disconnect(client->m_mosq);
    client->m_wake.notify_all();
    if (!stopping) {
        const bool tlsFailure = handshakeFailed && (rc == MOSQ_ERR_TLS || error == EPROTO || rc == MOSQ_ERR_ERRNO);
        // A refused login stays the reason until a connection is accepted.
        client->changeLink(LinkState::Reconnecting, tlsFailure ? LinkProblem::CertificateRejected : refusal);
    }
    errno = error;
}

void MqttClient::onPublish(mosquitto*, void* self, int mid)
{
    auto* client = static_cast<MqttClient*>(self);
    bool farewell = false;
    {
        std::lock_guard lock(client->m_mutex);
        farewell = client->m_farewellMids.erase(mid) > 0;
    }
    if (farewell) {
        client->m_wake.notify_all();
        return;
    }
    if (client->m_handlers.acknowledged) client->m_handlers.acknowledged(mid);
}

void MqttClient::onMessage(mosquitto*, void* self, const mosquitto_message* message)
{
    auto* client = static_cast<MqttClient*>(self);
    if (!message->topic) return;
    const qsizetype limit = client->m_options.maxPayloadBytes;
    if (limit > 0 && message->payloadlen > limit) {
        if (client->m_handlers.oversized) client->m_handlers.oversized(QByteArray(message->topic), message->payloadlen);
        return;
    }
    if (!client->m_handlers.received) return;
    client->m_handlers.received(QByteArray(message->topic),
                                QByteArray(static_cast<const char*>(message->payload), message->payloadlen));
}

}  // namespace tarvelo
