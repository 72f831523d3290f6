#pragma once

#include <QByteArray>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>

#include <memory>

namespace tarvelo::test {

// The far end of a pseudo-terminal, played by the test byte for byte: what the instrument would
// send goes out exactly as given, and everything the program writes is kept. It answers the "N"
// exchange by itself, as any instrument does, so tests only script the data stream.
class ScriptedLine {
public:
    ScriptedLine();
    ~ScriptedLine();
    ScriptedLine(const ScriptedLine&) = delete;
    ScriptedLine& operator=(const ScriptedLine&) = delete;

    bool ready() const { return m_master >= 0; }
    // The device to point COM1 at.
    QString device() const { return m_device; }

    void send(const QByteArray& bytes);
    // Sends the bytes a few at a time from a timer while the program runs, as a slow line would.
    void sendInPieces(const QByteArray& bytes, int pieceSize, int intervalMs);
    // Everything the program has written so far.
    QByteArray received() const { return m_received; }
    // Lets the event loop run until the program has written text; false after timeoutMs.
    bool waitForReceived(const QByteArray& text, int timeoutMs = 10000);
    // The adapter is pulled: the program's side of the line hangs up.
    void unplug();

private:
    void onReadable();

    int m_master = -1;
    int m_keepSlave = -1;
    QString m_device;
    QByteArray m_received;
    qsizetype m_answeredUpTo = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QTimer m_feeder;
    QByteArray m_pending;
    int m_pieceSize = 1;
};

}  // namespace tarvelo::test
