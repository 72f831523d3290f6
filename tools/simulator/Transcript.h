#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace tarvelo::sim {

// What crossed the line, one timestamped line per frame, flushed at once so a test can read it
// while the simulator runs: "2025-05-17T13:45:07.123 RX P2025/05/17;13:45:00;01:30;00100".
// RX is a frame received, TX a piece of output once it is on the line, EV an event of the simulator.
class Transcript {
public:
    bool open(const QString& path, QString* error);
    void received(const QByteArray& frame) { write("RX", frame); }
    void sent(const QByteArray& text) { write("TX", text); }
    void event(const QByteArray& text) { write("EV", text); }

    // Control characters as <CR>, <LF> or <xx>, so each entry stays on its line.
    static QByteArray visible(const QByteArray& text);

private:
    void write(const char* kind, const QByteArray& text);
    QFile m_file;
};

}  // namespace tarvelo::sim
