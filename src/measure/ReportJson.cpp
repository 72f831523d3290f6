/*
 * Writes an exposure report as JSON from the figures already computed for it. Small helpers round
 * the numbers, turn a sample number into a time or null, and join the parts of nested objects;
 * ReportJson then puts the whole together in one initializer. A value that does not exist becomes
 * null while its key stays, so a script finds the same keys in each report. QJsonObject sorts its
 * keys, so the order of the entries in the code does not show in the output.
 */
#include "measure/ReportJson.h"

#include "measure/ExposureReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tarvelo {
namespace {

// Goes out with each report, so that a script can check which layout it is reading.
constexpr int kSchema = 1;
// Ten significant digits keep every figure a file can hold and drop the binary noise of the sums
// (0.30000000000000004).
constexpr int kSignificantDigits = 10;

QJsonValue Number(double value)
{
    // Rounds by way of text and back, so the result is still a JSON number and not a string:
    // 123456.789012 becomes 123456.789.
    return QString::number(value, 'g', kSignificantDigits).toDouble();
}

QJsonValue Time(const ExposureReport& report, qint32 sample)
{
    // Callers pass sample 0 where there is none. An empty text becomes null, which a script can
    // tell from a time.
    const QString text = ReportTimeText(report, sample);
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

// A maximum with its time; nothing of the kind for a measurement without samples.
QJsonObject Extreme(const ExposureReport& report, const char* key, const SampleValue& value)
{
    QJsonObject object;
    // A default QJsonValue is null. The key "max" gives the two entries "max" and "max_time", and
    // both are present even without samples.
    object[QLatin1String(key)] = report.figures.samples ? Number(value.value) : QJsonValue();
    object[QLatin1String(key) + QLatin1String("_time")] = Time(report, value.sample);
    return object;
}

QJsonObject Merged(QJsonObject into, const QJsonObject& from)
{
    // The first object is taken by value, so the caller's own stays as it was. A key found in both
    // takes the value of the second; the parts joined below share no keys.
    for (auto it = from.begin(); it != from.end(); ++it) into.insert(it.key(), it.value());
    return into;
}

}  // namespace

QByteArray ReportJson(const ExposureReport& report)
{
    const ReportFigures& f = report.figures;
    const bool any = f.samples > 0;
    // Without samples the figures are still at their initial zeros, which would look like
    // measurements if they were written as numbers.
    const auto figure = [any](double value) { return any ? Number(value) : QJsonValue(); };

    QJsonObject above;
    // All three alarms get an entry, with zeros when the limit was not exceeded, so a script need
    // not test for the key.
    for (const ReportAlarm alarm : kReportAlarms)
        above[ReportAlarmKey(alarm)] = QJsonObject{{QStringLiteral("samples"), f.aboveOf(alarm).samples},
                                                   {QStringLiteral("seconds"), f.aboveOf(alarm).seconds}};
    QJsonArray events;
    // An alarm that still rang at the last sample has no clearing; value_or(0) turns that into the
    // sample number for none.
    for (const AlarmEvent& event : f.events)
        events.append(QJsonObject{{QStringLiteral("alarm"), ReportAlarmKey(event.alarm)},
                                  {QStringLiteral("raised"), Time(report, event.raised)},
                                  {QStringLiteral("cleared"), Time(report, event.cleared.value_or(0))}});

    // The start needs the check because sample 1 does not exist in an empty measurement; the end
    // does not, as f.samples is then 0 itself. The time of making is converted to its own offset
    // from UTC because Qt writes a local time in ISO form without one. With the conversion the
    // text ends in something like +02:00 and names one instant wherever it is read.
    const QJsonObject object{
        {QStringLiteral("schema"), kSchema},
        {QStringLiteral("file"), report.fileName},
        {QStringLiteral("date"), report.dateText},
        {QStringLiteral("start"), Time(report, any ? 1 : 0)},
        {QStringLiteral("end"), Time(report, f.samples)},
        {QStringLiteral("clock"),
         report.clock == ExposureReport::Clock::Instrument ? QStringLiteral("instrument") : QStringLiteral("computer")},
        {QStringLiteral("duration_s"), f.durationSeconds},
        {QStringLiteral("samples"), f.samples},
        {QStringLiteral("interval_s"), any && f.intervalSeconds > 0 ? QJsonValue(f.intervalSeconds) : QJsonValue()},
        {QStringLiteral("k_factor"), report.kFactor ? Number(*report.kFactor) : QJsonValue()},
        {QStringLiteral("alarm_values_mg_m3"), QJsonObject{{QStringLiteral("twa"), Number(report.limits.TWA_Alarm)},
                                                           {QStringLiteral("stel"), Number(report.limits.STEL_Alarm)},
                                                           {QStringLiteral("c"), Number(report.limits.C_Alarm)}}},
        {QStringLiteral("alarm_values_source"), report.limitsSource},
        {QStringLiteral("averages_computed"), f.averagesComputed},
        {QStringLiteral("mass_mg_m3"),
         Merged(Merged(QJsonObject{{QStringLiteral("mean"), figure(f.massMean)}}, Extreme(report, "max", f.massMax)),
                Extreme(report, "min", f.massMin))},
        {QStringLiteral("twa_mg_m3"),
         Merged(QJsonObject{{QStringLiteral("final"), figure(f.twaFinal)}}, Extreme(report, "max", f.twaMax))},
        {QStringLiteral("stel_mg_m3"),
         Merged(QJsonObject{{QStringLiteral("final"), figure(f.stelFinal)}}, Extreme(report, "max", f.stelMax))},
        {QStringLiteral("integrated_final"),
         QJsonObject{{QStringLiteral("relative_cpm"), figure(f.relativeIntegratedFinal)},
                     {QStringLiteral("mass_mg_m3"), figure(f.massIntegratedFinal)}}},
        {QStringLiteral("above"), above},
        {QStringLiteral("alarm_events"), events},
        {QStringLiteral("note"), report.note},
        {QStringLiteral("program_version"), report.version},
        {QStringLiteral("made"), report.made.toOffsetFromUtc(report.made.offsetFromUtc()).toString(Qt::ISODate)},
        {QStringLiteral("made_clock"), QStringLiteral("computer")},
    };
    // toJson returns UTF-8, so the bytes can be written out without further encoding.
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

}  // namespace tarvelo
