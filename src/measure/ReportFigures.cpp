/*
 * Replays a measurement through the exposure rules and gathers the figures of its report.
 * ComputeReportFigures copies the columns the rules need into a work table, then has each sample
 * judged on the file's averages or on averages worked out on the way. Extremes, times above the
 * limits and alarm events are collected in the same pass. The exposure state carries over from one
 * sample to the next, so the samples must run in order. Sample i is row i of the table but
 * timestamps[i - 1].
 */
#include "measure/ReportFigures.h"

#include "common/MeasurementTable.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace tarvelo {
namespace {

constexpr double kSecondsPerDay = 86400;

qint64 WholeSeconds(double days)
{
    // Differences of day numbers are seldom exact in binary. A step of one second may come out as
    // 0.9999999 s, which truncation would turn into 0 and rounding turns into 1.
    return std::llround(days * kSecondsPerDay);
}

// Keeps the first sample of the largest (or smallest) value.
void KeepIf(SampleValue& kept, double value, qint32 sample, bool better)
{
    // Sample 0 means that nothing is kept yet, so the first value is taken whatever it is.
    // Otherwise a smallest value of 0.02 would not replace the initial 0. The callers compare
    // strictly, which leaves the earlier sample in place when a value recurs.
    if (kept.sample == 0 || better) kept = {value, sample};
}

bool ImageOf(const AlarmImages& images, ReportAlarm alarm)
{
    switch (alarm) {
        case ReportAlarm::Twa:
            return images.Image1;
        case ReportAlarm::Stel:
            return images.Image2;
        case ReportAlarm::Ceiling:
            return images.Image3;
    }
    return false;
}

// The values the alarm rules read: the mass concentrations and the averages, from the file's own
// columns or worked out here.
MeasurementTable ExposureTable(const MeasurementTable& table, bool hasAverages, qint32 count)
{
    // Row 0 belongs to no sample, so three samples need rows 0 to 3, four entries. The source
    // columns must be at least that long, as the copies below do not check.
    const auto size = static_cast<std::size_t>(count) + 1;
    MeasurementTable work;
    work.MassCData.assign(table.MassCData.begin(), table.MassCData.begin() + static_cast<std::ptrdiff_t>(size));
    if (hasAverages) {
        work.MassTWAData.assign(table.MassTWAData.begin(),
                                table.MassTWAData.begin() + static_cast<std::ptrdiff_t>(size));
        work.MassSTELData.assign(table.MassSTELData.begin(),
                                 table.MassSTELData.begin() + static_cast<std::ptrdiff_t>(size));
    } else {
        // Rows of zeros for the replay to fill, one sample at a time.
        work.MassTWAData.assign(size, 0.0);
        work.MassSTELData.assign(size, 0.0);
    }
    work.DataCount = count;
    return work;
}

}  // namespace

