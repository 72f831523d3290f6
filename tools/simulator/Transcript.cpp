/*
 * Writes a log in which each entry is one line of local time, kind and escaped text, unbuffered.
 */
#include "Transcript.h"

#include <QDateTime>

namespace tarvelo::sim {

bool Transcript::open(const QString& path, QString* error)
{
    m_file.setFileName(path);
    if (m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) return true;
    *error = m_file.errorString();
    return false;
}

QByteArray Transcript::visible(const QByteArray& text)
{
    QByteArray out;
    for (const char c : text) {
        // Unsigned, because a signed char from 0x80 up would be negative and pass for a control
        // character.
        const auto u = static_cast<unsigned char>(c);
        if (c == '\r')
            out += "<CR>";
        else if (c == '\n')
            out += "<LF>";
        else if (u < 0x20 || u == 0x7f)
            out += '<' + QByteArray::number(u, 16).rightJustified(2, '0') + '>';
        else
            out += c;
    }
    return out;
}

void Transcript::write(const char* kind, const QByteArray& text)
{
    // Without an open file entries are dropped, so callers need not ask whether a transcript was
    // wanted.
    if (!m_file.isOpen()) return;
    const QByteArray stamp = QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toLatin1();
    m_file.write(stamp + ' ' + kind + ' ' + visible(text) + '\n');
}

}  // namespace tarvelo::sim
