#pragma once

#include "common/TimeText.h"
#include "measure/Exposure.h"
#include "measure/ReportFigures.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace tarvelo {

struct MeasurementTable;
struct LoadedTimeline;

// Everything one exposure report says, for each of its writers (PDF page, HTML, JSON): what the
// measurement was, the alarm values it was judged against and where they came from, the figures.
struct ExposureReport {
    QString fileName;               // the data file's name without its folder; empty for an unsaved measurement
    QString dateText;               // the date line of the file, as it holds it
    std::optional<double> kFactor;  // mg/m3 per CPM; none when the file's K-factor line is empty
    AlarmLimits limits;
    QString limitsSource;  // the settings file whose values were in force
    QString note;          // the user's own text; may be empty
    QString version;       // of the program that wrote the report
    QDateTime made;        // when, by the computer's clock
    // Whose clock the times are from: a data file's times and a live measurement's records come from
    // the instrument's clock, a measurement in debug mode from the computer's.
    enum class Clock { Instrument, Computer } clock = Clock::Instrument;
    ReportFigures figures;
    // The time of day of each sample as the file holds it, and its full timestamp; entry k is
    // sample k + 1.
    std::vector<TimeText> times;
    std::vector<double> timestamps;
};

// The report of samples 1..timeline.x.size() of the table: the figures from the table and its time
// line, the time texts kept for the writers; the header fields are the caller's to fill.
ExposureReport MakeExposureReport(const MeasurementTable& table, bool hasAverages, const LoadedTimeline& timeline,
                                  const AlarmLimits& limits);
// The K-factor of a data file's K-factor line (mg/m3 per CPM); none for an empty or garbled one.
std::optional<double> KFactorOfLine(const QString& kFactorLine);

// Whether the measurement's samples lie on more than one calendar day.
bool PassesMidnight(const ExposureReport& report);

// The time of a sample as the report writes it: the file's time text, with the ISO date
// (2027-01-01 0:00:10) in front when the measurement passes midnight. Empty for no sample.
QString ReportTimeText(const ExposureReport& report, qint32 sample);

// A number as the report writes it: the general form, at most six significant digits.
QString ReportNumber(double value);

// The key of an alarm in the report's machine-readable forms: "twa", "stel", "c".
QString ReportAlarmKey(ReportAlarm alarm);

}  // namespace tarvelo
