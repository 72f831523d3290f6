/*
 * Collects the bytes from the pseudo-terminal into frames ending in CR LF, and records and answers
 * each one.
 */
#include "ScriptedInstrument.h"

namespace tarvelo::test {

ScriptedInstrument::ScriptedInstrument()
{
    m_answers.insert("N", "AN\r\n");
    m_ready = m_line.open(&m_failure);
    connect(&m_line, &sim::PtyLine::received, this, &ScriptedInstrument::onReceived);
}

void ScriptedInstrument::onReceived(const QByteArray& bytes)
{
    m_input += bytes;
    // One chunk may hold several frames or part of one: "H", CR LF, "N" yields "H" and keeps "N"
    // until its CR LF arrives.
    for (qsizetype end = m_input.indexOf("\r\n"); end >= 0; end = m_input.indexOf("\r\n")) {
        const QByteArray frame = m_input.left(end);
        m_input.remove(0, end + 2);
        m_received << frame;
        if (const auto answer = m_answers.constFind(frame); answer != m_answers.constEnd()) m_line.send(*answer);
        emit frameReceived(frame);
    }
}

}  // namespace tarvelo::test
