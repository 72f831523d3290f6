#pragma once

#include <QString>

#include <optional>

namespace tarvelo {

struct ApplicationState;
struct Platform;
class LiveView;

// Draws an opened data file on the main window's chart and table: checks the date line and every
// time of day (a message and nothing drawn when one is wrong), sets the time axis from the first
// to the last sample, and draws every sample with its date advanced past midnight.
void ShowLoadedData(ApplicationState& state, Platform& platform, LiveView& view, const QString& dateText);

// The chart's part of ShowLoadedData alone, for a chart drawn without its table (a render): the
// number of samples drawn, or std::nullopt when a check failed and its message was shown.
std::optional<qint32> DrawLoadedChart(ApplicationState& state, Platform& platform, LiveView& view,
                                      const QString& dateText);

}  // namespace tarvelo
