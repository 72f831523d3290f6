/*
 * Resizes the parallel sample arrays together and discards their old contents; DataCount stays as
 * it was.
 */
#include "common/MeasurementTable.h"

namespace tarvelo {

void MeasurementTable::Allocate(qint32 n)
{
    // Widened before the addition, so the largest n cannot overflow.
    const auto size = static_cast<std::size_t>(n) + 1;
    TimeData.assign(size, TimeText());
    RelativeCData.assign(size, 0.0);
    MassCData.assign(size, 0.0);
    MassTWAData.assign(size, 0.0);
    MassSTELData.assign(size, 0.0);
    RelativeIntegratedData.assign(size, 0.0);
    MassIntegratedData.assign(size, 0.0);
    KFactorData.assign(size, QString());
}

}  // namespace tarvelo
