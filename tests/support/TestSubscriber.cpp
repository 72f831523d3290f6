/*
 * Collects what an MQTT client receives and lets a test wait for it in two ways. The received
 * handler stores each message under m_mutex, then wakes both kinds of waiter: the condition
 * variable serves waitWithoutEvents(), a queued call on the application serves WaitUntil(). The
 * blocking wait can only succeed when the handler runs on a thread other than the waiting one.
 */
#include "support/TestSubscriber.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QSet>
#include <QTimer>

namespace tarvelo::test {

QJsonObject Received::json() const
{
    // A payload that is not a JSON object gives an empty object.
    return QJsonDocument::fromJson(payload).object();
}

TestSubscriber::TestSubscriber(quint16 port, const QString& prefix, const QString& clientId, BrokerAddress broker)
{
    if (broker.host.isEmpty()) broker.host = QStringLiteral("127.0.0.1");
    broker.port = port;
    MqttOptions options;
    options.broker = broker;
    options.clientId = clientId;
    options.cleanSession = false;
    options.firstRetrySeconds = 1;
    options.lastRetrySeconds = 1;
    const QByteArray pattern = (prefix + QStringLiteral("/#")).toUtf8();
    MqttHandlers handlers;
    handlers.connected = [this, pattern] {
        // Subscribes anew on each connect. The flag is set once the call returns; the broker's
        // answer is not looked at here.
        m_client->subscribe(pattern, 1);
        std::lock_guard lock(m_mutex);
        m_subscribed = true;
    };
    handlers.received = [this](const QByteArray& topic, const QByteArray& payload) {
        {
            std::lock_guard lock(m_mutex);
            m_received.append({topic, payload});
        }
        m_arrived.notify_all();
        // Wakes a waiting test at once.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
    };
    m_client = std::make_unique<MqttClient>(options, handlers);
    // The connected handler goes through m_client, so the client starts only once the pointer is
    // set.
    m_client->start();
}

TestSubscriber::~TestSubscriber()
{
    // The client goes first, because its handlers use the mutex, the list and the condition
    // variable.
    m_client.reset();
}

QList<Received> TestSubscriber::all() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

QList<Received> TestSubscriber::on(const QByteArray& topic) const
{
    QList<Received> matching;
    for (const Received& message : all())
        if (message.topic == topic) matching.append(message);
    return matching;
}

bool TestSubscriber::subscribed() const
{
    std::lock_guard lock(m_mutex);
    return m_subscribed;
}

bool TestSubscriber::waitFor(const QByteArray& topic, int count, int timeoutMs) const
{
    return WaitUntil([&] { return on(topic).size() >= count; }, timeoutMs);
}

bool TestSubscriber::waitWithoutEvents(const std::function<bool(const QList<Received>&)>& condition,
                                       int timeoutMs) const
{
    std::unique_lock lock(m_mutex);
    // The condition runs with m_mutex held, so it must judge the list it is given: calling all()
    // or on() from it would lock the same mutex twice.
    return m_arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return condition(m_received); });
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Bounds each wait for events, so the deadline is seen when nothing happens.
    QTimer tick;
    tick.start(20);
    while (!condition() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Asked once more after the deadline, so that something that arrived in the last round still
    // counts.
    return condition();
}

QList<QJsonObject> DistinctSamples(const QList<Received>& messages)
{
    QList<QJsonObject> samples;
    QSet<int> seen;
    for (const Received& message : messages) {
        const QJsonObject object = message.json();
        // QoS 1 may deliver a message twice: numbers 1, 2, 2, 3 become 1, 2, 3. A message without
        // a number reads as 0, so only the first such message is kept.
        const int number = object.value(QStringLiteral("sample")).toInt();
        if (seen.contains(number)) continue;
        seen.insert(number);
        samples.append(object);
    }
    return samples;
}

}  // namespace tarvelo::test
