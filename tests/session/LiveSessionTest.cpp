/*
 * Runs a short measurement through a LiveSession in a temporary folder and reads the recovery file
 * back inside the sampleReady handler. The row count found there for each sample shows whether
 * writing came before announcing.
 */
#include "session/LiveSession.h"

#include "measure/RecoveryFile.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tarvelo {
namespace {

bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 15000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    // Asked once more, so a condition that came true in the last round of events still counts.
    return condition();
}

// The order the session promises: a sample reaches the views only once it is in the recovery file,
// so whatever happens while it is being drawn, it is on disk.
TEST(LiveSession, EverySampleTheViewsGetIsInTheRecoveryFileAlready)
{
    test::TestEnvironment env;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ApplicationState& s = env.state;
    s.AppPath = folder.path();
    s.ProgMode = kFalse;
    s.MeasureNumber = 4;
    s.MeasureTime_Minute = 1;
    s.TWA_Alarm = s.STEL_Alarm = s.C_Alarm = 10;
    s.MassCFlg = kTrue;
    LiveSession session(s, env.platform);
    session.measurement().setTimeBaseForTesting(10);
    std::vector<qint32> onDisk;
    QObject::connect(&session, &LiveSession::sampleReady, [&](const Sample& sample) {
        const RecoveryFile::ReadResult read = RecoveryFile(RecoveryFile::PathIn(s.AppPath)).read();
        // The read happens while the signal is being delivered, so it sees the file as it is at
        // that moment; an unreadable file is noted as 0 rows.
        onDisk.push_back(read.measurement ? read.measurement->table.DataCount : 0);
        EXPECT_EQ(read.measurement ? read.measurement->table.MassCData[static_cast<std::size_t>(sample.number)] : -1,
                  sample.massC);
    });
    session.measurement().start();
    ASSERT_TRUE(
        WaitFor([&] { return session.measurement().state() == LiveMeasurement::State::Idle && !onDisk.empty(); }));
    // The nth sample must find n rows. Had the signal gone out before the write, the first would
    // find 0 and the list would lag by one.
    EXPECT_EQ(onDisk, (std::vector<qint32>{1, 2, 3, 4}));
}

}  // namespace
}  // namespace tarvelo
