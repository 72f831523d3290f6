#include "session/FileBatch.h"

#include <gtest/gtest.h>

#include <QDir>

#include <string>
#include <vector>

using namespace tarvelo;

namespace {

struct Batch {
    std::vector<FailedFile> failed;
    QStringList worked;  // the inputs the work was given, in order
    QString err;
};

// Runs the jobs with work that fails the inputs named in problems with their lines.
Batch RunBatch(const std::vector<FileJob>& jobs, const QHash<QString, QStringList>& problems, bool progress = false)
{
    Batch batch;
    // The stream writes into the batch's own string, so a test can compare the whole text, control
    // characters included.
    QTextStream err(&batch.err);
    batch.failed = RunFileBatch(
        jobs,
        [&](const FileJob& job) {
            batch.worked << job.input;
            // An input without an entry in problems gets an empty list, which counts as success.
            return problems.value(job.input);
        },
        err, progress);
    return batch;
}

TEST(FileBatch, DoesEveryFileAndNamesEachFailure)
{
    const Batch batch = RunBatch({{"a.csv", "out/a.png"}, {"b.csv", "out/b.png"}, {"c.csv", "out/c.png"}},
                                 {{"b.csv", {"b.csv: Data File can not load.", "b.csv: and a second line"}}});
    EXPECT_EQ(batch.worked, QStringList({"a.csv", "b.csv", "c.csv"})) << "a failure stops nothing";
    ASSERT_EQ(batch.failed.size(), 1u);
    EXPECT_EQ(batch.failed[0].input, "b.csv");
    EXPECT_EQ(batch.failed[0].problems.size(), 2);
    EXPECT_EQ(batch.err, "tarvelo: b.csv: Data File can not load.\ntarvelo: b.csv: and a second line\n");

    const Batch clean = RunBatch({{"a.csv", "out/a.png"}}, {});
    EXPECT_TRUE(clean.failed.empty());
    EXPECT_TRUE(clean.err.isEmpty()) << "a batch that went well says nothing without progress";
}

TEST(FileBatch, NeverWritesOverAnotherFilesOutputOrAnInput)
{
    // In the first case "out/./run.png" and "out/run.png" differ as text but are one file, so the
    // second job is refused and the first keeps its image. In the second, a.png is the input of a
    // later job, so the clash must be seen before the first job runs; a.png itself is still worked
    // on.
    const struct {
        const char* name;
        std::vector<FileJob> jobs;
        QStringList worked;
        QString refused;  // the input refused
        QString message;
    } cases[] = {
        {"same name from two folders",
         {{"day1/run.csv", "out/run.png"}, {"day2/run.csv", "out/./run.png"}},
         {"day1/run.csv"},
         "day2/run.csv",
         "day2/run.csv: out/./run.png is already the image of day1/run.csv."},
        {"an image named as a data file of the batch",
         {{"a.csv", "a.png"}, {"a.png", "b.png"}},
         {"a.png"},
         "a.csv",
         "a.csv: a.png is a file of this batch and is left as it is."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Batch batch = RunBatch(c.jobs, {});
        EXPECT_EQ(batch.worked, c.worked);
        // A fatal check, because the next line indexes the first failure.
        ASSERT_EQ(batch.failed.size(), 1u);
        EXPECT_EQ(batch.failed[0].input, c.refused);
        EXPECT_TRUE(batch.err.contains(c.message)) << batch.err.toStdString();
    }
}

TEST(FileBatch, ShowsItsProgressOnOneLineAndTheFailuresOnTheirOwn)
{
    const Batch batch =
        RunBatch({{"a.csv", "a.png"}, {"b.csv", "b.png"}, {"c.csv", "c.png"}}, {{"b.csv", {"b.csv: damaged"}}}, true);
    // Carriage return, then the terminal sequence that erases to the end of the line.
    const QString clear = "\r\x1b[K";
    // Progress text has no line end, so the next text clears it first: "2/3 b.csv" is wiped before
    // the damage message, which ends its own line and stays on screen.
    EXPECT_EQ(batch.err, clear + "tarvelo: 1/3 a.csv" + clear + "tarvelo: 2/3 b.csv" + clear +
                             "tarvelo: b.csv: damaged\n" + clear + "tarvelo: 3/3 c.csv" + clear +
                             "tarvelo: 2 of 3 files done, 1 failed.\n");
}

TEST(FileBatch, NamesEachOutputAfterItsInputInTheFolder)
{
    // Only the last suffix is replaced, so "run 1.v2.csv" keeps its ".v2"; an input without a
    // suffix simply gains one.
    const std::vector<FileJob> jobs =
        JobsIntoFolder({"run 1.v2.csv", "/data/day/DATA.CSV", "plain"}, QStringLiteral("/tmp/out"), "pdf");
    ASSERT_EQ(jobs.size(), 3u);
    EXPECT_EQ(jobs[0].output, "/tmp/out/run 1.v2.pdf");
    EXPECT_EQ(jobs[1].output, "/tmp/out/DATA.pdf");
    EXPECT_EQ(jobs[2].output, "/tmp/out/plain.pdf");
    EXPECT_EQ(jobs[1].input, "/data/day/DATA.CSV");
}

}  // namespace
