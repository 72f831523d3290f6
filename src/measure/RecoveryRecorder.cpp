#include "measure/RecoveryRecorder.h"

#include "common/ApplicationState.h"
#include "platform/Clock.h"

#include <QLoggingCategory>

namespace tarvelo {
namespace {

Q_LOGGING_CATEGORY(lcRecovery, "tarvelo.recovery")

}  // namespace

RecoveryRecorder::RecoveryRecorder(LiveMeasurement& measurement, const ApplicationState& state, const Clock& clock,
                                   QObject* parent)
    : QObject(parent), m_measurement(measurement), m_state(state), m_clock(clock)
{
    connect(&measurement, &LiveMeasurement::stateChanged, this, &RecoveryRecorder::onState);
    connect(&measurement, &LiveMeasurement::sampleCompleted, this, [this](qint32 i, double) { onSample(i); });
}

void RecoveryRecorder::onState(LiveMeasurement::State state)
{
    switch (state) {
        case LiveMeasurement::State::Starting:
            m_started = m_clock.now();
            return;
        case LiveMeasurement::State::Idle:
            if (m_file) m_file->close();
            return;
        case LiveMeasurement::State::Measuring:
        case LiveMeasurement::State::ClosingLink:
            return;
    }
}

void RecoveryRecorder::onSample(qint32 i)
{
    const MeasurementTable& table = m_state.Table;
    if (i == 1) {
        // Until now the file of the measurement before stayed: its data were still on screen.
        m_file = std::make_unique<RecoveryFile>(RecoveryFile::PathIn(m_state.AppPath));
        m_reported = false;
        const RecoveryHeader header{m_measurement.counters().FirstSampleDateText, table.KFactorData[1], m_started};
        if (!m_file->start(header)) {
            if (!m_file->path().isEmpty()) qCWarning(lcRecovery).noquote() << "cannot write" << m_file->path();
            m_reported = true;
            return;
        }
    }
    if (!m_file || m_file->append(table, i) || m_reported) return;
    qCWarning(lcRecovery).noquote() << "cannot write sample" << i << "to" << m_file->path();
    m_reported = true;
}

}  // namespace tarvelo
