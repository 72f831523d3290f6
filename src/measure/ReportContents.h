#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace tarvelo {

struct ApplicationState;
struct ExposureReport;

// The texts of the report's page in the user's language, laid out by the PDF and HTML writers
// alike: the header as label and value, the tables as rows of cells (the first row the headings).
struct ReportContents {
    struct Row {
        QString label;
        QString value;
    };
    QString title;
    std::vector<Row> header;
    std::vector<QStringList> figures;
    QString integrated;  // the integrated values at the end, one line
    std::vector<QStringList> above;
    QString eventsTitle;
    std::vector<QStringList> events;  // the headings alone when no alarm rang
    QString noEvents;                 // said instead of an empty table
    QStringList remarks;              // how the figures were found, which clock the times are from
    QString noteLabel;
    QString note;
};

ReportContents MakeReportContents(const ApplicationState& state, const ExposureReport& report);

// A length of time as hours, minutes and seconds (25:04:05 for more than a day) and the seconds
// in the user's language: "0:25:00 (1500 s)".
QString ReportDurationText(const ApplicationState& state, qint64 seconds);

}  // namespace tarvelo
