#pragma once

#include <QByteArray>

namespace tarvelo {

struct ExposureReport;

// The report as one JSON object for scripts (schema 1): the measurement, the alarm values and their
// source, the figures, the alarm events and the note. Times are texts as the data file holds them,
// with the date in front for a measurement past midnight; figures are numbers, null where the
// measurement gives none.
QByteArray ReportJson(const ExposureReport& report);

}  // namespace tarvelo
