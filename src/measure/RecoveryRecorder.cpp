#include "measure/RecoveryRecorder.h"

#include "common/ApplicationState.h"
#include "i18n/StringTable.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"

#include <QLoggingCategory>
#include <QTimer>

namespace tarvelo {
namespace {

Q_LOGGING_CATEGORY(lcRecovery, "tarvelo.recovery")

}  // namespace

RecoveryRecorder::RecoveryRecorder(LiveMeasurement& measurement, const ApplicationState& state, Platform& platform,
                                   QObject* parent)
    : QObject(parent), m_measurement(measurement), m_state(state), m_platform(platform)
{
    connect(&measurement, &LiveMeasurement::stateChanged, this, &RecoveryRecorder::onState);
}

void RecoveryRecorder::onState(LiveMeasurement::State state)
{
    switch (state) {
        case LiveMeasurement::State::Starting:
            m_started = m_platform.clock.now();
            return;
        // Without a sample 1 this is still the closed file of the measurement before, and closing
        // it again does nothing.
        case LiveMeasurement::State::Idle:
            if (m_file) m_file->close();
            return;
        case LiveMeasurement::State::Measuring:
        case LiveMeasurement::State::ClosingLink:
            return;
    }
}

void RecoveryRecorder::record(const Sample& sample)
{
    const qint32 i = sample.number;
    if (i == 1) {
        // Until now the file of the measurement before stayed: its data were still on screen.
        m_file = std::make_unique<RecoveryFile>(RecoveryFile::PathIn(m_state.AppPath));
        m_reported = false;
        // A measurement of an earlier run that nobody has decided about is never written over; the
        // main window asks about it before a start.
        if (m_state.RecoveryPending) {
            reportFailure(QStringLiteral("an earlier measurement waits to be saved in"));
            m_file.reset();
            return;
        }
        const RecoveryHeader header{m_measurement.counters().FirstSampleDateText, sample.kFactorText, m_started};
        if (!m_file->start(header)) {
            reportFailure(QStringLiteral("cannot write"));
            return;
        }
    }
    if (!m_file || m_file->append(sample) || m_reported) return;
    reportFailure(QStringLiteral("cannot write sample %1 to").arg(i));
}

void RecoveryRecorder::reportFailure(const QString& what)
{
    if (m_reported) return;
    m_reported = true;
    qCWarning(lcRecovery).noquote() << what << m_file->path() << "-" << m_file->failure();
    // The cycle that took the sample goes on first: a message box waiting for the user must not
    // hold up the next sample.
    QTimer::singleShot(0, this, [this] {
        // With the recorder as the timer's context, the message is dropped if the recorder is
        // destroyed before the event loop gets here.
        ShowMessage(m_platform.messages, ResString(m_state, kStrRecoveryNotProtected), MsgButtons::Ok,
                    MsgIcon::Exclamation, MessageBoxTitle(m_state));
    });
}

}  // namespace tarvelo

#include "moc_RecoveryRecorder.cpp"
