/*
 * Feeds broker-style topic and payload pairs to a StationBoard and checks which ones change it.
 * take() returns the station's name when a message is accepted and an empty string when it is not,
 * so each return value tells whether the board moved on. What was accepted is then read back
 * through entry(), stations() and lines(). Each test has a board of its own, because the outcome
 * depends on the messages taken before.
 */
#include "net/StationBoard.h"

#include <gtest/gtest.h>

namespace tarvelo {
namespace {

// The number serves as both sample count and seconds, padded to two digits: 12 gives "sample":12
// and 21:05:12, so it must stay below 60 for a valid time.
QByteArray Sample(const char* measurement, int number, double mass)
{
    return QStringLiteral(R"({"measurement":"%1","sample":%2,"time":"2026-12-18T21:05:%3+00:00","cpm":3,"mg_m3":%4,)"
                          R"("twa_mg_m3":0.05,"stel_mg_m3":0.04,"alarms":["TWA"]})")
        .arg(QLatin1String(measurement))
        .arg(number)
        .arg(number, 2, 10, QLatin1Char('0'))
        .arg(mass)
        .toUtf8();
}

TEST(StationBoard, RepeatedAndLateSamplesAreNotTakenButANewMeasurementStartsAgain)
{
    StationBoard board(QStringLiteral("tarvelo"));
    EXPECT_EQ(board.take("tarvelo/a/status", "measuring"), QStringLiteral("a"));
    EXPECT_EQ(board.take("tarvelo/a/sample", Sample("m1", 1, 0.1)), QStringLiteral("a"));
    EXPECT_EQ(board.take("tarvelo/a/sample", Sample("m1", 2, 0.2)), QStringLiteral("a"));
    // Sample 2 is already held, so its repeat and the older sample 1 are both refused.
    EXPECT_EQ(board.take("tarvelo/a/sample", Sample("m1", 2, 0.2)), QString());
    EXPECT_EQ(board.take("tarvelo/a/sample", Sample("m1", 1, 0.1)), QString());
    EXPECT_EQ(board.entry(QStringLiteral("a")).value("sample").toInt(), 2);
    // Number 1 is lower than the 2 held, but it counts afresh under another measurement, and the
    // status from before survives the change.
    EXPECT_EQ(board.take("tarvelo/a/sample", Sample("m2", 1, 0.3)), QStringLiteral("a"));
    EXPECT_DOUBLE_EQ(board.entry(QStringLiteral("a")).value("mg_m3").toDouble(), 0.3);
    EXPECT_EQ(board.entry(QStringLiteral("a")).value("status").toString(), QStringLiteral("measuring"));
}

TEST(StationBoard, ForeignTopicsAndDamagedPayloadsChangeNothing)
{
    StationBoard board(QStringLiteral("tarvelo"));
    EXPECT_EQ(board.take("other/a/sample", Sample("m1", 1, 0.1)), QString());
    EXPECT_EQ(board.take("tarvelo/a/b/sample", Sample("m1", 1, 0.1)), QString());
    EXPECT_EQ(board.take("tarvelo/a/sample", "{not json"), QString());
    EXPECT_TRUE(board.stations().isEmpty());
}

TEST(StationBoard, OneLinePerStationInNameOrder)
{
    StationBoard board(QStringLiteral("tarvelo"));
    board.take("tarvelo/site-2/status", "idle");
    // Sent second but listed first: lines are ordered by name, not by arrival.
    board.take("tarvelo/site-1/sample", Sample("m1", 12, 0.052));
    const QStringList lines = board.lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("site-1")));
    EXPECT_TRUE(lines[0].contains(QStringLiteral("#   12  21:05:12")));
    EXPECT_TRUE(lines[0].contains(QStringLiteral("0.052 mg/m3")));
    EXPECT_TRUE(lines[0].contains(QStringLiteral("alarms: TWA")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("site-2")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("idle")));
}

}  // namespace
}  // namespace tarvelo
