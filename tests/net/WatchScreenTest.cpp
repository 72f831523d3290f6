/*
 * Checks the two layers that turn board contents into terminal output. TerminalSafe() and its
 * relatives make text harmless and measure it in columns; WatchLines() picks the lines that fit,
 * and WatchScreen::frame() turns lines into the bytes to write. A WatchScreen remembers the frame
 * it drew last, so the order of the frame() calls in a test decides what each returns.
 */
#include "net/StationBoard.h"
#include "net/TerminalText.h"
#include "net/WatchScreen.h"

#include <gtest/gtest.h>

namespace tarvelo {
namespace {

struct Escape {
    const char* text;
    const char* shown;
};

class TerminalSafeCases : public testing::TestWithParam<Escape> {};

TEST_P(TerminalSafeCases, ControlsAndDirectionChangesAreShownAsEscapes)
{
    EXPECT_EQ(TerminalSafe(QString::fromUtf8(GetParam().text)), QString::fromUtf8(GetParam().shown));
}

// A hex escape in C++ takes as many hex digits as follow, so "\x9b2J" or "\xae" before "abc" would
// be read as one too large number; those literals are split for that reason. The last row shows
// that ordinary wide characters pass unchanged.
INSTANTIATE_TEST_SUITE_P(TerminalText, TerminalSafeCases,
                         testing::Values(Escape{"plain 0.05 mg/m3", "plain 0.05 mg/m3"},
                                         Escape{"\x1b]0;PWNED\x07", "\\e]0;PWNED\\x07"},
                                         Escape{"a\tb\r\nc\x7f", "a\\x09b\\x0d\\x0ac\\x7f"},
                                         Escape{"\xc2\x9b"
                                                "2J",
                                                "\\x9b2J"},
                                         Escape{"\xe2\x80\xae"
                                                "abc\xe2\x81\xa6",
                                                "\\u202eabc\\u2066"},
                                         Escape{"測定中", "測定中"}));

TEST(TerminalText, JsonEscapesAreJsonAndWidthsCountWideCharacters)
{
    EXPECT_EQ(JsonTerminalSafe(QString::fromUtf8("{\"a\":\"\xc2\x9b\xe2\x80\xae\"}")),
              QStringLiteral(R"({"a":"\u009b\u202e"})"));
    // The two wide characters count two columns each and " ok" three: 2 * 2 + 3 = 7.
    EXPECT_EQ(TerminalWidth(QString::fromUtf8("測定 ok")), 7);
    // Two characters fill four columns; the third would need a sixth, so one column stays empty
    // rather than half a character being written.
    EXPECT_EQ(FitToColumns(QString::fromUtf8("測定中"), 5), QString::fromUtf8("測定"));
    EXPECT_EQ(FitToColumns(QStringLiteral("abcdef"), 3), QStringLiteral("abc"));
}

TEST(WatchScreen, OnlyChangedLinesAreWrittenAndOnlyWhatFits)
{
    WatchScreen screen;
    const QByteArray first = screen.frame({"head", "", "a 1", "b 1", "c 1"}, 4, 10);
    EXPECT_TRUE(first.startsWith("\x1b[H\x1b[2J"));
    EXPECT_TRUE(first.contains("b 1"));
    EXPECT_FALSE(first.contains("c 1")) << "a fifth line on four rows";
    // The same lines again give no bytes at all, although one of them did not fit.
    EXPECT_TRUE(screen.frame({"head", "", "a 1", "b 1", "c 1"}, 4, 10).isEmpty());

    const QByteArray second = screen.frame({"head", "", "a 1", "b 2"}, 4, 10);
    // Row 4 alone is addressed, written and erased to its end, then the cursor returns to the
    // start of that row.
    EXPECT_EQ(second, QByteArray("\x1b[4;1Hb 2\x1b[K\x1b[4;1H"));
    EXPECT_FALSE(second.contains("\x1b[2J"));

    const QByteArray shorter = screen.frame({"head", "a long line of text"}, 4, 10);
    // Of ten columns nine are used: "a long li".
    EXPECT_TRUE(shorter.contains("\x1b[2;1Ha long li\x1b[K")) << shorter.constData();
    EXPECT_TRUE(shorter.contains("\x1b[3;1H\x1b[J")) << "the rows below are cleared";

    EXPECT_TRUE(screen.frame({"head", "a long line of text"}, 5, 10).startsWith("\x1b[H\x1b[2J"))
        << "a new size is drawn anew";
}

TEST(WatchScreen, StationsThatDoNotFitAreCountedOnTheLastRow)
{
    StationBoard board(QStringLiteral("tarvelo"));
    // Starting at 1000 keeps all names at four digits, so name order is also number order.
    for (int i = 0; i < 1000; ++i) board.take("tarvelo/s" + QByteArray::number(1000 + i) + "/status", "idle");
    const QStringList lines = WatchLines(QStringLiteral("heading"), {}, board, 24);
    ASSERT_EQ(lines.size(), 24);
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("s1000")));
    EXPECT_TRUE(lines[22].startsWith(QStringLiteral("s1020")));
    // Two lines stand above the stations and one below, so 24 rows show 21 of them, s1000 to
    // s1020, and 1000 - 21 = 979 are left.
    EXPECT_EQ(lines[23], QStringLiteral("... and 979 more stations (a taller terminal shows them)"));
    EXPECT_EQ(WatchLines(QStringLiteral("heading"), {}, board, 2).size(), 2);
}

}  // namespace
}  // namespace tarvelo
