/*
 * Turns the instrument's text records into table entries and makes up records of the same form for
 * the debug mode. ParseDataRecord cuts a record at its semicolons and extends the running sums
 * from the entry before, so samples must be parsed in rising order.
 */
#include "measure/DataRecord.h"

#include "common/ApplicationState.h"
#include "common/NumberText.h"
#include "measure/RandomSource.h"

#include <algorithm>
#include <cmath>

namespace tarvelo {
namespace {

// A record this long carries no K-factor: time, CPM and mass with their line end.
constexpr qsizetype kThreeFieldRecordLength = 25;
constexpr QChar kSeparator = u';';
// The instrument's K-factor is not known in debug mode; the simulator reports a fixed one.
constexpr auto kSimulatedKFactor = ";1.2";
constexpr int kSamplesBelowTwoMilligrams = 10;

double notNegative(double value)
{
    return std::max(value, 0.0);
}

}  // namespace

void ParseDataRecord(MeasurementTable& table, const QString& record, qint32 i)
{
    if (i < 1 || i > table.Capacity()) return;
    const auto index = static_cast<std::size_t>(i);
    const QStringView text(record);

    // In 14:05:30;0000003;001.234;1.2 the separators stand at 8, 16 and 24.
    const qsizetype p1 = text.indexOf(kSeparator);
    const qsizetype p2 = p1 < 0 ? -1 : text.indexOf(kSeparator, p1 + 1);
    table.TimeData[index] = p1 < 0 ? QString() : text.left(p1).toString();
    double relative = 0;
    double mass = 0;
    if (p2 >= 0) {
        relative = LenientNumber(text.mid(p1 + 1, p2 - p1 - 1));
        const qsizetype p3 = text.indexOf(kSeparator, p2 + 1);
        if (text.size() == kThreeFieldRecordLength || p3 < 0) {
            mass = LenientNumber(text.mid(p2 + 1));
        } else {
            mass = LenientNumber(text.mid(p2 + 1, p3 - p2 - 1));
            table.KFactorData[index] = GeneralNumberForm(LenientNumber(text.mid(p3 + 1)));
        }
    }
    table.RelativeCData[index] = notNegative(relative);
    table.MassCData[index] = notNegative(mass);
    // The sums build on the stored values, in which negatives are already 0. Entry 0 is the
    // starting value for sample 1, and parsing the same entry again replaces its sum instead of
    // adding to it twice.
    table.RelativeIntegratedData[index] = table.RelativeCData[index] + table.RelativeIntegratedData[index - 1];
    table.MassIntegratedData[index] = table.MassCData[index] + table.MassIntegratedData[index - 1];
}

QString InstrumentTimeText(const QTime& time)
{
    return time.toString(QStringLiteral("HH:mm:ss"));
}

QString SimulatedRecord(const QString& timeText, qint32 i, RandomSource& random)
{
    // Each sample takes two draws, and after the tenth a third one picks the mass range. With b =
    // 0.617 the mass is 1.234 at first, later 2.468 or 3.702.
    const double a = random.next();
    const double b = random.next();
    double mass = 2 * b;
    if (i > kSamplesBelowTwoMilligrams) mass = std::floor(2 * random.next()) == 0 ? 4 * b : 6 * b;
    const auto counts = static_cast<int>(std::floor(5 * a));
    return timeText + kSeparator + QStringLiteral("%1").arg(counts, 7, 10, QLatin1Char('0')) + kSeparator +
           QString::asprintf("%07.3f", mass) + QLatin1String(kSimulatedKFactor);
}

}  // namespace tarvelo
