#pragma once

#include <QSize>
#include <QString>

#include <optional>

namespace tarvelo {

struct ApplicationState;
struct Platform;
class Chart;

// File > Export Chart: the chart as it is shown, written by the writer of tarvelo --render into a
// PNG, SVG or PDF file of the user's choice, size pixels large. The dialog opens in startFolder
// (the data folder when empty). Returns the file written; nothing when the user cancelled or the
// file could not be written, which a message has then said.
std::optional<QString> ExportChart(const ApplicationState& state, Platform& platform, Chart& chart, const QSize& size,
                                   const QString& startFolder);

}  // namespace tarvelo
