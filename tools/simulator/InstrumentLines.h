#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace tarvelo::sim {

// The text lines the instrument sends, each with its CR LF.

// 14:05:30;0001234;000.052;1.2 — time of day, counts per minute, mg/m3, K-factor x 1000. The
// counts follow from the concentration and the K-factor (mg/m3 per CPM).
QByteArray DataRecordLine(const QTime& time, double massConcentration, const QString& kFactorText);

// 40 characters: identifier (1-4), start date (6-15), start time (17-24), sample count (26-30) and
// K-factor (38-40).
QByteArray HeaderLine(const QString& id, const QDateTime& start, int sampleCount, const QString& kFactorText);

// yyyy/mm/dd hh:mm:ss, 21 characters with the line end.
QByteArray ClockLine(const QDateTime& clock);

// The K-factor x 1000 with one decimal, as "E" sets it and the headers show it: 1.2 for 0.0012.
QString KFactorText(double timesThousand);

}  // namespace tarvelo::sim
