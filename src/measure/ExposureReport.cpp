/*
 * Gathers the figures, time texts and timestamps of a measurement into one report, and turns its
 * times, numbers and alarms into text. The time texts and timestamps are filled in step, because
 * the time formatting later reads both with one index.
 */
#include "measure/ExposureReport.h"

#include "common/MeasurementTable.h"
#include "common/NumberText.h"
#include "files/LoadedTimeline.h"
#include "platform/LocaleSource.h"

#include <QDateTime>

namespace tarvelo {
namespace {

QDate DateOf(double timestamp)
{
    return FromDayNumber(timestamp).date();
}

}  // namespace

ExposureReport MakeExposureReport(const MeasurementTable& table, bool hasAverages, const LoadedTimeline& timeline,
                                  const AlarmLimits& limits)
{
    ExposureReport report;
    report.limits = limits;
    report.figures = ComputeReportFigures(table, hasAverages, timeline.x, limits);
    const auto count = static_cast<std::size_t>(report.figures.samples);
    // TimeData counts samples from 1 and timeline.x from 0, so skipping entry 0 here puts sample 1
    // first in both lists.
    report.times.assign(table.TimeData.begin() + 1, table.TimeData.begin() + 1 + static_cast<std::ptrdiff_t>(count));
    report.timestamps.assign(timeline.x.begin(), timeline.x.begin() + static_cast<std::ptrdiff_t>(count));
    return report;
}

std::optional<double> KFactorOfLine(const QString& kFactorLine)
{
    return StrictNumber(kFactorLine);
}

bool PassesMidnight(const ExposureReport& report)
{
    // Only the two ends are compared, which relies on the timestamps being in ascending order.
    return !report.timestamps.empty() && DateOf(report.timestamps.front()) != DateOf(report.timestamps.back());
}

QString ReportTimeText(const ExposureReport& report, qint32 sample)
{
    // Checked before the subtraction below, which would wrap round for sample 0.
    if (sample < 1 || static_cast<std::size_t>(sample) > report.times.size()) return {};
    const auto index = static_cast<std::size_t>(sample) - 1;
    const QString time = report.times[index].toString();
    if (!PassesMidnight(report)) return time;
    return DateOf(report.timestamps[index]).toString(Qt::ISODate) + u' ' + time;
}

QString ReportNumber(double value)
{
    // The trip through text drops digits past the sixth before the final form is made: 1234.5678
    // goes on as 1234.57.
    return GeneralNumberForm(QString::number(value, 'g', 6).toDouble());
}

QString ReportAlarmKey(ReportAlarm alarm)
{
    switch (alarm) {
        case ReportAlarm::Twa:
            return QStringLiteral("twa");
        case ReportAlarm::Stel:
            return QStringLiteral("stel");
        case ReportAlarm::Ceiling:
            return QStringLiteral("c");
    }
    return {};
}

}  // namespace tarvelo
