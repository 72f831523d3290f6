#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

namespace tarvelo {

struct ApplicationState;
struct Platform;
class LiveMeasurement;

// The name an unattended station saves a measurement under in the data folder, dated by its start
// (or by the moment of its recovery), never over an existing file: Tarvelo_20270104_093015.csv,
// Tarvelo_20270104_093015_recovered.csv, then "-2", "-3" before the extension.
QString UnattendedDataPath(const QString& folder, const QDateTime& stamp, bool recovered);

// Saves a measurement that a crash left in the recovery file into the data folder (DefaultFolder,
// else the application folder), without a question, and removes the recovery file once it is
// saved. The saved file's path; nothing when there was none to save or it could not be written (the
// recovery file then stays).
std::optional<QString> SaveRecoveredUnattended(const ApplicationState& state, Platform& platform);

// A station that runs without anyone at it: it starts measuring when the program starts, saves what a
// crash or the end of a measurement leaves, and after a lost line tries the port every few seconds
// and measures again once it opens. Nothing of this runs unless the user asked for it (the setting
// or --measure).
class UnattendedStation final : public QObject {
    Q_OBJECT
public:
    static constexpr int kRetryMs = 5000;

    UnattendedStation(ApplicationState& state, Platform& platform, LiveMeasurement& measurement,
                      QObject* parent = nullptr);

    // The program has started: a recovered measurement is saved, then a measurement starts.
    void begin();
    bool retrying() const { return m_retry.isActive(); }

    // Tests only: the wait between two tries of the port.
    void setRetryForTesting(int ms) { m_retry.setInterval(ms); }

signals:
    // What the station did by itself, for the status bar.
    void told(const QString& text);

private:
    void onFinished();
    void tryPort();
    // Starts a measurement once the port opens (at once in debug mode); whether one runs now.
    bool startIfPortOpens();
    void saveMeasurement();

    ApplicationState& m_state;
    Platform& m_platform;
    LiveMeasurement& m_measurement;
    QTimer m_retry;
    QDateTime m_started;
};

}  // namespace tarvelo
