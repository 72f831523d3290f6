#pragma once

#include <QString>

#include <array>
#include <vector>

namespace tarvelo::test {

// Small data files with the exposure report's figures worked out by hand, for the figures and for
// every writer of the report. The alarm values of every case are TLV-TWA 0.05, TLV-STEL 0.1 and
// TLV-C 0.5 mg/m3. Times are the texts of the file's time column.
struct ExpectedValue {
    double value;
    const char* time;
};

struct ExpectedExcess {
    int samples;
    long long seconds;
};

struct ExpectedEvent {
    const char* alarm;  // "twa", "stel", "c"
    const char* raised;
    const char* cleared;  // nullptr while the alarm still held at the last sample
};

struct ReportCase {
    const char* name;
    const char* date;  // the file's date line
    bool fiveColumns;  // a readout's file, without TWA and STEL
    std::vector<const char*> sampleLines;
    int samples;
    const char* start;  // as the report writes them
    const char* end;
    long long durationSeconds;
    int intervalSeconds;
    bool averagesComputed;
    double massMean;
    ExpectedValue massMax;
    double massMin;
    double twaFinal;
    ExpectedValue twaMax;
    double stelFinal;
    ExpectedValue stelMax;
    double relativeIntegratedFinal;
    double massIntegratedFinal;
    std::array<ExpectedExcess, 3> above;  // TWA, STEL, C
    std::vector<ExpectedEvent> events;
};

inline constexpr double kCaseTwaAlarm = 0.05;
inline constexpr double kCaseStelAlarm = 0.1;
inline constexpr double kCaseCeilingAlarm = 0.5;
// Figures are compared to this: the hand-worked means carry the rounding of their last digit.
inline constexpr double kFigureTolerance = 5e-5;

const std::vector<ReportCase>& ReportCases();

// Writes the case's file into folder as <name>.csv and returns its path.
QString WriteCaseFile(const ReportCase& c, const QString& folder);

}  // namespace tarvelo::test
