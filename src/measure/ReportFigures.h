#pragma once

#include "measure/Exposure.h"

#include <QtGlobal>

#include <array>
#include <optional>
#include <vector>

namespace tarvelo {

struct MeasurementTable;

// The three alarms of the main window, in the order of their pictures.
enum class ReportAlarm { Twa, Stel, Ceiling };
inline constexpr std::array<ReportAlarm, 3> kReportAlarms{ReportAlarm::Twa, ReportAlarm::Stel, ReportAlarm::Ceiling};

// A value of the measurement and the sample (1-based) it was found at; the first such sample when
// the value recurs.
struct SampleValue {
    double value = 0;
    qint32 sample = 0;

    friend bool operator==(const SampleValue&, const SampleValue&) = default;
};

// How long a limit was exceeded: the samples judged above it, each standing for one sampling interval.
struct LimitExcess {
    qint32 samples = 0;
    qint64 seconds = 0;

    friend bool operator==(const LimitExcess&, const LimitExcess&) = default;
};

// One ringing of an alarm: the sample at which the alarm's condition began to hold, and the first
// sample at which it held no longer; no clearing when it still held at the last sample. The window
// keeps an alarm's picture until Alarm Reset, so the clearing is when the condition ended.
struct AlarmEvent {
    ReportAlarm alarm = ReportAlarm::Twa;
    qint32 raised = 0;
    std::optional<qint32> cleared;

    friend bool operator==(const AlarmEvent&, const AlarmEvent&) = default;
};

// What the exposure report says about one measurement. Samples are numbered from 1 as in the table.
struct ReportFigures {
    qint32 samples = 0;
    double start = 0;  // timestamps (day numbers) of the first and the last sample
    double end = 0;
    qint64 durationSeconds = 0;  // from the first to the last sample
    qint32 intervalSeconds = 0;  // 0 when a single sample gives no interval
    // A readout's file holds no exposure averages: they were worked out as a live measurement does.
    bool averagesComputed = false;
    double massMean = 0;
    SampleValue massMax;
    SampleValue massMin;
    double twaFinal = 0;
    SampleValue twaMax;
    double stelFinal = 0;
    SampleValue stelMax;
    double relativeIntegratedFinal = 0;
    double massIntegratedFinal = 0;
    std::array<LimitExcess, 3> above{};  // by ReportAlarm
    std::vector<AlarmEvent> events;      // in the order they were raised

    const LimitExcess& aboveOf(ReportAlarm alarm) const { return above[static_cast<std::size_t>(alarm)]; }
};

// The sampling interval of a measurement from its timestamps: the step between two samples that
// occurs most often, in whole seconds (the shorter one of a tie); 0 for fewer than two samples.
qint32 SamplingIntervalOf(const std::vector<double>& timestamps);

// The report's figures of samples 1..timestamps.size() of the table, with the program's own exposure
// maths and alarm rules: a file that holds TWA and STEL columns (hasAverages) is judged on them, one
// that does not gets them worked out as the live measurement works them out, sample by sample. Each
// alarm is judged as the main window's alarms judge each sample (the STEL alarm only after the first
// quarter hour, with the excursion rules); the time above TLV-STEL counts the samples whose STEL was
// above it once the quarter hour had passed. timestamps[i - 1] is the full timestamp of sample i.
ReportFigures ComputeReportFigures(const MeasurementTable& table, bool hasAverages,
                                   const std::vector<double>& timestamps, const AlarmLimits& limits);

}  // namespace tarvelo
