/*
 * Checks the log of failed exchanges: the title line is written once, when the file is created,
 * and each failure adds one line with time, command, received bytes and count. The test clock
 * makes the times exact, so whole files can be compared.
 */
#include "link/ErrorLog.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace tarvelo;
using namespace tarvelo::test;

TEST(ErrorLog, TheFirstFailureCreatesTheFileWithItsTitleAndLaterOnesOnlyAppend)
{
    TestEnvironment env;
    WriteErrorLog(env.state, env.platform, QStringLiteral("T Command"), QByteArray(), 3);
    env.clock.advanceSeconds(60);
    WriteErrorLog(env.state, env.platform, QStringLiteral("N Command"), "A", 101);

    EXPECT_EQ(ReadAll(env.path(QStringLiteral("RSErr.log"))), QByteArray("RS232C Error Log File\r\n"
                                                                         "2025/05/17 13:45:07,T Command,, 3\r\n"
                                                                         "2025/05/17 13:46:07,N Command,A, 101\r\n"));
}

TEST(ErrorLog, EntryKeepsOneFailureOnOneLineWithTheCountsLeadingBlank)
{
    // Line ends become visible marks, so an answer of two lines stays on one log line. A count of
    // 3 is written with a blank in front, while -1 has its sign in that place.
    const struct {
        QByteArray received;
        qint16 count;
        QByteArray entry;
    } cases[] = {
        {"AH\r\n0003\r\n", 3, ",H Command,AH<CR><LF>0003<CR><LF>, 3"},
        {"14:05:30;00\n", 0, ",H Command,14:05:30;00<LF>, 0"},
        {"", -1, ",H Command,,-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        EXPECT_EQ(ErrorLogEntry(QStringLiteral("H Command"), c.received, c.count), c.entry);
    }
}

TEST(ErrorLog, AnUnwritableLogIsSkippedSilently)
{
    TestEnvironment env;
    // The folder is never created, so the log cannot be opened; no message may appear either.
    env.state.AppPath = env.path(QStringLiteral("no such folder"));
    WriteErrorLog(env.state, env.platform, QStringLiteral("P Command"), "AP", 3);
    EXPECT_TRUE(ReadAll(env.path(QStringLiteral("no such folder/RSErr.log"))).isEmpty());
    EXPECT_EQ(env.messages.pending(), 0);
}
