/*
 * Acts as the instrument behind the line: command frames come in, acknowledgements and data lines
 * go out, with the configured faults applied on the way. onReceived() gathers bytes into frames
 * and handle() picks the action by the first letter. Acknowledgements pass through answer() and
 * data lines through sendDataLine(); both end in transmit(), which feeds the line's queue, so
 * output leaves in the order of the calls. A running stream is driven by a timer that calls
 * sendRecord(). The simulated clock and the K-factor text are shared state: commands change them
 * and later records show the change.
 */
#include "SimulatedInstrument.h"

#include "ConcentrationProfile.h"
#include "InstrumentLines.h"
#include "PtyLine.h"
#include "Transcript.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace tarvelo::sim {

namespace {

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");
// Junk contains neither letters, digits nor line ends, so it never forms a frame by accident.
const QByteArray kJunkCharacters = QByteArrayLiteral("#$%&*+=?@~");
// Least length of an overlong data line, not counting its CR LF.
constexpr int kOverlongLength = 150;

}  // namespace

// The random generator is seeded from m_setup because setup has been moved from by then. This
// relies on m_setup being declared before m_random.
SimulatedInstrument::SimulatedInstrument(PtyLine& line, Transcript& transcript, InstrumentSetup setup, QObject* parent)
    : QObject(parent), m_line(line), m_transcript(transcript), m_setup(std::move(setup)), m_random(m_setup.seed)
{
    m_clockBase = m_setup.clock.isValid() ? m_setup.clock : QDateTime::currentDateTime();
    m_clockRun.start();
    m_stream.setTimerType(Qt::PreciseTimer);
    connect(&m_stream, &QTimer::timeout, this, &SimulatedInstrument::sendRecord);
    connect(&m_line, &PtyLine::received, this, &SimulatedInstrument::onReceived);
    // Output is logged when it has been written, not when it is queued, so an event logged at once
    // can stand before output that was queued earlier.
    connect(&m_line, &PtyLine::written, this, [this](const QByteArray& bytes) { m_transcript.sent(bytes); });
    connect(&m_line, &PtyLine::wentAway, this, [this] {
        m_stream.stop();
        m_transcript.event("unplugged");
    });
}

QDateTime SimulatedInstrument::clock() const
{
    // Elapsed real time is divided by the scale: at 0.01 real seconds per simulated second, 50 ms
    // move the clock on by 5 s.
    return m_clockBase.addMSecs(std::llround(static_cast<double>(m_clockRun.elapsed()) / m_setup.timeScale));
}

void SimulatedInstrument::onReceived(const QByteArray& bytes)
{
    m_input += bytes;
    // A chunk may hold several frames or part of one. From "M\r\nH\r" the frame "M" is handled,
    // and "H\r" stays in m_input until its LF arrives.
    for (qsizetype end = m_input.indexOf('\n'); end >= 0; end = m_input.indexOf('\n')) {
        QByteArray frame = m_input.left(end);
        m_input.remove(0, end + 1);
        if (frame.endsWith('\r')) frame.chop(1);
        handle(frame);
    }
}

