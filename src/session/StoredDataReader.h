#pragma once

#include "link/InstrumentLink.h"
#include "link/StoredRecords.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QTimer;

namespace tarvelo {

struct ApplicationState;
struct Platform;
class RandomSource;

// The conversation of the stored-data readout: the record count and the headers ("H", "B"), one
// record's data lines ("J") into the measurement table, and the record's data file. In debug mode it
// makes the records and their samples up instead. The reads are coroutines of an exchange of the
// link's runner: every wait returns to the event loop, ends as soon as the runner is asked to stop and
// has a time limit, and every line it collects has a length limit, so a silent, babbling or unplugged
// instrument ends the read instead of holding it or filling memory.
class StoredDataReader : public QObject {
    Q_OBJECT
public:
    // timer1 is the readout window's timer; it paces the samples of the debug mode.
    StoredDataReader(ApplicationState& state, Platform& platform, InstrumentLink& link, QTimer& timer1,
                     RandomSource& random, QObject* parent = nullptr);

    // Done; the stop request ended it; the link failed (the log line, where one is due, is written,
    // and the link's lastFailure() says why).
    enum class Outcome { Done, Stopped, LinkError };

    // Fills headers with row 0 empty and row i for record i; only row 0 when the instrument holds
    // none. In run mode the port must be open. headers must outlive the read.
    QCoro::Task<Outcome> ReadHeaders(QList<RecordHeader>& headers);
    // Sizes the measurement table to the record's sample count and fills it.
    QCoro::Task<Outcome> ReadRecord(RecordHeader header);

    // The record's data file in the data folder, once the user has agreed to replace an existing
    // one; none when the record is not to be saved (a message has said why).
    std::optional<QString> TargetPath(const RecordHeader& header);
    // Writes the measurement table as the record's data file; false when it could not (message 235
    // has been shown).
    bool SaveRecord(const RecordHeader& header, const QString& path);

    // The number of samples of a record: its five-digit count field, never negative.
    static qint32 SampleCount(const RecordHeader& header);

    // The interval the window's timer is built with.
    static constexpr int kTimer1DesignIntervalMs = 10;

signals:
    void recordCountRead(int count);
    void headerRead(int i, int count);
    void sampleRead(int j, int count);

private:
    bool runMode() const;
    static Outcome outcomeOf(InstrumentLink::Exchange exchange);
    bool stopRequested() const;
    QCoro::Task<Outcome> readRecordCount(QByteArray answer, int& count);
    QCoro::Task<Outcome> readHeaderLine(QByteArray& line);
    QCoro::Task<Outcome> readDataLine(QByteArray& line);
    QCoro::Task<Outcome> failWithLog(LinkFailure::Kind kind, const char* commandName, QByteArray received,
                                     qsizetype count);
    void inventHeaders(QList<RecordHeader>& headers);
    QCoro::Task<Outcome> inventSamples(qint32 count);

    ApplicationState& m_state;
    Platform& m_platform;
    InstrumentLink& m_link;
    QTimer& m_timer1;
    RandomSource& m_random;
};

}  // namespace tarvelo