qint32 SamplingIntervalOf(const std::vector<double>& timestamps)
{
    // The map is sorted by step and max_element returns the first of equal counts, which settles a
    // tie for the shorter step. Samples at 0, 1, 2, 4 and 6 s give the steps 1 and 2 twice each,
    // and the result is 1. A single long pause is outvoted by the regular steps.
    std::map<qint64, qint32> steps;
    for (std::size_t k = 1; k < timestamps.size(); ++k) ++steps[WholeSeconds(timestamps[k] - timestamps[k - 1])];
    const auto most =
        std::max_element(steps.begin(), steps.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == steps.end() ? 0 : static_cast<qint32>(most->first);
}

ReportFigures ComputeReportFigures(const MeasurementTable& table, bool hasAverages,
                                   const std::vector<double>& timestamps, const AlarmLimits& limits)
{
    ReportFigures figures;
    // The shorter of timestamps and table decides, and a negative capacity counts as 0, since the
    // cast to an unsigned type would make it huge.
    const auto count = static_cast<qint32>(
        std::min<std::size_t>(timestamps.size(), static_cast<std::size_t>(std::max(table.Capacity(), 0))));
    figures.samples = count;
    // Has to come before front() and the division by count, neither of which works without
    // samples.
    if (count == 0) return figures;
    figures.start = timestamps.front();
    figures.end = timestamps[static_cast<std::size_t>(count) - 1];
    figures.durationSeconds = WholeSeconds(figures.end - figures.start);
    figures.intervalSeconds = SamplingIntervalOf(timestamps);
    figures.averagesComputed = !hasAverages;

    MeasurementTable work = ExposureTable(table, hasAverages, count);
    ExposureState exposure;
    // The length of the STEL window depends on the sampling interval, so the interval must be
    // known by now.
    ResetExposure(exposure, StelWindowLengthFor(figures.intervalSeconds));
    // The alarms are judged afresh at every sample: the window's pictures stay once shown, the
    // report wants to know when each condition began and ended.
    std::array<bool, kReportAlarms.size()> ringing{};
    // Holds positions in figures.events rather than pointers, because push_back may move the
    // elements.
    std::array<std::size_t, kReportAlarms.size()> openEvent{};
    double massSum = 0;
    for (qint32 i = 1; i <= count; ++i) {
        const auto index = static_cast<std::size_t>(i);
        const double clock = timestamps[index - 1];
        AlarmImages images;
        if (hasAverages) {
            // UpdateExposure is not called for a file with its own averages, so the start of the
            // eight-hour window is set here, before the first check.
            if (i == 1) exposure.WindowStart8h = clock;
            CheckAlarms(exposure, images, limits, work, i, clock);
        } else {
            UpdateExposure(exposure, images, limits, work, i, clock);
        }

        const double mass = work.MassCData[index];
        const double twa = work.MassTWAData[index];
        const double stel = work.MassSTELData[index];
        massSum += mass;
        KeepIf(figures.massMax, mass, i, mass > figures.massMax.value);
        KeepIf(figures.massMin, mass, i, mass < figures.massMin.value);
        KeepIf(figures.twaMax, twa, i, twa > figures.twaMax.value);
        KeepIf(figures.stelMax, stel, i, stel > figures.stelMax.value);

        // The entries must stand in the order of ReportAlarm, whose value is the index below. A
        // value equal to its limit does not count as above it.
        const std::array<bool, kReportAlarms.size()> aboveNow{
            twa > limits.TWA_Alarm, IsSet(exposure.QuarterHourPassed) && stel > limits.STEL_Alarm,
            mass > limits.C_Alarm};
        // Only a change of state makes or closes an event: an alarm that rings at samples 5, 6 and
        // 7 but not at 8 gives one event, raised at 5 and cleared at 8. The count above the limit
        // is kept apart from the ringing, as the alarm rules may judge differently from a plain
        // comparison.
        for (const ReportAlarm alarm : kReportAlarms) {
            const auto a = static_cast<std::size_t>(alarm);
            if (aboveNow[a]) ++figures.above[a].samples;
            const bool rings = ImageOf(images, alarm);
            if (rings && !ringing[a]) {
                openEvent[a] = figures.events.size();
                figures.events.push_back({alarm, i, std::nullopt});
            } else if (!rings && ringing[a]) {
                figures.events[openEvent[a]].cleared = i;
            }
            ringing[a] = rings;
        }
    }
    // Widened before multiplying so that a long measurement does not overflow 32 bits. 30 samples
    // at 60 s give 1800 s.
    for (LimitExcess& excess : figures.above) excess.seconds = qint64{excess.samples} * figures.intervalSeconds;

    const auto last = static_cast<std::size_t>(count);
    figures.massMean = massSum / count;
    figures.twaFinal = work.MassTWAData[last];
    figures.stelFinal = work.MassSTELData[last];
    // The integrated values come from the original table, as the work table has no copy of them.
    figures.relativeIntegratedFinal = table.RelativeIntegratedData[last];
    figures.massIntegratedFinal = table.MassIntegratedData[last];
    return figures;
}

}  // namespace tarvelo
