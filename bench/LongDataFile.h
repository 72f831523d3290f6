#pragma once

#include <QString>

#include <vector>

namespace tarvelo::bench {

// The longest live measurement: 65,500 one-second samples of every column, as the main window's
// Save writes them.
inline constexpr int kLongSamples = 65500;

// Writes that measurement to folder/name and returns the path; empty when it could not be written.
QString WriteLongDataFile(const QString& folder, const QString& name);
// The same day's first samples alone.
QString WriteDataFile(const QString& folder, const QString& name, int samples);

// The median of the figures; the list is reordered.
double Median(std::vector<double>& figures);

}  // namespace tarvelo::bench
