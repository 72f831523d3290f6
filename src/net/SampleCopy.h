#pragma once

#include "net/Payloads.h"

namespace tarvelo {

struct Sample;

// The copy of a sample that goes to the broker: its numbers and alarms, the PC's time when it came
// in, the K-factor read as a number. Of the record's text only its time of day is taken over, and only
// when it has the form the instrument writes (H:MM:SS or HH:MM:SS).
SampleMessage SampleCopy(const Sample& sample, const QDateTime& measurementStart);

}  // namespace tarvelo
