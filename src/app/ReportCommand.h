#pragma once

#include <QString>

#include <optional>

namespace tarvelo {

struct ApplicationState;
struct Platform;
struct ReportSource;
class Chart;

// File > Report: the report of the measurement the window shows on its chart, against the alarm
// values in force, written into a PDF, HTML or JSON file of the user's choice (by its extension).
// The dialog opens in startFolder (the data folder when empty). Returns the file written; nothing
// when the user cancelled, or when the report could not be made or written, which a message has
// then said.
std::optional<QString> ReportCommand(ApplicationState& state, Platform& platform, Chart& chart,
                                     const ReportSource& source, const QString& startFolder);

}  // namespace tarvelo
