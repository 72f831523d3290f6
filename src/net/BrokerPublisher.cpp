/*
 * Passes messages to an MQTT broker through a queue, so that callers need not wait for the
 * network. post, setStatus and setAnnouncements store what they are given and wake the client,
 * whose handlers then do the publishing. m_mutex guards the queue, the snapshot, the status and
 * the announcements, which both sides use. m_changed is called after the lock is released, so a
 * listener can call snapshot() from it without a deadlock.
 */
#include "net/BrokerPublisher.h"

#include <QLoggingCategory>

namespace tarvelo {
namespace {

Q_LOGGING_CATEGORY(lcPublish, "tarvelo.net.publish", QtWarningMsg)

}  // namespace

BrokerPublisher::BrokerPublisher(Config config, std::function<void()> changed)
    : m_prefix(config.prefix), m_station(config.station), m_changed(std::move(changed)), m_queue(config.capacity)
{
    MqttOptions options = std::move(config.mqtt);
    // A broker allows one connection per client id and drops the older one, so two publishers with
    // the same station need ids of their own.
    if (options.clientId.isEmpty()) options.clientId = QStringLiteral("tarvelo-") + m_station;
    options.cleanSession = true;
    // The broker sends the will itself when the connection breaks without a proper disconnect, so
    // the station shows as offline even after a crash.
    options.will = StatusPublication(m_prefix, m_station, StationStatus::Offline, 1);
    MqttHandlers handlers;
    handlers.connected = [this] { onConnected(); };
    handlers.acknowledged = [this](int mid) { onAcknowledged(mid); };
    handlers.linkChanged = [this](LinkState state, LinkProblem problem) { onLinkChanged(state, problem); };
    handlers.woken = [this] { onWoken(); };
    m_client = std::make_unique<MqttClient>(std::move(options), std::move(handlers));
    // Started only once m_client is set, because the handlers publish through it.
    m_client->start();
}

BrokerPublisher::~BrokerPublisher()
{
    // After an orderly disconnect the broker discards the will, so the offline status is handed
    // over here. The client is destroyed before the queue is counted, since its handlers use the
    // queue too.
    m_client->stop({StatusPublication(m_prefix, m_station, StationStatus::Offline, 1)});
    m_client.reset();
    if (m_queue.size() > 0)
        qCInfo(lcPublish) << m_queue.size() << "messages were not delivered; the recovery file keeps the samples";
}

void BrokerPublisher::post(Outgoing message)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_queue.push(std::move(message)) > 0) {
            // Only the first loss is logged; later ones just raise the count in the snapshot.
            if (m_snapshot.dropped++ == 0)
                qCWarning(lcPublish) << "the queue for the broker is full; the oldest messages give way";
        }
        m_snapshot.waitingSamples = m_queue.waitingSamples();
    }
    // The caller's thread goes no further: the payload is made and handed over on the client's.
    m_client->wake();
    m_changed();
}

void BrokerPublisher::onWoken()
{
    std::lock_guard lock(m_mutex);
    if (m_statusDirty && m_snapshot.state == LinkState::Connected)
        m_client->publish(StatusPublication(m_prefix, m_station, m_status));
    // Cleared even without a connection, since onConnected sends the status and the announcements
    // anyway.
    m_statusDirty = false;
    if (m_announcementsDirty && m_snapshot.state == LinkState::Connected) announce();
    m_announcementsDirty = false;
    handOut();
}

void BrokerPublisher::setAnnouncements(std::vector<Publication> announcements)
{
    {
        std::lock_guard lock(m_mutex);
        // Replaces the earlier list as a whole: of two calls before the client wakes, only the
        // later one is published.
        m_announcements = std::move(announcements);
        m_announcementsDirty = true;
    }
    m_client->wake();
}

void BrokerPublisher::announce()
{
    // The caller must hold m_mutex. An announcement that fails is logged and not tried again until
    // the next connection or the next new list.
    for (const Publication& announcement : m_announcements)
        if (!m_client->publish(announcement)) qCInfo(lcPublish) << "announcement not sent:" << announcement.topic;
}

void BrokerPublisher::setStatus(StationStatus status)
{
    {
        std::lock_guard lock(m_mutex);
        m_status = status;
        m_statusDirty = true;
    }
    m_client->wake();
}

LinkSnapshot BrokerPublisher::snapshot() const
{
    std::lock_guard lock(m_mutex);
    return m_snapshot;
}

void BrokerPublisher::onConnected()
{
    {
        std::lock_guard lock(m_mutex);
        m_snapshot.state = LinkState::Connected;
        m_snapshot.problem = LinkProblem::None;
        // Nothing of the queue goes from here: the client sends what it had in flight again once
        // this returns, and anything handed over now would overtake those.
        m_client->publish(StatusPublication(m_prefix, m_station, m_status));
        announce();
        m_announcementsDirty = false;
    }
    m_changed();
}

void BrokerPublisher::onAcknowledged(int mid)
{
    {
        std::lock_guard lock(m_mutex);
        // Status and announcements do not go through the queue, so an acknowledgement of one of
        // them matches nothing and changes nothing here.
        if (!m_queue.acknowledge(mid)) return;
        m_snapshot.waitingSamples = m_queue.waitingSamples();
        // The acknowledged message has made room, so the next ones can follow at once.
        handOut();
    }
    m_changed();
}

void BrokerPublisher::onLinkChanged(LinkState state, LinkProblem problem)
{
    {
        std::lock_guard lock(m_mutex);
        if (state == LinkState::Connected) return;  // onConnected follows with the status
        m_snapshot.state = state;
        m_snapshot.problem = problem;
        // The messages in flight stay with the client, which sends them again after the reconnect.
    }
    m_changed();
}

void BrokerPublisher::handOut()
{
    // The caller must hold m_mutex. What publish returns goes back to the queue, which needs it to
    // match the later acknowledgement.
    m_queue.handOut(
        kWindow, [this](const Outgoing& message) { return m_client->publish(Format(message, m_prefix, m_station)); });
}

}  // namespace tarvelo
