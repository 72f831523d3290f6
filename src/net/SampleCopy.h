#pragma once

#include "net/Payloads.h"

namespace tarvelo {

struct Sample;

// The copy of a sample that goes to the broker: its numbers and alarms, the time from its full
// timestamp, the K-factor read as a number. No text of the record is taken over.
SampleMessage SampleCopy(const Sample& sample, const QDateTime& measurementStart);

}  // namespace tarvelo
