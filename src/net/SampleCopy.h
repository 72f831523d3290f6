#pragma once

#include "net/Payloads.h"

namespace tarvelo {

struct MeasurementTable;

// The copy of sample i that goes to the broker: the table's numbers, the time from the sample's
// full timestamp, the K-factor read as a number. No text of the record is taken over.
SampleMessage SampleCopy(const MeasurementTable& table, qint32 i, double sampleClock, const AlarmFlags& alarms,
                         const QDateTime& measurementStart);

}  // namespace tarvelo
