#include "support/ReportCases.h"

#include "support/DataFileTexts.h"

#include <QDir>
#include <QFile>

namespace tarvelo::test {

// Worked out by hand from the lines: TWA is the mean of the mass concentrations so far, STEL the mean
// of the last 15 minutes' samples (P = 900 s / interval), each written to four decimals in a
// seven-column file. TLV-STEL is judged only once more than 15 minutes have passed since sample 1.
const std::vector<ReportCase>& ReportCases()
{
    static const std::vector<ReportCase> cases{
        // 0.08 throughout: above TLV-TWA from the first sample, below the others; 4 x 10 s.
        {"ConstantConcentration",
         "2026/05/10",
         false,
         {"10:00:00,80,0.08,0.08,0.08,80,0.08", "10:00:10,80,0.08,0.08,0.08,160,0.16",
          "10:00:20,80,0.08,0.08,0.08,240,0.24", "10:00:30,80,0.08,0.08,0.08,320,0.32"},
         4,
         "10:00:00",
         "10:00:30",
         30,
         10,
         false,
         0.08,
         {0.08, "10:00:00"},
         0.08,
         0.08,
         {0.08, "10:00:00"},
         0.08,
         {0.08, "10:00:00"},
         320,
         0.32,
         {{{4, 40}, {0, 0}, {0, 0}}},
         {{"twa", "10:00:00", nullptr}}},
        // One minute of 0.9 among 0.01: TWA (0.92 / 3 = 0.3067) stays above 0.05 from then on, the
        // ceiling rings for that sample alone; the STEL of 0.3067 is within the first quarter hour.
        {"SinglePeak",
         "2026/05/10",
         false,
         {"09:00:00,10,0.01,0.01,0.01,10,0.01", "09:01:00,10,0.01,0.01,0.01,20,0.02",
          "09:02:00,900,0.9,0.3067,0.3067,920,0.92", "09:03:00,10,0.01,0.2325,0.2325,930,0.93",
          "09:04:00,10,0.01,0.188,0.188,940,0.94"},
         5,
         "09:00:00",
         "09:04:00",
         240,
         60,
         false,
         0.188,
         {0.9, "09:02:00"},
         0.01,
         0.188,
         {0.3067, "09:02:00"},
         0.188,
         {0.3067, "09:02:00"},
         940,
         0.94,
         {{{3, 180}, {0, 0}, {1, 60}}},
         {{"twa", "09:02:00", nullptr}, {"c", "09:02:00", "09:03:00"}}},
        // 23:59:40 to 0:00:10 is 30 seconds, with the date on every time; a TWA of exactly 0.05 is not
        // above TLV-TWA.
        {"AcrossMidnight",
         "2026/12/31",
         false,
         {"23:59:40,30,0.03,0.03,0.03,30,0.03", "23:59:50,50,0.05,0.04,0.04,80,0.08",
          "0:00:00,70,0.07,0.05,0.05,150,0.15", "0:00:10,10,0.01,0.04,0.04,160,0.16"},
         4,
         "2026-12-31 23:59:40",
         "2027-01-01 0:00:10",
         30,
         10,
         false,
         0.04,
         {0.07, "2027-01-01 0:00:00"},
         0.01,
         0.04,
         {0.05, "2027-01-01 0:00:00"},
         0.04,
         {0.05, "2027-01-01 0:00:00"},
         160,
         0.16,
         {{{0, 0}, {0, 0}, {0, 0}}},
         {}},
        // A readout's file every 5 minutes, P = 3. TWA 0.06, 0.06, 0.1, 0.0825, 0.072, 0.065;
        // STEL 0.06, 0.06, 0.1, 0.09, 0.08, 0.03. 08:15 is exactly 15 minutes after the start, so the
        // quarter hour has passed only from 08:20 on, where STEL 0.08 is below 0.1.
        {"FiveColumnFile",
         "2026/05/11",
         true,
         {"08:00:00,60,0.06,60,0.06", "08:05:00,60,0.06,120,0.12", "08:10:00,180,0.18,300,0.3",
          "08:15:00,30,0.03,330,0.33", "08:20:00,30,0.03,360,0.36", "08:25:00,30,0.03,390,0.39"},
         6,
         "08:00:00",
         "08:25:00",
         1500,
         300,
         true,
         0.065,
         {0.18, "08:10:00"},
         0.03,
         0.065,
         {0.1, "08:10:00"},
         0.03,
         {0.1, "08:10:00"},
         390,
         0.39,
         {{{6, 1800}, {0, 0}, {0, 0}}},
         {{"twa", "08:00:00", nullptr}}},
        // Every limit: TWA above 0.05 throughout; STEL above 0.1 throughout but judged only from 10:20
        // (20 minutes after the start) on; the ceiling for the 0.8 sample alone.
        {"EveryLimitExceeded",
         "2026/05/12",
         false,
         {"10:00:00,200,0.2,0.2,0.2,200,0.2", "10:05:00,200,0.2,0.2,0.2,400,0.4", "10:10:00,200,0.2,0.2,0.2,600,0.6",
          "10:15:00,200,0.2,0.2,0.2,800,0.8", "10:20:00,800,0.8,0.32,0.4,1600,1.6", "10:25:00,200,0.2,0.3,0.4,1800,1.8",
          "10:30:00,10,0.01,0.2586,0.3367,1810,1.81"},
         7,
         "10:00:00",
         "10:30:00",
         1800,
         300,
         false,
         1.81 / 7,
         {0.8, "10:20:00"},
         0.01,
         0.2586,
         {0.32, "10:20:00"},
         0.3367,
         {0.4, "10:20:00"},
         1810,
         1.81,
         {{{7, 2100}, {3, 900}, {1, 300}}},
         {{"twa", "10:00:00", nullptr}, {"stel", "10:20:00", nullptr}, {"c", "10:20:00", "10:25:00"}}},
        {"NoLimitExceeded",
         "2026/05/13",
         false,
         {"14:00:00,10,0.01,0.01,0.01,10,0.01", "14:00:01,20,0.02,0.015,0.015,30,0.03",
          "14:00:02,10,0.01,0.0133,0.0133,40,0.04"},
         3,
         "14:00:00",
         "14:00:02",
         2,
         1,
         false,
         0.04 / 3,
         {0.02, "14:00:01"},
         0.01,
         0.0133,
         {0.015, "14:00:01"},
         0.0133,
         {0.015, "14:00:01"},
         40,
         0.04,
         {{{0, 0}, {0, 0}, {0, 0}}},
         {}},
        // One sample has no interval, so it stands for no time above the limits it exceeds.
        {"OneSample",
         "2026/05/14",
         false,
         {"12:00:00,600,0.6,0.6,0.6,600,0.6"},
         1,
         "12:00:00",
         "12:00:00",
         0,
         0,
         false,
         0.6,
         {0.6, "12:00:00"},
         0.6,
         0.6,
         {0.6, "12:00:00"},
         0.6,
         {0.6, "12:00:00"},
         600,
         0.6,
         {{{1, 0}, {0, 0}, {1, 0}}},
         {{"twa", "12:00:00", nullptr}, {"c", "12:00:00", nullptr}}},
    };
    return cases;
}

QString WriteCaseFile(const ReportCase& c, const QString& folder)
{
    QByteArray text = "Program Ver.,Tarvelo_Ver.2020\r\nDate,";
    text += c.date;
    text += "\r\nData," + QByteArray::number(static_cast<qsizetype>(c.sampleLines.size())) + "\r\n";
    text += "K Factor,0.0012\r\n";
    text += c.fiveColumns ? kFiveColumnTitles : kSevenColumnTitles;
    text += "\r\n";
    for (const char* line : c.sampleLines) text += QByteArray(line) + "\r\n";
    const QString path = QDir(folder).filePath(QString::fromLatin1(c.name) + QLatin1String(".csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) return {};
    return path;
}

}  // namespace tarvelo::test
