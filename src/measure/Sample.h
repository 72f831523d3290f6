#pragma once

#include "common/TimeText.h"
#include "measure/Exposure.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

namespace tarvelo {

struct MeasurementTable;

// One sample of a live measurement as it travels to the recovery file, the broker and the views:
// the numbers of its table row, its averages and alarms, and its times, as values. A listener needs
// nothing else, and never reads the table back.
struct Sample {
    qint32 number = 0;  // 1 for the first sample; also its row of the table
    TimeText timeText;  // the time of day as the record gave it and the table shows it
    // The measurement's date joined with that time of day as a day number, the chart's x; it moves
    // on to the next day after midnight.
    double clock = 0;
    QDateTime received;  // the computer's clock when the sample was taken in
    double relativeC = 0;
    double massC = 0;
    double massTWA = 0;
    double massSTEL = 0;
    double relativeIntegrated = 0;
    double massIntegrated = 0;
    QString kFactorText;
    AlarmImages alarms;  // the alarm images up once this sample is in
};

// Row i of the table as a sample; its clock, the time it was taken in and the alarms are the
// caller's to add.
Sample SampleOf(const MeasurementTable& table, qint32 i);

}  // namespace tarvelo
