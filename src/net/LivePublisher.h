#pragma once

#include "measure/LiveMeasurement.h"
#include "net/BrokerPublisher.h"
#include "net/NetworkSettings.h"
#include "net/PasswordFile.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <optional>

namespace tarvelo {

struct ApplicationState;
struct Platform;

// Publishes the live measurement to the MQTT broker of the network settings: a copy of every
// sample handed to publish(), the alarm changes, the start and end of a measurement, and the station's
// status. It follows the measurement's signals for the rest and hands copies to the publisher, whose
// client runs on threads of its own, so a slow or absent broker never holds up the measurement.
// With publishing off nothing of this runs.
class LivePublisher final : public QObject {
    Q_OBJECT
public:
    LivePublisher(LiveMeasurement& measurement, const ApplicationState& state, Platform& platform,
                  QObject* parent = nullptr);
    ~LivePublisher() override;

    // Reads Network.ini and the password file of the application folder and applies them.
    void reload();
    void apply(const NetworkSettings& settings, const PasswordRead& password);

    void publish(const Sample& sample);

    bool publishing() const { return m_publisher != nullptr; }
    QString station() const { return m_station; }
    std::optional<LinkSnapshot> snapshot() const;

    // Tests only: the backoff between connection attempts, in seconds.
    void setRetryForTesting(int firstSeconds, int lastSeconds);

signals:
    // The link's state or the number of waiting samples may have changed; read snapshot().
    void linkChanged();

private:
    void onState(LiveMeasurement::State state);
    void onAlarmImages(const AlarmImages& images);
    void onLinkLost();
    void onLinkChanged();
    void post(Outgoing message);
    void announce();

    LiveMeasurement& m_measurement;
    const ApplicationState& m_state;
    Platform& m_platform;
    std::unique_ptr<BrokerPublisher> m_publisher;
    QString m_station;
    NetworkSettings m_applied;
    QString m_appliedPassword;
    QDateTime m_started;
    bool m_measuring = false;
    AlarmFlags m_alarms;
    LinkProblem m_problemShown = LinkProblem::None;
    std::atomic<bool> m_changePending = false;
    int m_firstRetrySeconds = 1;
    int m_lastRetrySeconds = 30;
};

}  // namespace tarvelo