void SimulatedInstrument::handle(const QByteArray& frame)
{
    m_transcript.received(frame);
    // Frames are logged before this test, so the transcript also shows those left unanswered.
    if (frame.isEmpty() || m_setup.faults.silent) return;
    const char letter = frame[0];
    if (m_setup.faults.ignored.contains(QLatin1Char(letter))) return;
    const QByteArray parameters = frame.mid(1);
    switch (letter) {
        case 'D':
            startStream(parameters);
            break;
        case 'N':
            // With the late-stop fault the timer keeps running and only a countdown is set, which
            // sendRecord() works off. A second "N" during the countdown does not start it anew.
            // The acknowledgement goes out at once in either case.
            if (m_setup.faults.stopLate > 0 && m_stream.isActive()) {
                if (m_recordsBeforeStop == 0) m_recordsBeforeStop = m_setup.faults.stopLate;
            } else {
                m_stream.stop();
            }
            answer('N');
            break;
        case 'P':
            m_program = parameters;
            answer('P');
            break;
        case 'T':
            setClock(parameters);
            answer('T');
            break;
        case 'E':
            setKFactor(parameters);
            answer('E');
            break;
        case 'M':
            // The clock line travels in the same write as the acknowledgement, unlike the headers
            // of "B", which are sent one by one.
            answer('M', ClockLine(clock()));
            break;
        case 'H':
            answer('H', QByteArray::number(static_cast<int>(m_setup.records.records().size())).rightJustified(4, '0') +
                            kLineEnd);
            break;
        case 'B':
            answer('B');
            for (const StoredRecord& record : m_setup.records.records()) {
                const QByteArray header = HeaderLine(record.id, record.start, record.sampleCount, record.kFactorText);
                transmit(header, m_setup.faults.splitBytes > 0 ? m_setup.faults.splitPauseMs : 0);
            }
            break;
        case 'J':
            sendStoredData(parameters);
            break;
        default:
            m_transcript.event("unknown command, no answer");
            break;
    }
}

void SimulatedInstrument::startStream(const QByteArray& parameters)
{
    // The old stream and any pending late stop end before the acknowledgement, so a "D" without a
    // valid interval still stops a running stream.
    m_stream.stop();
    m_recordsBeforeStop = 0;
    answer('D');
    bool ok = false;
    const int seconds = parameters.toInt(&ok);
    if (!ok || seconds < 1) {
        m_transcript.event("no sampling interval, no records");
        return;
    }
    // The profile restarts with each stream, so a script runs from its top.
    QString error;
    // If the profile cannot be parsed, the stream still runs and its records carry a concentration
    // of 0.
    m_streamProfile = ConcentrationProfile::parse(m_setup.profile, m_setup.seed, &error);
    // An interval of 10 s at a scale of 0.01 becomes 100 ms. The minimum of 1 matters because a
    // QTimer with interval 0 fires on every pass of the event loop.
    m_stream.setInterval(std::max(1, static_cast<int>(std::lround(seconds * 1000.0 * m_setup.timeScale))));
    m_stream.start();
}

void SimulatedInstrument::sendRecord()
{
    sendDataLine(DataRecordLine(clock().time(), m_streamProfile ? m_streamProfile->next() : 0.0, m_setup.kFactorText));
    // With stopLate at 3, three more records follow the "N", and the third one stops the timer.
    if (m_recordsBeforeStop > 0 && --m_recordsBeforeStop == 0) {
        m_stream.stop();
        m_transcript.event("stream stopped late");
    }
}

void SimulatedInstrument::sendStoredData(const QByteArray& parameters)
{
    // "J0" and the four-character identifier.
    const StoredRecord* record = m_setup.records.find(QString::fromLatin1(parameters.mid(1)));
    // Acknowledged even when the record is not found; only the data is missing then.
    answer('J');
    if (!record) {
        m_transcript.event("no such record");
        return;
    }
    // Lines given for the record are sent as they are and take the place of generated ones,
    // whatever its sample count says.
    if (!record->dataLines.isEmpty()) {
        for (const QByteArray& line : record->dataLines) sendDataLine(line + kLineEnd);
        return;
    }
    QString error;
    // Adding the identifier to the seed gives records different random values, yet the same ones
    // at each readout: seed 1 and record 0003 use 4. An identifier that is not a number adds 0.
    std::optional<ConcentrationProfile> profile =
        ConcentrationProfile::parse(m_setup.profile, m_setup.seed + record->id.toUInt(), &error);
    for (int k = 1; k <= record->sampleCount; ++k) {
        // The first sample lies one interval after the start: 13:45:00 with 10 s gives 13:45:10.
        // Only the time of day is kept, so a record may run past midnight.
        const QTime time = record->start.addSecs(static_cast<qint64>(k) * record->intervalSeconds).time();
        sendDataLine(DataRecordLine(time, profile ? profile->next() : 0.0, record->kFactorText));
    }
}

