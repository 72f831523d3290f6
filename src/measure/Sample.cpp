/*
 * Copies one row of the measurement table, column by column, into a Sample that stands on its own.
 */
#include "measure/Sample.h"

#include "common/MeasurementTable.h"

namespace tarvelo {

Sample SampleOf(const MeasurementTable& table, qint32 i)
{
    // The index is not checked, so i must be a row that the columns hold.
    const auto k = static_cast<std::size_t>(i);
    Sample sample;
    sample.number = i;
    sample.timeText = table.TimeData[k];
    sample.relativeC = table.RelativeCData[k];
    sample.massC = table.MassCData[k];
    sample.massTWA = table.MassTWAData[k];
    sample.massSTEL = table.MassSTELData[k];
    sample.relativeIntegrated = table.RelativeIntegratedData[k];
    sample.massIntegrated = table.MassIntegratedData[k];
    // The K factor column may be shorter than the others; the text then stays empty.
    if (k < table.KFactorData.size()) sample.kFactorText = table.KFactorData[k];
    return sample;
}

}  // namespace tarvelo
