#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tarvelo {

// One record the instrument stored on its own, as its "B" header line describes it. Only the
// character ranges the instrument defines are used; a short line leaves the missing fields empty.
struct RecordHeader {
    QString identifier;  // sent back in the "J" command
    QString startDate;   // yyyy/mm/dd
    QString startTime;   // hh:mm:ss
    QString sampleCount;
    QString kFactor;  // K-factor x 1000 with one decimal, as "E" sets it ("1.2")
};

RecordHeader ParseHeaderLine(const QString& line);

// The record count of the "H" answer: the four characters that start three characters after its
// first "H", read as a number.
int ParseRecordCount(const QString& answer);

// The count line of the "H" answer as the instrument sends it: four digits and CR LF. Anything else
// is a damaged answer, not a count.
bool IsRecordCountLine(const QString& line);

// A header line that reaches the end of its last field before its CR LF. A shorter one has lost
// characters on the way and would name, count and read the wrong record.
bool IsCompleteHeaderLine(const QString& line);

// The data file name of a record, "20250517 134500.csv". The name is built from characters the
// instrument sends, so a record whose date or time fields do not hold digits where the name takes
// them gets no name at all: nothing the line carries can point a file outside the data folder.
std::optional<QString> ReadoutFileName(const RecordHeader& header);

// The records chosen in the readout grid when the mouse button is released: the grid's count of
// selected rows and its active row, the Shift key, and the row where the last single selection
// started. Entries 1..count of selection are set; entry 0 stays unused.
struct GridSelection {
    QList<int> selection;  // indexes 0..RecordCount
    int anchor = 0;
};
void ApplyGridRelease(GridSelection& state, int selectedRows, int activeRow, bool shiftHeld);

}  // namespace tarvelo
