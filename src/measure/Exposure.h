#pragma once

#include "common/ApplicationState.h"

#include <QtGlobal>

#include <array>
#include <functional>

namespace tarvelo {

// The exposure averages and the alarm state of a running measurement. Clock values are full
// timestamps (day numbers with the time of day as the fraction), so the 15-minute, one-hour and
// eight-hour rules keep working when a measurement passes midnight.
struct ExposureState {
    static constexpr double kEmptyEntry = -9999;
    static constexpr int kWindowEntries = 1001;

    double MassSum = 0;
    std::array<double, kWindowEntries> StelWindow = EmptyWindow();
    qint16 StelWindowLength = 1;  // P, samples per 15 minutes
    double FirstSampleClock = 0;
    Flag QuarterHourPassed = kFalse;
    Flag InExcursion = kFalse;
    qint32 ExcursionCount = 0;
    double WindowStart8h = 0;
    double LastExcursionEnd = 0;  // kept from one measurement to the next

    static std::array<double, kWindowEntries> EmptyWindow();
};

// Which of the three alarm pictures the main window shows: TLV-TWA (Image1, bitmap 102),
// TLV-STEL with the excursion rules (Image2, bitmap 103) and the ceiling TLV-C (Image3, bitmap 104).
struct AlarmImages {
    bool Image1 = false;
    bool Image2 = false;
    bool Image3 = false;

    friend bool operator==(const AlarmImages&, const AlarmImages&) = default;
};

// The alarm values, mg/m3.
struct AlarmLimits {
    double TWA_Alarm = 0;
    double STEL_Alarm = 0;
    double C_Alarm = 0;
};

AlarmLimits AlarmLimitsOf(const ApplicationState& state);

// The smallest whole number of samples of the given interval that covers 15 minutes.
qint16 StelWindowLengthFor(qint32 seconds);

// The reset at the start of a measurement; LastExcursionEnd stays.
void ResetExposure(ExposureState& exposure, qint16 stelWindowLength);

// Puts the mass concentration of sample i into its place in the 15-minute window.
void InsertIntoStelWindow(ExposureState& exposure, qint32 i, double mass);

// Mean of the mass concentrations 1..i; adds sample i to MassSum.
double ComputeTwa(ExposureState& exposure, const MeasurementTable& table, qint32 i);

// Mean of the window's filled entries: the last P samples, or every sample while fewer exist.
double ComputeStel(const ExposureState& exposure);

// Raises the alarms of sample i, whose TWA and STEL are stored, at the sample's full timestamp.
// Never clears a picture.
void CheckAlarms(ExposureState& exposure, AlarmImages& images, const AlarmLimits& limits, const MeasurementTable& table,
                 qint32 i, double sampleClock);

// The exposure work of one sample after it has been parsed: the eight-hour window starts at sample
// 1, the sample enters the 15-minute window, its TWA and STEL are stored and the alarms checked.
void UpdateExposure(ExposureState& exposure, AlarmImages& images, const AlarmLimits& limits, MeasurementTable& table,
                    qint32 i, double sampleClock);

// Alarm Reset: restarts the eight-hour window at the newest sample that has its time (the one
// before it while a sample is being received) and clears the three pictures. sampleClock gives
// the full timestamp of sample k. Does nothing while the table holds no sample.
void ResetAlarms(ExposureState& exposure, AlarmImages& images, const MeasurementTable& table,
                 const std::function<double(qint32 k)>& sampleClock);

}  // namespace tarvelo
