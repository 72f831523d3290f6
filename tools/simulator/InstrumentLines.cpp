/*
 * Formats values as fixed-width Latin-1 lines, padding with zeros or spaces so that fields keep
 * their columns, and ends the lines with CR LF.
 */
#include "InstrumentLines.h"

#include <algorithm>
#include <cmath>

namespace tarvelo::sim {

namespace {

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

}  // namespace

QByteArray DataRecordLine(const QTime& time, double massConcentration, const QString& kFactorText)
{
    // The upper limit is the largest value that fits the seven characters of "000.000".
    const double mass = std::clamp(massConcentration, 0.0, 999.999);
    const double mgPerCpm = kFactorText.toDouble() / 1000.0;
    // With "1.2" one count stands for 0.0012 mg/m3, so 0.052 gives 43.3, sent as 0000043. A
    // K-factor of zero or one that is not a number gives 0 counts instead of a division by zero,
    // and the cap keeps the field at seven digits.
    const qint64 cpm = mgPerCpm > 0 ? std::min<qint64>(std::llround(mass / mgPerCpm), 9999999) : 0;
    return time.toString(QStringLiteral("HH:mm:ss")).toLatin1() + ';' + QByteArray::number(cpm).rightJustified(7, '0') +
           ';' + QByteArray::number(mass, 'f', 3).rightJustified(7, '0') + ';' + kFactorText.toLatin1() + kLineEnd;
}

QByteArray HeaderLine(const QString& id, const QDateTime& start, int sampleCount, const QString& kFactorText)
{
    // The final true in the justify calls cuts text that is too long, so the later columns cannot
    // shift. The widths add up to 4+1+19+1+5+7+3 = 40.
    const QByteArray line = id.toLatin1().leftJustified(4, ' ', true) + ' ' +
                            start.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")).toLatin1() + ' ' +
                            QByteArray::number(sampleCount).rightJustified(5, '0', true) + QByteArray(7, ' ') +
                            kFactorText.toLatin1().rightJustified(3, ' ', true);
    return line + kLineEnd;
}

QByteArray ClockLine(const QDateTime& clock)
{
    return clock.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")).toLatin1() + kLineEnd;
}

QString KFactorText(double timesThousand)
{
    return QString::number(timesThousand, 'f', 1);
}

}  // namespace tarvelo::sim
