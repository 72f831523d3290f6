#pragma once

#include "net/MqttClient.h"
#include "net/OutboundQueue.h"

#include <functional>
#include <vector>
#include <memory>
#include <mutex>

namespace tarvelo {

// What the status bar shows of the link.
struct LinkSnapshot {
    LinkState state = LinkState::Connecting;
    LinkProblem problem = LinkProblem::None;
    qsizetype waitingSamples = 0;
    qint64 dropped = 0;

    friend bool operator==(const LinkSnapshot&, const LinkSnapshot&) = default;
};

// One station's messages on their way to the broker: post() takes a copy from any thread and
// returns at once; the broker's acknowledgements free the queue. The retained status is published
// at every connect, and "offline" is both the last will and the farewell of a clean stop.
class BrokerPublisher {
public:
    // At most this many messages are with the connection, unacknowledged, at a time.
    static constexpr int kWindow = 20;

    struct Config {
        QString prefix;
        QString station;
        MqttOptions mqtt;  // the client id and the last will are set here
        qsizetype capacity = OutboundQueue::kDefaultCapacity;
    };

    // changed runs on any thread whenever the snapshot may have changed; it must not block.
    BrokerPublisher(Config config, std::function<void()> changed);
    ~BrokerPublisher();

    void post(Outgoing message);
    void setStatus(StationStatus status);
    // Retained messages that go at every connect and at once when they change: the Home Assistant
    // discovery configs, or the empty payloads that remove them.
    void setAnnouncements(std::vector<Publication> announcements);
    LinkSnapshot snapshot() const;

private:
    void onConnected();
    void onWoken();
    void onAcknowledged(int mid);
    void onLinkChanged(LinkState state, LinkProblem problem);
    // With the mutex held.
    void handOut();
    void announce();

    const QString m_prefix;
    const QString m_station;
    const std::function<void()> m_changed;
    mutable std::mutex m_mutex;
    OutboundQueue m_queue;
    LinkSnapshot m_snapshot;
    StationStatus m_status = StationStatus::Idle;
    bool m_statusDirty = false;
    std::vector<Publication> m_announcements;
    bool m_announcementsDirty = false;
    std::unique_ptr<MqttClient> m_client;
};

}  // namespace tarvelo
