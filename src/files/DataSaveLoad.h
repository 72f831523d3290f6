#pragma once

#include "common/MeasurementTable.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace tarvelo {

struct ApplicationState;
struct Platform;

// The column layouts of a data file: the main window's Save writes seven columns, the stored-data
// readout five. A plain enumeration, because callers pass the layout on as a 16-bit number.
enum DataLayout : qint16 { SevenColumnLayout = 0, FiveColumnLayout = 1 };

// Writes samples 1 to count of the measurement table as a data file. The file is replaced only
// when the whole new one has been written; any failure shows message 235, with a second line that
// names the file and the cause, and leaves an earlier file with that name as it was. A layout other than 0 or 1 writes
// the four header lines alone. True when the file is complete.
bool SaveDataFile(const ApplicationState& state, Platform& platform, const QString& path, const QString& dateText,
                  const QString& kFactorText, qint32 count, qint16 layout);

// The K-factor text that SaveDataFile turns into the K-factor line given (the text after
// "K Factor,"), so an opened file is saved again with its own line; empty for an empty line.
QString KFactorTextOfLine(const QString& kFactorLine);

// Reads a data file of either layout (and the older six-column files) into the measurement table,
// LoadedDataDate and LoadedKFactorLine, also after a spreadsheet saved it again (a byte-order mark,
// fields in quotes, empty columns at the end). Any failure shows message 236, or 450 for a file
// whose fields a spreadsheet separated by semicolons, with a second line that names the file and
// the cause; the table then holds what was read up to that point, and stays as it was when the file
// cannot be opened, is larger than any data file can be, announces more samples than it can hold
// or any measurement has, or is some other program's file (IsTarveloFirstLine). True when every
// announced sample was read.
bool LoadDataFile(ApplicationState& state, Platform& platform, const QString& path);

// Whether a file's first line is a Tarvelo data file's: "Program Ver." as its first field, followed
// by a comma, also after a byte-order mark and in quotes, as a spreadsheet saves the file again. The
// desktop's type of Tarvelo data files (data/tarvelo-mime.xml) knows them by the same words.
bool IsTarveloFirstLine(QByteArrayView line);

// Why a data file was not read, for the second line of the message.
struct DataFileFailure {
    enum class Cause {
        System,           // the file cannot be opened or read: system says why
        NotARegularFile,  // a pipe or a device
        TooLarge,         // number: the file's size in bytes
        NotADataFile,     // its header lines are not those of a data file
        Semicolons,       // a spreadsheet separated the fields by semicolons (message 450)
        LineMissing,      // number: the header line that is not there
        DamagedLine,      // number: the line, counted from 1
        TooManySamples,   // the count line announces more than any measurement has
        FewerSamples,     // number: the samples announced, which the file does not hold
    };
    Cause cause = Cause::System;
    qint64 number = 0;
    QString system;
};

// What LoadDataFile reads, read apart from any application state and without a message, so that it
// may run on a thread of its own while the program starts (a batch render does).
struct DataFileContents {
    QString path;
    std::optional<DataFileFailure> failure;  // none when every announced sample was read
    MeasurementTable table;
    QString date;
    QString kFactorLine;
    qint16 columns = 7;
};
DataFileContents ReadDataFile(const QString& path);
// Puts what was read into the state and shows the message of a failed read, which is all LoadDataFile
// does after reading: the window's Open and a render take a data file the same way. True when every
// announced sample was read.
bool TakeDataFile(ApplicationState& state, Platform& platform, DataFileContents contents);

// Whether a file of that many columns holds the values of the array: a readout's five columns have
// no exposure averages, older six-column files no mass integrated value.
bool DataFileHolds(qint16 columnCount, const std::vector<double> MeasurementTable::*values);

}  // namespace tarvelo
