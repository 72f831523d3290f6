#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace tarvelo {

struct MeasurementTable;
class LocaleSource;

// Why an opened file cannot be drawn: the message id and the offending text.
struct LoadedDataProblem {
    int messageId;
    QString text;

    friend bool operator==(const LoadedDataProblem&, const LoadedDataProblem&) = default;
};

// The time line of an opened data file: the date line and each sample's time of day turned into
// full timestamps (day numbers), the date advancing where the times pass midnight.
struct LoadedTimeline {
    std::optional<LoadedDataProblem> problem;  // set when the file cannot be drawn
    double start = 0;                          // first sample
    double end = 0;         // last sample, or its time of day on the next day when the clock went back
    std::vector<double> x;  // x[i - 1] is the timestamp of sample i
};

// Checks the date line (yyyy?mm?dd, or a date in the user's short date form) and every time text
// (h, separator, mm, separator, ss, with the user's separator or the instrument's ":"), then
// builds the time line of samples 1 to DataCount.
LoadedTimeline BuildLoadedTimeline(const MeasurementTable& table, const QString& dateText, const QString& timeSeparator,
                                   const LocaleSource& locale);

}  // namespace tarvelo
