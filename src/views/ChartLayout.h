#pragma once

namespace tarvelo {

struct ApplicationState;
class Chart;
class Clock;
class Grid;

// The main window's chart and data table in their starting layout for the chosen graph series:
// fonts, header, series and axis titles, scales, a time axis from now on, table headings and ten
// empty rows. Runs when the main window loads, at a measurement start and after the graph settings.
// The empty rows the data table starts with.
inline constexpr int kStartingTableRows = 10;

void ApplyChartLayout(const ApplicationState& state, Chart& chart, Grid& grid, const Clock& clock);
// The chart's part alone, for a chart drawn without its table.
void ApplyChartLayout(const ApplicationState& state, Chart& chart, const Clock& clock);

}  // namespace tarvelo
