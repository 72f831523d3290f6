/*
 * Checks how stored-record replies are read: header lines cut into fields, the file name built
 * from them, the record count, and the grid selection that picks records. The tests pass plain
 * text and structs and open no port or window. Unusable input comes back as an empty field, no
 * value, 0 or false.
 */
#include "link/StoredRecords.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tarvelo;

TEST(StoredRecords, SplitsTheHeaderLineByItsCharacterRanges)
{
    // The fields sit at fixed places, counted from 0: identifier 0 to 3, date 5 to 14, time 16 to
    // 23, count 25 to 29, then nine characters that are trimmed to 1.2.
    const RecordHeader h = ParseHeaderLine("0012,2025/05/17,13:45:00,00120,      1.2\r\n");
    EXPECT_EQ(h.identifier, "0012");
    EXPECT_EQ(h.startDate, "2025/05/17");
    EXPECT_EQ(h.startTime, "13:45:00");
    EXPECT_EQ(h.sampleCount, "00120");
    EXPECT_EQ(h.kFactor, "1.2");
    EXPECT_EQ(ReadoutFileName(h), "20250517 134500.csv");

    const RecordHeader shortLine = ParseHeaderLine("0003,2025/05");
    EXPECT_EQ(shortLine.identifier, "0003");
    EXPECT_EQ(shortLine.startDate, "2025/05");
    EXPECT_TRUE(shortLine.sampleCount.isEmpty());
    EXPECT_FALSE(ReadoutFileName(shortLine));
}

TEST(StoredRecords, NamesNoFileFromFieldsThatAreNotDigits)
{
    // "../../../x" is ten characters long like a real date, so a length check would not do: the
    // digit places must hold ASCII digits, which also rules out the full-width ones.
    for (const char* date : {"2025/05/17", "../../../x", "2025/0/..17", "2025/05/1 ", "２０２５/05/17"}) {
        SCOPED_TRACE(date);
        RecordHeader h;
        h.startDate = QString::fromUtf8(date);
        h.startTime = "13:45:00";
        EXPECT_EQ(ReadoutFileName(h).has_value(), std::string(date) == "2025/05/17");
    }
    RecordHeader h{"0001", "2025/05/17", "13:4/:00", "00010", "1.2"};
    EXPECT_FALSE(ReadoutFileName(h));
}

TEST(StoredRecords, ReadsTheCountAfterTheAcknowledgement)
{
    // Noise before "AH" is skipped. A count that is not a plain number gives 0, the same result as
    // an instrument without records.
    EXPECT_EQ(ParseRecordCount("AH\r\n0003\r\n"), 3);
    EXPECT_EQ(ParseRecordCount("xxAH\r\n0012\r\n"), 12);
    EXPECT_EQ(ParseRecordCount("AH\r\n12\r\n"), 12);
    EXPECT_EQ(ParseRecordCount("AH\r\nabcd\r\n"), 0);
    EXPECT_EQ(ParseRecordCount("AH\r\n-005\r\n"), 0);
    EXPECT_EQ(ParseRecordCount("A"), 0);
}

TEST(StoredRecords, ChoosesRecordsAsTheGridSelectionEnds)
{
    // Place 0 of the list is unused and 0 marks a free place. The second argument is the number of
    // rows now selected.
    GridSelection s{QList<int>(6, 0), 0};
    ApplyGridRelease(s, 1, 2, false);  // click on row 2
    EXPECT_EQ(s.selection, QList<int>({0, 2, 0, 0, 0, 0}));
    EXPECT_EQ(s.anchor, 2);
    ApplyGridRelease(s, 3, 4, true);  // Shift-click on row 4
    EXPECT_EQ(s.selection, QList<int>({0, 2, 3, 4, 0, 0}));
    ApplyGridRelease(s, 1, 5, false);  // a new single click starts over
    EXPECT_EQ(s.selection, QList<int>({0, 5, 0, 0, 0, 0}));
    ApplyGridRelease(s, 3, 3, true);  // Shift-click above the anchor
    EXPECT_EQ(s.selection, QList<int>({0, 3, 4, 5, 0, 0}));
    ApplyGridRelease(s, 4, 1, false);  // Ctrl-click adds a row at the end
    EXPECT_EQ(s.selection, QList<int>({0, 3, 4, 5, 1, 0}));
}

TEST(StoredRecords, TakesOnlyWholeCountAndHeaderLines)
{
    struct Line {
        const char* text;
        bool countLine;
        bool headerLine;
    };
    for (const Line& l :
         {Line{"0003\r\n", true, false}, Line{"0000\r\n", true, false}, Line{"03\r\n", false, false},
          Line{"00x3\r\n", false, false}, Line{"0003", false, false}, Line{"00003\r\n", false, false},
          Line{"-003\r\n", false, false}, Line{"0012 2025/05/17 13:45:00 00120       1.2\r\n", false, true},
          Line{"0012 2025/05/17 13:45:00 00120       1.2 and more\r\n", false, true},
          Line{"0012 2025/05/17 13:45:00 00120       1.\r\n", false, false},
          Line{"0012 2025/05/17 13:45:00 00120       1.2", false, false}}) {
        SCOPED_TRACE(l.text);
        EXPECT_EQ(IsRecordCountLine(QString::fromLatin1(l.text)), l.countLine);
        EXPECT_EQ(IsCompleteHeaderLine(QString::fromLatin1(l.text)), l.headerLine);
    }
}
