#pragma once

#include "common/MeasurementTable.h"

#include <QString>
#include <QtGlobal>

namespace tarvelo {

// The samples the chart and the table show, with what is known about them: whether they are a
// finished measurement, whether they are saved, and what the file they came from said.
struct MeasurementData {
    MeasurementTable Table;
    qint16 DataPresent = 0;
    qint16 DataSaved = 0;
    double FirstSampleTime = 0;
    QString LoadedDataDate;
    QString LoadedKFactorLine;     // the text after "K Factor," of the file last opened; empty without one
    qint16 LoadedDataColumns = 7;  // columns of the opened file: 5 (readout), 6 (older files) or 7
    // The recovery file holds a measurement of an earlier run that was offered and neither saved
    // nor let go: it is not the table's, and nothing may replace or delete it unasked.
    bool RecoveryPending = false;
};

}  // namespace tarvelo
