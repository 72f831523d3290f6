#pragma once

#include "ConcentrationProfile.h"
#include "StoredRecords.h"

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QRandomGenerator>
#include <QString>
#include <QTimer>

#include <optional>

namespace tarvelo::sim {

class PtyLine;
class Transcript;

// Misbehaviour on request, so every part of the application can be tried against a bad line.
struct Faults {
    bool silent = false;          // answers nothing at all
    QString ignored;              // command letters left without an answer
    int noiseBytes = 0;           // junk characters before each answer
    int splitBytes = 0;           // answers and lines go out in pieces of this size ...
    int splitPauseMs = 0;         // ... with this pause between the pieces
    int delayMs = 0;              // pause before each answer
    int unplugAfterLines = 0;     // the line goes dead after this many data lines (0: never)
    int longLineNumber = 0;       // this data line (counted from 1) is overlong (0: none)
    QString wrongAck;             // letters acknowledged with junk in place of CR LF
    bool junkBeforeAn = false;    // "AN" comes after some junk
    int stopLate = 0;             // the stream goes on for this many records after "N"
    bool noKFactorField = false;  // data lines end after the mass concentration
};

struct InstrumentSetup {
    double timeScale = 1.0;  // real seconds per simulated second
    QString kFactorText = QStringLiteral("1.2");
    QDateTime clock;  // the instrument's clock at start
    quint32 seed = 1;
    QString profile = QStringLiteral("wave");
    StoredRecords records;
    Faults faults;
};

// The instrument's side of the protocol: reads command frames from the line and answers them with
// acknowledgements, records, the clock line, the record count, headers and stored data.
class SimulatedInstrument : public QObject {
    Q_OBJECT
public:
    SimulatedInstrument(PtyLine& line, Transcript& transcript, InstrumentSetup setup, QObject* parent = nullptr);

private:
    void onReceived(const QByteArray& bytes);
    void handle(const QByteArray& frame);
    void startStream(const QByteArray& parameters);
    void sendRecord();
    void sendStoredData(const QByteArray& parameters);
    void setClock(const QByteArray& parameters);
    void setKFactor(const QByteArray& parameters);

    // The acknowledgement of letter, with the noise, delay and wrong-acknowledgement faults, and
    // whatever belongs to it in the same piece of output.
    void answer(char letter, const QByteArray& sameWrite = {});
    // One data line (a record of the stream or of a stored record): overlong and unplug faults.
    void sendDataLine(QByteArray line);
    void transmit(const QByteArray& bytes, int pauseMs);
    QByteArray junk(int count);
    QDateTime clock() const;

    PtyLine& m_line;
    Transcript& m_transcript;
    InstrumentSetup m_setup;
    QRandomGenerator m_random;
    QByteArray m_input;
    QTimer m_stream;
    std::optional<ConcentrationProfile> m_streamProfile;
    int m_recordsBeforeStop = 0;  // counting down after a late-stopping "N"; 0: not stopping
    int m_dataLinesSent = 0;
    QDateTime m_clockBase;
    QElapsedTimer m_clockRun;
    QByteArray m_program;
};

}  // namespace tarvelo::sim
