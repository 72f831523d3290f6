#pragma once

#include "files/LoadedTimeline.h"

#include <QString>

#include <optional>

namespace tarvelo {

struct ApplicationState;
struct Platform;
class LiveView;

// Draws an opened data file on the main window's chart and table: checks the date line and every
// time of day (a message and nothing drawn when one is wrong), sets the time axis from the first
// to the last sample, and draws every sample with its date advanced past midnight. Series whose values
// the file does not hold stay empty. True when the file is on the chart and the table.
bool ShowLoadedData(ApplicationState& state, Platform& platform, LiveView& view, const QString& dateText);

// The two steps of ShowLoadedData's chart, for a chart drawn without its table (a render). The first
// checks the date line and the times of the loaded table and gives their time line, or shows the
// message of the failed check and gives std::nullopt; the second draws that time line's samples,
// those of every series or only of the series the chart shows.
std::optional<LoadedTimeline> CheckLoadedData(ApplicationState& state, Platform& platform, const QString& dateText);
enum class FilledSeries { Every, ShownOnly };
void DrawLoadedChart(ApplicationState& state, LiveView& view, const LoadedTimeline& timeline, FilledSeries which);

}  // namespace tarvelo
