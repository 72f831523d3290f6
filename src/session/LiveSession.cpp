#include "session/LiveSession.h"

#include "common/ApplicationState.h"
#include "files/DataSaveLoad.h"
#include "link/InstrumentLink.h"
#include "measure/RandomSource.h"
#include "measure/RecoveryFile.h"
#include "measure/RecoveryRecorder.h"
#include "net/LivePublisher.h"
#include "platform/SerialPort.h"

namespace tarvelo {

LiveSession::LiveSession(ApplicationState& state, Platform& platform, QObject* parent)
    : QObject(parent),
      m_state(state),
      m_platform(platform),
      m_port(std::make_unique<SerialPort>()),
      m_link(std::make_unique<InstrumentLink>(state, platform, *m_port)),
      m_random(std::make_unique<SystemRandomSource>()),
      m_measurement(std::make_unique<LiveMeasurement>(state, platform, *m_link, *m_random)),
      m_recovery(std::make_unique<RecoveryRecorder>(*m_measurement, state, platform)),
      m_publisher(std::make_unique<LivePublisher>(*m_measurement, state, platform))
{
    m_port->setObjectName(QStringLiteral("MSComm1"));
    connect(m_measurement.get(), &LiveMeasurement::sampleCompleted, this, &LiveSession::handOn);
    // Only a measurement that ran replaces the table; one that could not start leaves an opened file as it was.
    connect(m_measurement.get(), &LiveMeasurement::finished, this, &LiveSession::tableReplaced);
}

LiveSession::~LiveSession() = default;

void LiveSession::handOn(const Sample& sample)
{
    m_recovery->record(sample);
    m_publisher->publish(sample);
    emit sampleReady(sample);
}

LiveSession::HeaderLines LiveSession::headerLines() const
{
    if (m_openedFile) return *m_openedFile;
    const MeasurementTable& table = m_state.Table;
    // A live measurement is dated by its first sample.
    return {m_measurement->counters().FirstSampleDateText,
            table.KFactorData.size() > 1 ? table.KFactorData[1] : QString()};
}

bool LiveSession::saveTable(const QString& path)
{
    const HeaderLines lines = headerLines();
    const bool saved = SaveDataFile(m_state, m_platform, path, lines.dateText, lines.kFactorText,
                                    m_state.Table.DataCount, SevenColumnLayout);
    // The recovery file is the live measurement's; after a failed save it is all there is of it.
    if (saved && !m_openedFile) RemoveRecoveryFile(m_state);
    return saved;
}

void LiveSession::closePort()
{
    m_link->ClosePort();
}

}  // namespace tarvelo

#include "moc_LiveSession.cpp"
