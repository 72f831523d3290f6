#pragma once

#include "measure/LiveMeasurement.h"
#include "measure/RecoveryFile.h"

#include <QDateTime>
#include <QObject>

#include <memory>

namespace tarvelo {

struct ApplicationState;
struct Platform;

// Keeps the recovery file of the live measurement: the first sample of a measurement replaces the
// file of the one before, every sample handed to record() is on disk when it returns, and the file is
// closed when the measurement is over. It stays until the data are saved or let go (RemoveRecoveryFile).
// A file that cannot be written never holds up the measurement; the user is told once per
// measurement that it is not protected against a crash, and the log says why.
class RecoveryRecorder final : public QObject {
    Q_OBJECT
public:
    RecoveryRecorder(LiveMeasurement& measurement, const ApplicationState& state, Platform& platform,
                     QObject* parent = nullptr);

    void record(const Sample& sample);

private:
    void onState(LiveMeasurement::State state);
    void reportFailure(const QString& what);

    LiveMeasurement& m_measurement;
    const ApplicationState& m_state;
    Platform& m_platform;
    std::unique_ptr<RecoveryFile> m_file;
    QDateTime m_started;
    bool m_reported = false;
};

}  // namespace tarvelo
