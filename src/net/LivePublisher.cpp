#include "net/LivePublisher.h"

#include "common/ApplicationState.h"
#include "i18n/StringTable.h"
#include "net/HomeAssistant.h"
#include "net/NetworkMessages.h"
#include "net/SampleCopy.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"

#include <QSysInfo>

namespace tarvelo {
namespace {

AlarmFlags FlagsOf(const AlarmImages& images)
{
    return {images.Image1, images.Image2, images.Image3};
}

}  // namespace

LivePublisher::LivePublisher(LiveMeasurement& measurement, const ApplicationState& state, Platform& platform,
                             QObject* parent)
    : QObject(parent), m_measurement(measurement), m_state(state), m_platform(platform)
{
    connect(&measurement, &LiveMeasurement::stateChanged, this, &LivePublisher::onState);
    connect(&measurement, &LiveMeasurement::alarmImagesChanged, this, &LivePublisher::onAlarmImages);
    connect(&measurement, &LiveMeasurement::linkLost, this, &LivePublisher::onLinkLost);
}

LivePublisher::~LivePublisher()
{
    // The publisher's threads call back into this object until they are stopped.
    m_publisher.reset();
}

void LivePublisher::reload()
{
    apply(ReadNetworkSettings(NetworkSettingsPath(m_state.AppPath)),
          ReadPasswordFile(PasswordFilePath(m_state.AppPath)));
}

void LivePublisher::apply(const NetworkSettings& settings, const PasswordRead& password)
{
    // The same settings again keep the link and whatever waits in its queue.
    if (m_publisher && m_applied == settings && m_appliedPassword == password.password &&
        password.status == PasswordRead::Status::Ok)
        return;
    m_applied = settings;
    m_appliedPassword = password.password;
    m_publisher.reset();
    m_problemShown = LinkProblem::None;
    if (!settings.publish) {
        emit linkChanged();
        return;
    }
    if (password.status == PasswordRead::Status::TooOpen || password.status == PasswordRead::Status::Unreadable) {
        ShowNetworkMessage(m_state, m_platform,
                           password.status == PasswordRead::Status::TooOpen ? NetworkMessage::PasswordFileTooOpen
                                                                            : NetworkMessage::PasswordFileUnreadable,
                           PasswordFilePath(m_state.AppPath));
        emit linkChanged();
        return;
    }
    m_station =
        settings.station.isEmpty() ? DefaultStationName(QSysInfo::machineHostName(), m_state.RsPort) : settings.station;
    BrokerPublisher::Config config;
    config.prefix = settings.topicPrefix;
    config.station = m_station;
    config.mqtt.broker = {settings.host,   settings.port,     settings.tls,
                          settings.caFile, settings.userName, password.password};
    config.mqtt.firstRetrySeconds = m_firstRetrySeconds;
    config.mqtt.lastRetrySeconds = m_lastRetrySeconds;
    m_publisher = std::make_unique<BrokerPublisher>(std::move(config), [this] {
        // Many changes in a row reach the window as one.
        if (!m_changePending.exchange(true))
            QMetaObject::invokeMethod(this, &LivePublisher::onLinkChanged, Qt::QueuedConnection);
    });
    m_publisher->setStatus(m_measurement.running() ? StationStatus::Measuring : StationStatus::Idle);
    announce();
    emit linkChanged();
}

void LivePublisher::announce()
{
    // Sent with discovery off too: the empty configs remove what an earlier start left on the broker.
    m_publisher->setAnnouncements(
        HomeAssistantDiscovery(m_applied.topicPrefix, m_station, m_applied.homeAssistant, m_state.MeasureTime_Minute));
}

// No value means there is no publisher, which differs from a link that is down.
std::optional<LinkSnapshot> LivePublisher::snapshot() const
{
    if (!m_publisher) return std::nullopt;
    return m_publisher->snapshot();
}

// Takes effect when apply() next builds a publisher; a link already running keeps its retry times.
void LivePublisher::setRetryForTesting(int firstSeconds, int lastSeconds)
{
    m_firstRetrySeconds = firstSeconds;
    m_lastRetrySeconds = lastSeconds;
}

void LivePublisher::onState(LiveMeasurement::State state)
{
    // Followed with publishing off too, so settings applied during a measurement name it rightly.
    const QDateTime now = m_platform.clock.now();
    if (state == LiveMeasurement::State::Measuring && !m_measuring) {
        m_started = now;
        m_measuring = true;
        m_alarms = {};
        if (!m_publisher) return;
        MeasurementMessage start;
        start.event = MeasurementMessage::Event::Start;
        start.measurementStart = m_started;
        start.time = now;
        start.runMode = IsSet(m_state.ProgMode);
        start.intervalSeconds = m_state.MeasureTime_Minute;
        start.count = m_measurement.sampleCount();
        start.twaAlarm = m_state.TWA_Alarm;
        start.stelAlarm = m_state.STEL_Alarm;
        start.ceilingAlarm = m_state.C_Alarm;
        post(start);
        m_publisher->setStatus(StationStatus::Measuring);
        // The expiry follows the interval of this measurement.
        if (m_applied.homeAssistant) announce();
    } else if (state == LiveMeasurement::State::Idle && m_measuring) {
        m_measuring = false;
        if (!m_publisher) return;
        MeasurementMessage end;
        end.event = MeasurementMessage::Event::End;
        end.measurementStart = m_started;
        end.time = now;
        end.samples = m_state.Table.DataCount;
        end.reason = m_measurement.endReason();
        post(end);
        m_publisher->setStatus(StationStatus::Idle);
    }
}

void LivePublisher::publish(const Sample& sample)
{
    if (!m_publisher) return;
    // The PC's clock at the sample's arrival, the clock of every other message: the instrument's own
    // time of day, which can be far off and knows no date nor clock change, goes beside it as it came.
    post(SampleCopy(sample, m_started));
}

// Posts only real changes of the flags: when the images change but the flags equal m_alarms,
// nothing goes out. Each message carries the new flags and the ones before, so m_alarms is updated
// only after the post.
void LivePublisher::onAlarmImages(const AlarmImages& images)
{
    if (!m_publisher || !m_measuring) return;
    const AlarmFlags now = FlagsOf(images);
    if (now == m_alarms) return;
    post(AlarmMessage{m_started, m_state.Table.DataCount, m_platform.clock.now(), now, m_alarms});
    m_alarms = now;
}

void LivePublisher::onLinkLost()
{
    // At once, on the client's thread: a message box that waits for the user holds up nothing.
    if (m_publisher && m_measuring) m_publisher->setStatus(StationStatus::LinkLost);
}

// Needs a publisher; the callers check for one first. Returns without waiting for the broker.
void LivePublisher::post(Outgoing message)
{
    m_publisher->post(std::move(message));
}

void LivePublisher::onLinkChanged()
{
    // Cleared before the snapshot is read: a change that comes in afterwards queues another call.
    // Cleared after the read, that change could be missed.
    m_changePending = false;
    // The call was queued, and apply() may have removed the publisher in the meantime.
    if (!m_publisher) return;
    const LinkProblem problem = m_publisher->snapshot().problem;
    // A problem of None is not enough, because a link still connecting for the first time has none
    // either. Only a working connection allows the next message.
    if (problem == LinkProblem::None && m_publisher->snapshot().state == LinkState::Connected)
        m_problemShown = LinkProblem::None;
    emit linkChanged();
    // One message for a refused login or certificate, not one per attempt: the next comes only
    // after the link has worked again or the settings have changed.
    if ((problem == LinkProblem::LoginRefused || problem == LinkProblem::CertificateRejected) &&
        m_problemShown == LinkProblem::None) {
        // Set before the box opens, so a link change handled while the box is waiting does not
        // open a second one.
        m_problemShown = problem;
        ShowNetworkMessage(
            m_state, m_platform,
            problem == LinkProblem::LoginRefused ? NetworkMessage::LoginRefused : NetworkMessage::CertificateRejected,
            {});
    }
}

}  // namespace tarvelo

#include "moc_LivePublisher.cpp"
