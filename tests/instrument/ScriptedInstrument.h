#pragma once

#include "PtyLine.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QHash>
#include <QObject>
#include <QString>

namespace tarvelo::test {

// An instrument on a pseudo-terminal of the test's own that answers each command frame with the
// bytes the test gives it: the damaged answers the simulator never sends (a count line that is not
// four digits, a header line cut short, a data line that stops in the middle, an unusable start).
class ScriptedInstrument : public QObject {
    Q_OBJECT
public:
    ScriptedInstrument();

    bool ready() const { return m_ready; }
    QString failure() const { return m_failure; }
    QString device() const { return m_line.slavePath(); }

    // The answer to a frame (given without its CR LF); a frame without one gets no answer, except
    // "N", which gets "AN" CR LF unless told otherwise.
    void answer(const QByteArray& frame, const QByteArray& bytes) { m_answers.insert(frame, bytes); }
    const QByteArrayList& received() const { return m_received; }

signals:
    void frameReceived(const QByteArray& frame);

private:
    void onReceived(const QByteArray& bytes);

    sim::PtyLine m_line;
    bool m_ready = false;
    QString m_failure;
    QByteArray m_input;
    QHash<QByteArray, QByteArray> m_answers;
    QByteArrayList m_received;
};

}  // namespace tarvelo::test
