#pragma once

#include <QString>
#include <QTime>
#include <QtGlobal>

namespace tarvelo {

struct MeasurementTable;
class RandomSource;

// Splits one data record "time;CPM;mass;K-factor" into entry i of the table and extends the two
// running sums from entry i - 1. Records that do not follow the format are taken as far as their
// separators allow: a field that ends at a missing separator, and every field after it, stays
// empty or 0. Negative concentrations are stored as 0. An index outside 1..N changes nothing.
void ParseDataRecord(MeasurementTable& table, const QString& record, qint32 i);

// The record the debug mode makes up for sample i at the given time of day, for example
// 14:05:30;0000003;001.234;1.2: 0 to 4 CPM, and below 2 mg/m3 for the first ten samples, below
// 4 or 6 mg/m3 after them.
QString SimulatedRecord(const QString& timeText, qint32 i, RandomSource& random);

// A time of day as the instrument writes it in its records, 24-hour hh:mm:ss on every system: the
// debug mode's made-up samples take this form too, so their files open again wherever they are read.
QString InstrumentTimeText(const QTime& time);

}  // namespace tarvelo
