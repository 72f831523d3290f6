#pragma once

#include "common/TimeText.h"

#include <QString>
#include <QtGlobal>

#include <vector>

namespace tarvelo {

// Samples of the current live measurement, stored-data record or opened file. Every array runs
// from 0 to N; entry 0 stays empty because the running sums of sample 1 start from it.
struct MeasurementTable {
    std::vector<TimeText> TimeData;
    std::vector<double> RelativeCData;
    std::vector<double> MassCData;
    std::vector<double> MassTWAData;
    std::vector<double> MassSTELData;
    std::vector<double> RelativeIntegratedData;
    std::vector<double> MassIntegratedData;
    std::vector<QString> KFactorData;
    qint32 DataCount = 0;

    // Sizes every array to entries 0..n, all empty or 0.
    void Allocate(qint32 n);
    // Highest usable index (N), -1 while unallocated.
    qint32 Capacity() const { return static_cast<qint32>(TimeData.size()) - 1; }
};

}  // namespace tarvelo
