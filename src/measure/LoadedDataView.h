#pragma once

#include <QString>

namespace tarvelo {

struct ApplicationState;
struct Platform;
class LiveView;

// Draws an opened data file on the main window's chart and table: checks the date line and every
// time of day (a message and nothing drawn when one is wrong), sets the time axis from the first
// to the last sample, and draws every sample with its date advanced past midnight. True when the
// file is on the chart and the table.
bool ShowLoadedData(ApplicationState& state, Platform& platform, LiveView& view, const QString& dateText);

}  // namespace tarvelo
