#pragma once

#include "measure/LiveMeasurement.h"
#include "measure/Sample.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace tarvelo {

struct ApplicationState;
struct Platform;
class InstrumentLink;
class LivePublisher;
class RecoveryRecorder;
class SerialPort;
class SystemRandomSource;

// The live session the main window shows: the serial port, the instrument link, the live
// measurement, its recovery file and its publishing, and what an opened file brought. It hands each
// sample on in one order, here and nowhere else: to the recovery file first, so that it is on disk
// before anything else happens with it; then to the broker; then, by sampleReady, to the views.
// It has no widget: the window forwards the user's commands and follows its signals.
class LiveSession final : public QObject {
    Q_OBJECT
public:
    // The date and K-factor lines a data file starts with.
    struct HeaderLines {
        QString dateText;
        QString kFactorText;
    };

    LiveSession(ApplicationState& state, Platform& platform, QObject* parent = nullptr);
    ~LiveSession() override;

    SerialPort& port() { return *m_port; }
    InstrumentLink& link() { return *m_link; }
    LiveMeasurement& measurement() { return *m_measurement; }
    const LiveMeasurement& measurement() const { return *m_measurement; }
    LivePublisher& publisher() { return *m_publisher; }

    // The table came from a data file, which keeps its own date and K-factor lines and is on disk
    // already; forgotten when anything else replaces the table.
    void tableOpenedFromFile(const HeaderLines& lines) { m_openedFile = lines; }
    void tableReplaced() { m_openedFile.reset(); }
    bool tableIsOpenedFile() const { return m_openedFile.has_value(); }

    // Writes the table as a seven-column data file with its header lines; the live measurement's
    // recovery file goes once its data are safe in the file.
    bool saveTable(const QString& path);

    // The program ends: nothing more goes over the line.
    void closePort();

signals:
    // The sample is in the recovery file and on its way to the broker: the views show it now.
    void sampleReady(const Sample& sample);

private:
    void handOn(const Sample& sample);
    HeaderLines headerLines() const;

    ApplicationState& m_state;
    Platform& m_platform;
    std::unique_ptr<SerialPort> m_port;  // MSComm1
    std::unique_ptr<InstrumentLink> m_link;
    std::unique_ptr<SystemRandomSource> m_random;
    std::unique_ptr<LiveMeasurement> m_measurement;
    std::unique_ptr<RecoveryRecorder> m_recovery;
    std::unique_ptr<LivePublisher> m_publisher;
    std::optional<HeaderLines> m_openedFile;
};

}  // namespace tarvelo
