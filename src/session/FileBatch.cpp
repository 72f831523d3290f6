#include "session/FileBatch.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cstdio>

#if defined(Q_OS_WIN)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace tarvelo {
namespace {

const QLatin1String kPrefix("tarvelo: ");
// Back to the start of the line and the rest of it cleared, so the next text takes its place.
const QLatin1String kClearLine("\r\x1b[K");

// Two names of one file compare equal once made absolute and clean; links are not followed, as the
// output may not exist yet.
QString comparablePath(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Why a job is not to be done at all, or nothing.
QString refusal(const FileJob& job, const QSet<QString>& inputs, const QHash<QString, QString>& earlierOutputs)
{
    const QString output = comparablePath(job.output);
    if (inputs.contains(output))
        return QStringLiteral("%1: %2 is a file of this batch and is left as it is.").arg(job.input, job.output);
    if (const auto earlier = earlierOutputs.constFind(output); earlier != earlierOutputs.constEnd())
        return QStringLiteral("%1: %2 is already the image of %3.").arg(job.input, job.output, *earlier);
    return {};
}

}  // namespace

std::vector<FileJob> JobsIntoFolder(const QStringList& inputs, const QString& folder, const QString& extension)
{
    const QDir into(folder);
    std::vector<FileJob> jobs;
    jobs.reserve(static_cast<std::size_t>(inputs.size()));
    for (const QString& input : inputs)
        jobs.push_back({input, into.filePath(QFileInfo(input).completeBaseName() + QLatin1Char('.') + extension)});
    return jobs;
}

std::vector<FailedFile> RunFileBatch(const std::vector<FileJob>& jobs, const FileWork& work, QTextStream& err,
                                     bool progress)
{
    QSet<QString> inputs;
    for (const FileJob& job : jobs) inputs.insert(comparablePath(job.input));
    QHash<QString, QString> outputs;  // each output taken so far, and the input it is the image of
    std::vector<FailedFile> failed;
    const auto total = static_cast<qsizetype>(jobs.size());
    qsizetype done = 0;
    for (const FileJob& job : jobs) {
        if (progress) err << kClearLine << kPrefix << done + 1 << '/' << total << ' ' << job.input << Qt::flush;
        const QString refused = refusal(job, inputs, outputs);
        const QStringList problems = refused.isEmpty() ? work(job) : QStringList{refused};
        if (refused.isEmpty()) outputs.insert(comparablePath(job.output), job.input);
        ++done;
        if (problems.isEmpty()) continue;
        if (progress) err << kClearLine;
        for (const QString& problem : problems) err << kPrefix << problem << Qt::endl;
        failed.push_back({job.input, problems});
    }
    if (progress) {
        err << kClearLine << kPrefix << total - static_cast<qsizetype>(failed.size()) << " of " << total
            << " files done";
        if (!failed.empty()) err << ", " << failed.size() << " failed";
        err << '.' << Qt::endl;
    }
    err.flush();
    return failed;
}

bool ErrorStreamIsTerminal()
{
#if defined(Q_OS_WIN)
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDERR_FILENO) == 1;
#endif
}

}  // namespace tarvelo
