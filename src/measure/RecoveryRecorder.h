#pragma once

#include "measure/LiveMeasurement.h"
#include "measure/RecoveryFile.h"

#include <QDateTime>
#include <QObject>

#include <memory>

namespace tarvelo {

struct ApplicationState;
class Clock;

// Keeps the recovery file of the live measurement: the first sample of a measurement replaces the
// file of the one before, every sample is on disk once it is in the table, and the file is closed
// when the measurement is over. It stays until the data are saved or let go (RemoveRecoveryFile).
// A file that cannot be written is reported once in the log and never holds up the measurement.
class RecoveryRecorder final : public QObject {
    Q_OBJECT
public:
    RecoveryRecorder(LiveMeasurement& measurement, const ApplicationState& state, const Clock& clock,
                     QObject* parent = nullptr);

private:
    void onState(LiveMeasurement::State state);
    void onSample(qint32 i);

    LiveMeasurement& m_measurement;
    const ApplicationState& m_state;
    const Clock& m_clock;
    std::unique_ptr<RecoveryFile> m_file;
    QDateTime m_started;
    bool m_reported = false;
};

}  // namespace tarvelo
