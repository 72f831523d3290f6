/*
 * Gathers one row of the measurement table, spread over parallel columns, into a self-contained
 * message. Only numbers, times and flags go in; the K-factor, held as text, is parsed first.
 */
#include "net/SampleCopy.h"

#include "common/ApplicationState.h"
#include "platform/LocaleSource.h"

namespace tarvelo {
namespace {

double NumberOf(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : 0;
}

}  // namespace

SampleMessage SampleCopy(const MeasurementTable& table, qint32 i, double sampleClock, const AlarmFlags& alarms,
                         const QDateTime& measurementStart)
{
    // The index must lie within each column read below; it is also the number published with the
    // sample.
    const auto k = static_cast<size_t>(i);
    SampleMessage sample;
    sample.measurementStart = measurementStart;
    sample.number = i;
    sample.time = FromDayNumber(sampleClock);
    sample.cpm = table.RelativeCData[k];
    sample.mass = table.MassCData[k];
    sample.twa = table.MassTWAData[k];
    sample.stel = table.MassSTELData[k];
    sample.cpmIntegrated = table.RelativeIntegratedData[k];
    sample.massIntegrated = table.MassIntegratedData[k];
    sample.kFactor = NumberOf(table.KFactorData[k]);
    sample.alarms = alarms;
    return sample;
}

}  // namespace tarvelo
