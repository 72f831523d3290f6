#pragma once

#include "net/MqttClient.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace tarvelo::test {

struct Received {
    QByteArray topic;
    QByteArray payload;
    QJsonObject json() const;
};

// Subscribes to everything under a prefix and keeps what arrives, oldest first. By default it
// keeps a session on the broker under a fixed client id, so it misses nothing while the broker
// or the line is away.
class TestSubscriber {
public:
    TestSubscriber(quint16 port, const QString& prefix, const QString& clientId = QStringLiteral("test-subscriber"),
                   BrokerAddress broker = {});
    ~TestSubscriber();

    QList<Received> all() const;
    QList<Received> on(const QByteArray& topic) const;
    bool subscribed() const;
    // Lets the event loop run until count messages of the topic are in, or timeoutMs passes.
    bool waitFor(const QByteArray& topic, int count = 1, int timeoutMs = 15000) const;
    // Blocks the calling thread, events and all, until what has arrived meets the condition or
    // timeoutMs passes: the window stands still meanwhile, as it does under a modal box.
    bool waitWithoutEvents(const std::function<bool(const QList<Received>&)>& condition, int timeoutMs) const;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_arrived;
    QList<Received> m_received;
    bool m_subscribed = false;
    std::unique_ptr<MqttClient> m_client;
};

// Lets the event loop run until the condition holds; false when timeoutMs passes first.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 15000);

// The samples of the topic with every sample number taken once, in the order they first came.
QList<QJsonObject> DistinctSamples(const QList<Received>& messages);

}  // namespace tarvelo::test
