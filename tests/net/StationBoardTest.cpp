/*
 * Feeds StationBoard raw topics and payloads through take() and reads the result back through
 * entry(), lines(), size() and stations(). Topics have the form prefix/station/status or
 * prefix/station/sample, and the station named in what take() returns tells whether the message
 * changed the board. Within a test the calls build on each other, since what is accepted depends
 * on the samples and stations taken before. The later tests look at what publishers control: the
 * text that reaches a line, and how much one message or many stations can add.
 */
#include "net/StationBoard.h"

#include <gtest/gtest.h>

namespace tarvelo {
namespace {

// The number is used twice, as the sample number and, padded to two digits, as the seconds of the
// time: 12 gives "sample":12 and 21:05:12. It has to stay below 60 for the time to be valid.
QByteArray Sample(const char* measurement, int number, double mass)
{
    // Each arg() fills the lowest marker still left, so the calls must keep the order of the
    // markers.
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
    EXPECT_EQ(board.take("tarvelo/a/status", "measuring").station, QStringLiteral("a"));
    EXPECT_EQ(board.take("tarvelo/a/sample", Sample("m1", 1, 0.1)).station, QStringLiteral("a"));
    EXPECT_EQ(board.take("tarvelo/a/sample", Sample("m1", 2, 0.2)).station, QStringLiteral("a"));
    // Sample 2 again and then sample 1 are both at or below the last number of m1, so neither
    // names a station.
    EXPECT_EQ(board.take("tarvelo/a/sample", Sample("m1", 2, 0.2)).station, QString());
    EXPECT_EQ(board.take("tarvelo/a/sample", Sample("m1", 1, 0.1)).station, QString());
    EXPECT_EQ(board.entry(QStringLiteral("a")).value("sample").toInt(), 2);
    // Number 1 is lower than the stored 2 but belongs to another measurement, so the comparison
    // starts afresh.
    EXPECT_EQ(board.take("tarvelo/a/sample", Sample("m2", 1, 0.3)).station, QStringLiteral("a"));
    EXPECT_DOUBLE_EQ(board.entry(QStringLiteral("a")).value("mg_m3").toDouble(), 0.3);
    // The status came before all samples and must survive them, even the change of measurement.
    EXPECT_EQ(board.entry(QStringLiteral("a")).value("status").toString(), QStringLiteral("measuring"));
}

TEST(StationBoard, ForeignTopicsAndDamagedPayloadsChangeNothing)
{
    StationBoard board(QStringLiteral("tarvelo"));
    EXPECT_EQ(board.take("other/a/sample", Sample("m1", 1, 0.1)).station, QString());
    // One level too many between prefix and kind, so "a/b" must not become a station.
    EXPECT_EQ(board.take("tarvelo/a/b/sample", Sample("m1", 1, 0.1)).station, QString());
    EXPECT_EQ(board.take("tarvelo/a/sample", "{not json").station, QString());
    EXPECT_TRUE(board.stations().isEmpty());
}

TEST(StationBoard, OneLinePerStationInNameOrder)
{
    StationBoard board(QStringLiteral("tarvelo"));
    // site-2 is sent first, so arrival order would fail the checks below.
    board.take("tarvelo/site-2/status", "idle");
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

// What a publisher sends reaches a line only escaped: no control character, no direction change,
// and a "%1" in a name is not filled with another field.
TEST(StationBoard, APublishersTextsAreShownEscaped)
{
    StationBoard board(QStringLiteral("tarvelo"));
    board.take("tarvelo/\x1b]0;PWNED\x07%1/status", "\x1b]52;c;ZXZpbA==\x07\x1b[2J");
    // The escapes stand in raw literals, so they become control characters when the JSON is
    // parsed.
    board.take("tarvelo/b/sample", QByteArray(R"({"measurement":"m","sample":1,"time":"2026-12-18T21:05:)"
                                              R"(\u001b[2J\u009b","alarms":["\u202eTWA","\u0007"]})"));
    const QString lines = board.lines().join(QLatin1Char('\n'));
    for (const QChar c : lines) {
        EXPECT_FALSE(c.unicode() < 0x20 && c != QLatin1Char('\n')) << int(c.unicode());
        EXPECT_FALSE(c.unicode() >= 0x7f && c.unicode() <= 0x9f) << int(c.unicode());
        EXPECT_NE(c.unicode(), 0x202e);
    }
    EXPECT_TRUE(lines.startsWith(QStringLiteral("\\e]0;PWNED\\x07%1"))) << lines.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("\\e]52;c;ZXZpbA==\\x07\\e[2J")));
    EXPECT_TRUE(lines.contains(QStringLiteral("alarms: \\u202eTWA \\x07")));
}

TEST(StationBoard, TooLargeMessagesAndTooManyStationsAreNotTaken)
{
    StationBoard board(QStringLiteral("tarvelo"));
    // The payload is empty and the size is passed on its own, so the refusal must come from that
    // number.
    EXPECT_EQ(board.take("tarvelo/a/status", {}, StationBoard::kMaxPayloadBytes + 1).outcome,
              StationBoard::Outcome::TooLarge);
    EXPECT_EQ(board.take("tarvelo/a/status", QByteArray(StationBoard::kMaxPayloadBytes + 1, 'x')).outcome,
              StationBoard::Outcome::TooLarge);
    const QByteArray longName(StationBoard::kMaxStationNameBytes + 1, 'n');
    EXPECT_EQ(board.take("tarvelo/" + longName + "/status", "idle").outcome, StationBoard::Outcome::TooLarge);
    EXPECT_EQ(board.size(), 0);
    for (int i = 0; i < 10000; ++i) board.take("tarvelo/s" + QByteArray::number(i) + "/status", "idle");
    EXPECT_EQ(board.size(), StationBoard::kMaxStations);
    // The last name of the loop, which found the board already full.
    EXPECT_EQ(board.take("tarvelo/s9999/status", "idle").outcome, StationBoard::Outcome::TooManyStations);
    // A station already known is still followed.
    EXPECT_EQ(board.take("tarvelo/s0/status", "measuring").outcome, StationBoard::Outcome::Changed);
    // A large field is cut: what a station costs is bounded.
    const QByteArray wide = R"({"measurement":"m","sample":1,"time":")" + QByteArray(60000, 't') + R"("})";
    // The message must stay within kMaxPayloadBytes to be taken at all, so that the cut of the
    // field is what gets tested.
    board.take("tarvelo/s0/sample", wide);
    EXPECT_LE(board.entry(QStringLiteral("s0")).value("time").toString().size(), 40);
}

}  // namespace
}  // namespace tarvelo