void SimulatedInstrument::setClock(const QByteArray& parameters)
{
    const QDateTime set = QDateTime::fromString(QString::fromLatin1(parameters), QStringLiteral("yyyy;MM;dd;HH;mm;ss"));
    if (!set.isValid()) {
        m_transcript.event("clock not set: malformed date and time");
        return;
    }
    // Base and stopwatch change together; otherwise the time elapsed since the last setting would
    // be added to the new one.
    m_clockBase = set;
    m_clockRun.restart();
}

void SimulatedInstrument::setKFactor(const QByteArray& parameters)
{
    bool ok = false;
    const double value = parameters.toDouble(&ok);
    if (!ok || value < 0 || value >= 100) {
        m_transcript.event("K-factor not set: malformed value");
        return;
    }
    // Applies to stream records from now on; stored records keep their own K-factor. A rejected
    // value leaves the old text in place, though handle() acknowledges "E" all the same.
    m_setup.kFactorText = KFactorText(value);
}

void SimulatedInstrument::answer(char letter, const QByteArray& sameWrite)
{
    const Faults& faults = m_setup.faults;
    // The order is noise, extra junk for "N", the acknowledgement, its ending, then sameWrite.
    // With two noise bytes and "T" in wrongAck the output is two junk characters, "AT" and two
    // more, without CR LF.
    QByteArray text = junk(faults.noiseBytes);
    if (letter == 'N' && faults.junkBeforeAn) text += junk(3);
    text += 'A';
    text += letter;
    text += faults.wrongAck.contains(QLatin1Char(letter)) ? junk(2) : kLineEnd;
    text += sameWrite;
    transmit(text, faults.delayMs);
}

void SimulatedInstrument::sendDataLine(QByteArray line)
{
    const Faults& faults = m_setup.faults;
    // Counts stream and stored lines together over the life of the object, and the line-number
    // faults refer to this count. It is at least 1 when compared, so a setting of 0 never matches.
    ++m_dataLinesSent;
    // Cutting at the last semicolon removes the line end too, so it is added again.
    if (faults.noKFactorField) line = line.left(line.lastIndexOf(';')) + kLineEnd;
    if (m_dataLinesSent == faults.longLineNumber) {
        // The line end comes off first so that the padding goes in front of it: a 28-character
        // record gets ";0" 61 times and reaches 150.
        line.chop(kLineEnd.size());
        while (line.size() < kOverlongLength) line += ";0";
        line += kLineEnd;
    }
    transmit(line, faults.splitBytes > 0 ? faults.splitPauseMs : 0);
    if (m_dataLinesSent == faults.unplugAfterLines) {
        m_transcript.event("unplugging after " + QByteArray::number(m_dataLinesSent) + " data lines");
        // The unplug is queued behind this line, so the line still goes out whole; whatever is
        // queued after it is discarded when the line closes.
        m_line.unplugWhenSent();
    }
}

void SimulatedInstrument::transmit(const QByteArray& bytes, int pauseMs)
{
    const int piece = m_setup.faults.splitBytes;
    if (piece <= 0) {
        m_line.send(bytes, pauseMs);
        return;
    }
    // With pieces of 8, a 30-byte line goes out as 8, 8, 8 and 6 bytes. The caller's pause comes
    // before the first piece only. Each piece is a queue segment of its own and so is logged
    // separately.
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        m_line.send(bytes.mid(at, piece), at == 0 ? pauseMs : m_setup.faults.splitPauseMs);
}

QByteArray SimulatedInstrument::junk(int count)
{
    QByteArray text;
    for (int i = 0; i < count; ++i) text += kJunkCharacters[m_random.bounded(static_cast<int>(kJunkCharacters.size()))];
    return text;
}

}  // namespace tarvelo::sim
