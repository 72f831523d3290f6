/*
 * Computes the running TWA and STEL averages of the mass concentration and raises the alarm
 * pictures from them. UpdateExposure takes one parsed sample through the 15-minute ring, both
 * averages and the alarm check, while ExposureState carries the sum, flags and clocks on to the
 * next sample. ResetExposure has to come before sample 1, and samples must follow one another
 * without gaps or repeats.
 */
#include "measure/Exposure.h"

#include "common/NumberText.h"

#include <algorithm>
#include <cmath>

namespace tarvelo {
namespace {

constexpr qint32 kQuarterHourSeconds = 900;
constexpr qint64 kMsPerDay = 86'400'000;
constexpr qint64 kQuarterHourMs = 15 * 60'000;
constexpr qint64 kOneHourMs = 60 * 60'000;
constexpr qint64 kEightHoursMs = 8 * kOneHourMs;
constexpr qint32 kExcursionsPerEightHours = 5;

// Elapsed time between two clock values, to the millisecond: the samples carry whole seconds, and
// comparing days as floating-point numbers would let exactly 15 minutes fall on either side.
qint64 ElapsedMs(double from, double to)
{
    return std::llround((to - from) * kMsPerDay);
}

}  // namespace

// ParseDataRecord stores no negative concentration, so the -9999 of an empty entry cannot be
// mistaken for one.
std::array<double, ExposureState::kWindowEntries> ExposureState::EmptyWindow()
{
    std::array<double, kWindowEntries> window;
    window.fill(kEmptyEntry);
    return window;
}

AlarmLimits AlarmLimitsOf(const ApplicationState& state)
{
    return {state.TWA_Alarm, state.STEL_Alarm, state.C_Alarm};
}

qint16 StelWindowLengthFor(qint32 seconds)
{
    const qint32 s = std::clamp(seconds, 1, kQuarterHourSeconds);
    // At 13 seconds, 900 / 13 rounds to 69, which covers only 897 seconds, so one more makes 70;
    // at 7 seconds, 129 samples already cover 903.
    auto samples = static_cast<qint32>(RoundHalfEven(static_cast<double>(kQuarterHourSeconds) / s));
    if (samples * s < kQuarterHourSeconds) ++samples;
    return static_cast<qint16>(samples);
}

void ResetExposure(ExposureState& exposure, qint16 stelWindowLength)
{
    exposure.MassSum = 0;
    exposure.InExcursion = kFalse;
    exposure.QuarterHourPassed = kFalse;
    exposure.ExcursionCount = 0;
    exposure.StelWindow = ExposureState::EmptyWindow();
    // At least 1 keeps the remainder in InsertIntoStelWindow defined, and at most 900 stays within
    // the 1001 entries.
    exposure.StelWindowLength = std::clamp<qint16>(stelWindowLength, 1, kQuarterHourSeconds);
}

void InsertIntoStelWindow(ExposureState& exposure, qint32 i, double mass)
{
    const qint32 p = exposure.StelWindowLength;
    // With P = 3, samples 1 to 4 go to places 0, 1, 2 and 0, so the newest overwrites the oldest.
    const qint32 k = i % p;
    exposure.StelWindow[static_cast<std::size_t>(k != 0 ? k - 1 : p - 1)] = mass;
}

double ComputeTwa(ExposureState& exposure, const MeasurementTable& table, qint32 i)
{
    exposure.MassSum += table.MassCData[static_cast<std::size_t>(i)];
    return exposure.MassSum / i;
}

double ComputeStel(const ExposureState& exposure)
{
    double sum = 0;
    int count = 0;
    for (int k = 0; k < exposure.StelWindowLength && exposure.StelWindow[k] != ExposureState::kEmptyEntry; ++k) {
        sum += exposure.StelWindow[k];
        ++count;
    }
    return count == 0 ? 0 : sum / count;
}

void CheckAlarms(ExposureState& exposure, AlarmImages& images, const AlarmLimits& limits, const MeasurementTable& table,
                 qint32 i, double sampleClock)
{
    const auto index = static_cast<std::size_t>(i);
    const double mass = table.MassCData[index];
    const double stel = table.MassSTELData[index];
    const double twa = table.MassTWAData[index];

    if (mass > limits.C_Alarm) images.Image3 = true;

    if (i == 1) {
        exposure.FirstSampleClock = sampleClock;
        exposure.QuarterHourPassed = kFalse;
    }
    // Exactly 15 minutes is not enough, and once set the flag holds until the next measurement.
    if (!IsSet(exposure.QuarterHourPassed) && ElapsedMs(exposure.FirstSampleClock, sampleClock) > kQuarterHourMs)
        exposure.QuarterHourPassed = kTrue;

    if (IsSet(exposure.QuarterHourPassed) && stel > limits.STEL_Alarm) images.Image2 = true;

    // Excursions: periods in which the STEL stays above the TWA alarm value.
    if (!IsSet(exposure.InExcursion)) {
        if (stel > limits.TWA_Alarm && IsSet(exposure.QuarterHourPassed)) {
            ++exposure.ExcursionCount;
            exposure.InExcursion = kTrue;
            // The hour counts from the end of the previous excursion, so the first one has nothing
            // to be compared with; a gap of exactly one hour still raises the picture.
            if (exposure.ExcursionCount > 1 && ElapsedMs(exposure.LastExcursionEnd, sampleClock) <= kOneHourMs)
                images.Image2 = true;
        }
    } else if (stel <= limits.TWA_Alarm) {
        exposure.LastExcursionEnd = sampleClock;
        exposure.InExcursion = kFalse;
    }

    const qint64 sinceWindowStart = ElapsedMs(exposure.WindowStart8h, sampleClock);
    const bool windowOver = sinceWindowStart > kEightHoursMs;
    // Tested before the restart below, so a fifth excursion raises the picture only within the
    // eight hours. An excursion still running at the restart is not counted again in the new
    // window.
    if (exposure.ExcursionCount >= kExcursionsPerEightHours && !windowOver) images.Image2 = true;
    if (windowOver) {
        exposure.WindowStart8h = sampleClock;
        exposure.ExcursionCount = 0;
    }

    if (twa > limits.TWA_Alarm) images.Image1 = true;
}

void UpdateExposure(ExposureState& exposure, AlarmImages& images, const AlarmLimits& limits, MeasurementTable& table,
                    qint32 i, double sampleClock)
{
    const auto index = static_cast<std::size_t>(i);
    if (i == 1) exposure.WindowStart8h = sampleClock;
    // The STEL reads the ring, and CheckAlarms reads the stored averages, so this order has to
    // stay.
    InsertIntoStelWindow(exposure, i, table.MassCData[index]);
    table.MassTWAData[index] = ComputeTwa(exposure, table, i);
    table.MassSTELData[index] = ComputeStel(exposure);
    CheckAlarms(exposure, images, limits, table, i, sampleClock);
}

void ResetAlarms(ExposureState& exposure, AlarmImages& images, const MeasurementTable& table,
                 const std::function<double(qint32 k)>& sampleClock)
{
    const qint32 count = std::min(table.DataCount, table.Capacity());
    if (count <= 0) return;
    exposure.ExcursionCount = 0;
    qint32 k = count;
    // The newest entry has no time while its record is awaited. The averages are kept, so a value
    // still over its limit can raise its picture again at the next sample.
    if (table.TimeData[static_cast<std::size_t>(k)].isEmpty()) --k;
    if (k >= 1 && !table.TimeData[static_cast<std::size_t>(k)].isEmpty()) exposure.WindowStart8h = sampleClock(k);
    images = AlarmImages{};
}

}  // namespace tarvelo
