#pragma once

#include "measure/ExposureReport.h"
#include "measure/ReportFormat.h"

#include <QString>

#include <optional>

namespace tarvelo {

struct ApplicationState;
struct Platform;
class Chart;
class LiveView;

// What the report says of a measurement besides its samples.
struct ReportSource {
    QString fileName;               // without the folder; empty for a measurement not saved yet
    QString dateText;               // the date its times are on, as a data file's date line holds it
    std::optional<double> kFactor;  // mg/m3 per CPM
    bool hasAverages = true;        // false for a readout's five columns
    ExposureReport::Clock clock = ExposureReport::Clock::Instrument;
    QString note;
};

// The report of the measurement table, against the alarm values in force. The date and the times are
// checked as the loaded-data view checks them, with its message when one is wrong (then nothing).
std::optional<ExposureReport> ReportOfTable(ApplicationState& state, Platform& platform, const ReportSource& source);

// Opens a data file as the main window's Open does (the same messages for a damaged file), draws it
// on the view's chart as the window would and gives its report; nothing when the file cannot be
// shown.
std::optional<ExposureReport> ReportOfDataFile(ApplicationState& state, Platform& platform, LiveView& view,
                                               const QString& path, const QString& note);

// Writes the report in the form given, with the chart as it stands, in the user's language. False
// when the file could not be written; no file, or an earlier one of that name, is then left.
bool WriteReportFile(const ApplicationState& state, const ExposureReport& report, Chart& chart, const QString& path,
                     ReportFormat format);

}  // namespace tarvelo
