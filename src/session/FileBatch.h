#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <vector>

namespace tarvelo {

// One file of a batch and the file made from it.
struct FileJob {
    QString input;
    QString output;
};

// A file of a batch that was not done, with what went wrong.
struct FailedFile {
    QString input;
    QStringList problems;
};

// The work for one file: what went wrong, one line each, every line naming the file it is about
// ("a.csv: Data File can not load."); nothing when the file was done.
using FileWork = std::function<QStringList(const FileJob& job)>;

// A job for each input, its output in folder: folder/<the input's name without its last extension>.
// <extension>, "run 1.v2.csv" giving "run 1.v2.png".
std::vector<FileJob> JobsIntoFolder(const QStringList& inputs, const QString& folder, const QString& extension);

// Does the work for each job in turn, in the order given; a file that fails does not stop the
// others. Each problem goes to err as it comes, after "tarvelo: ". A job whose output is the output
// of an earlier job, or one of the batch's inputs, is not done: two files of the same name from
// different folders would otherwise leave only the last one's image, and a data file could be
// overwritten. With progress (for a terminal), a line "tarvelo: 12/500 a.csv" is rewritten in place
// as the files go, and a last line counts the files done and failed. Returns the failed files, in
// order.
std::vector<FailedFile> RunFileBatch(const std::vector<FileJob>& jobs, const FileWork& work, QTextStream& err,
                                     bool progress);

// Whether the standard error stream is a terminal, where a batch shows its progress.
bool ErrorStreamIsTerminal();

}  // namespace tarvelo
