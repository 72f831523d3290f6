/*
 * Turns one exposure report into finished strings in the user's language, so that a page writer
 * has only to place them. MakeReportContents goes through the page from top to bottom, taking the
 * values from the report and its figures and the labels from ResString. Its small lambdas decide
 * between a number and a dash, so a measurement without samples still gives a page with its rows
 * in place.
 */
#include "measure/ReportContents.h"

#include "common/ApplicationState.h"
#include "i18n/StringIds.h"
#include "i18n/StringTable.h"
#include "measure/ExposureReport.h"

namespace tarvelo {
namespace {

const QString kDash = QStringLiteral("-");

int AlarmNameId(ReportAlarm alarm)
{
    // There is no default case, so a compiler that warns about unhandled enumerators can point
    // here when an alarm is added. Only a value outside the three reaches the return below.
    switch (alarm) {
        case ReportAlarm::Twa:
            return kStrAlarmLineTwa;
        case ReportAlarm::Stel:
            return kStrAlarmLineStel;
        case ReportAlarm::Ceiling:
            return kStrAlarmLineC;
    }
    return kStrAlarmLineTwa;
}

double LimitOf(const ExposureReport& report, ReportAlarm alarm)
{
    switch (alarm) {
        case ReportAlarm::Twa:
            return report.limits.TWA_Alarm;
        case ReportAlarm::Stel:
            return report.limits.STEL_Alarm;
        case ReportAlarm::Ceiling:
            return report.limits.C_Alarm;
    }
    return 0;
}

}  // namespace

QString ReportDurationText(const ApplicationState& state, qint64 seconds)
{
    // Hours run on past 24 and have no leading zero; minutes and seconds are padded to two digits.
    // For 90245 s the hours are 25, the minutes 1504 % 60 = 4 and the seconds 5.
    const QString clock = QStringLiteral("%1:%2:%3")
                              .arg(seconds / 3600)
                              .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                              .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return clock + QLatin1String(" (") + ResString(state, kStrReportSeconds).arg(seconds) + u')';
}

ReportContents MakeReportContents(const ApplicationState& state, const ExposureReport& report)
{
    const auto text = [&](int id) { return ResString(state, id); };
    const ReportFigures& f = report.figures;
    const bool any = f.samples > 0;
    // Without samples the figures still hold their initial zeros, and a dash keeps those from
    // reading as measured values.
    const auto number = [any](double value) { return any ? ReportNumber(value) : kDash; };
    // The check also keeps sample 0, which stands for no sample, from being looked up as a time.
    const auto at = [&](const SampleValue& value) {
        return any ? ReportNumber(value.value) + u' ' + text(kStrReportAt).arg(ReportTimeText(report, value.sample))
                   : kDash;
    };

    ReportContents c;
    c.title = text(kStrReportTitle);
    // One arg call with all six strings replaces the places in a single pass, so a percent sign
    // inside a translated name is not taken for a place.
    const QString limits =
        QStringLiteral("%1 %2   %3 %4   %5 %6")
            .arg(text(kStrAlarmLineTwa), ReportNumber(report.limits.TWA_Alarm), text(kStrAlarmLineStel),
                 ReportNumber(report.limits.STEL_Alarm), text(kStrAlarmLineC), ReportNumber(report.limits.C_Alarm));
    // Samples count from 1, so f.samples is also the number of the last one and gives the end
    // time. A single sample has a start and an end but an interval of 0, shown as a dash.
    c.header = {
        {text(kStrReportFile), report.fileName.isEmpty() ? text(kStrReportNotSaved) : report.fileName},
        {text(kStrReportDate), report.dateText},
        {text(kStrReportStart), any ? ReportTimeText(report, 1) : kDash},
        {text(kStrReportEnd), any ? ReportTimeText(report, f.samples) : kDash},
        {text(kStrReportDuration), ReportDurationText(state, f.durationSeconds)},
        {text(kStrReportSamples), QString::number(f.samples)},
        {text(kStrReportInterval), f.intervalSeconds > 0 ? text(kStrReportSeconds).arg(f.intervalSeconds) : kDash},
        {text(kStrReportKFactor), report.kFactor ? ReportNumber(*report.kFactor) : kDash},
        {text(kStrReportAlarmValues),
         limits + QLatin1String(" - ") + text(kStrReportAlarmSource).arg(report.limitsSource)},
        {text(kStrReportVersion), report.version},
    };

    // Each row has four cells to match the headings. A dash stands where a figure does not apply:
    // the averages have no mean or minimum here, the mass concentration no value at the end.
    c.figures = {
        {QString(), text(kStrReportFigures), text(kStrMassTwaSeriesTitle), text(kStrMassStelSeriesTitle)},
        {text(kStrReportMean), number(f.massMean), kDash, kDash},
        {text(kStrReportMaximum), at(f.massMax), at(f.twaMax), at(f.stelMax)},
        {text(kStrReportMinimum), at(f.massMin), kDash, kDash},
        {text(kStrReportAtEnd), kDash, number(f.twaFinal), number(f.stelFinal)},
    };
    c.integrated = text(kStrReportIntegrated) + QLatin1String(": ") + number(f.relativeIntegratedFinal) +
                   QLatin1String(" CPM, ") + number(f.massIntegratedFinal) + u' ' + text(kStrUnitMgM3);

    // Each alarm gets a row even when its limit was not exceeded. The chained arg calls fill the
    // lowest-numbered place first, so the translated text takes the sample count before the
    // duration.
    c.above = {{QString(), text(kStrReportAlarmValues), text(kStrReportAbove)}};
    for (const ReportAlarm alarm : kReportAlarms) {
        const LimitExcess& excess = f.aboveOf(alarm);
        c.above.push_back(
            {text(AlarmNameId(alarm)), ReportNumber(LimitOf(report, alarm)),
             text(kStrReportAboveSamples).arg(excess.samples).arg(ReportDurationText(state, excess.seconds))});
    }

    c.eventsTitle = text(kStrReportEvents);
    c.events = {{QString(), text(kStrReportRaised), text(kStrReportCleared)}};
    for (const AlarmEvent& event : f.events)
        c.events.push_back({text(AlarmNameId(event.alarm)), ReportTimeText(report, event.raised),
                            event.cleared ? ReportTimeText(report, *event.cleared) : text(kStrReportStillRaised)});
    // Stays empty when there are events, so a writer can tell from it which of the two to show.
    if (f.events.empty()) c.noEvents = text(kStrReportNoEvents);

    if (f.averagesComputed) c.remarks << text(kStrReportAveragesComputed);
    // This remark and the one on when the report was made are added to each report; the one on
    // computed averages comes before them when it applies.
    c.remarks << text(report.clock == ExposureReport::Clock::Instrument ? kStrReportTimesInstrument
                                                                        : kStrReportTimesComputer);
    c.remarks << text(kStrReportMade).arg(report.made.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    c.noteLabel = text(kStrReportNote);
    c.note = report.note;
    return c;
}

}  // namespace tarvelo
