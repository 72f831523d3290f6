#pragma once

#include "common/ApplicationState.h"
#include "measure/Sample.h"

#include <QDateTime>
#include <QFile>
#include <QString>

#include <optional>

namespace tarvelo {

// What a data file needs besides the samples, taken when the first sample is in.
struct RecoveryHeader {
    QString dateText;     // the date of sample 1 in the short date form, for the data file's date line
    QString kFactorText;  // the K-factor text of sample 1, as the save of a measurement uses it
    QDateTime started;    // when the measurement was started on this computer
};

struct RecoveredMeasurement {
    RecoveryHeader header;
    // Samples 1..DataCount with the averages and running sums as the measurement computed them.
    MeasurementTable table;
    bool cutOff = false;  // a half-written last line was left out
    // A line that does not read ended the samples: the table holds the ones before it, the rest of
    // the file is lost to it.
    bool damagedAfter = false;
};

// The recovery file of a live measurement: every sample's line is on disk as soon as the sample is
// in, so a crash or a power cut between the end of a measurement and its save loses nothing.
//
// The file is text in UTF-8 with CR LF line ends: a title line, the header lines "Date,",
// "K Factor," and "Start," (ISO date and time with milliseconds), then one line per sample with
// the seven columns of a data file, every number in full precision. A line counts only once its
// line end is on disk.
class RecoveryFile {
public:
    enum class Status {
        Missing,        // there is no file
        NothingToSave,  // a file without a single complete sample line
        Damaged,        // a file that is not a recovery file, or whose first sample line does not read
        Recovered       // samples up to the end, or up to a line that does not read (damagedAfter)
    };
    struct ReadResult {
        Status status = Status::Missing;
        std::optional<RecoveredMeasurement> measurement;  // only with Recovered
    };

    explicit RecoveryFile(QString path);
    ~RecoveryFile();
    RecoveryFile(const RecoveryFile&) = delete;
    RecoveryFile& operator=(const RecoveryFile&) = delete;

    // The file in the application folder; empty when there is no application folder to put it in.
    static QString PathIn(const QString& appPath);

    const QString& path() const { return m_path; }
    // Why the last start or append failed.
    const QString& failure() const { return m_failure; }

    // Replaces any earlier file with one that holds the header, on disk when this returns true.
    bool start(const RecoveryHeader& header);
    // Appends the sample and waits until it is on disk. After a failure every later
    // call fails at once: the measurement must not stall on a disk that has stopped taking data.
    bool append(const Sample& sample);
    // The same for row i of a table (false for a row the table does not have).
    bool append(const MeasurementTable& table, qint32 i);
    void close();
    // Closes and deletes the file; true when no file is left.
    bool remove();
    // Closes the file and moves it out of the way under a name of its own beside it, so that what
    // could not be read is still there for someone to look at and no later measurement replaces it.
    // The new path, or nullopt when the file could not be moved (failure() says why).
    std::optional<QString> setAside();

    ReadResult read() const;

private:
    bool writeSynced(const QByteArray& bytes);
    bool fail(const QString& why);

    QString m_path;
    QFile m_file;
    bool m_failed = false;
    QString m_failure;
};

// Deletes the recovery file of the application folder, if there is one: the measurement of the
// table has been saved or let go. A measurement of an earlier run that still waits there
// (RecoveryPending) is not the table's and stays.
void RemoveRecoveryFile(const ApplicationState& state);

}  // namespace tarvelo
