/*
 * Checks how bytes read from the instrument are gathered into lines and acknowledgements, with no
 * port involved. A LineCase pairs a rule with a list of reads; the parameterised test feeds them
 * to a LineFramer one by one and compares the last result and the collected line. Reads that
 * follow the end of a line are fed too, so a case also shows that its result holds. The one-read
 * acknowledgement check and the start acknowledgement have tests of their own.
 */
#include "link/LineFraming.h"

#include <QByteArrayList>

#include <gtest/gtest.h>

#include <ostream>

namespace tarvelo {
namespace {

TEST(Acknowledgement, IsTheLetterAndALineEndInOneRead)
{
    EXPECT_TRUE(IsAcknowledgement("AP\r\n", 'P'));
    EXPECT_TRUE(IsAcknowledgement("AH\r\n0003\r\n", 'H'));
    EXPECT_FALSE(IsAcknowledgement("AE\r\r", 'E'));
    EXPECT_FALSE(IsAcknowledgement("AT\r\n", 'E'));
    // Nothing is skipped in front: a stray byte before the A spoils the match, while bytes after
    // the line end, as in the H reply above, do not.
    EXPECT_FALSE(IsAcknowledgement("xAE\r\n", 'E'));
    EXPECT_FALSE(IsAcknowledgement("A\r\n", 'A'));
}

// The reads are given one by one; an empty entry is a read that found nothing.
QByteArrayList Characters(const QByteArray& text)
{
    QByteArrayList reads;
    for (const char c : text) reads.append(QByteArray(1, c));
    return reads;
}

struct LineCase {
    const char* name;
    const LineRule* rule;
    QByteArrayList reads;
    Frame result;
    QByteArray line;  // the line when the reads are done
};

// GoogleTest finds this overload through the argument's namespace and prints the name on failure;
// without it the case would be dumped as raw bytes.
void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.name;
}

class LineFramerTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineFramerTest, EndsAsTheRuleSays)
{
    const LineCase& c = GetParam();
    LineFramer framer(*c.rule);
    Frame result = Frame::Partial;
    for (const QByteArray& read : c.reads) result = framer.take(read);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(framer.line(), c.line);
}

// These constants stand above kLineCases because the table is built from them at program start,
// and objects in one source file are initialised in order. The record has 30 characters, the
// header 42.
const QByteArray kRecord = "14:05:30;0001234;000.052;1.2\r\n";
const QByteArray kHeader = "0012 2025/05/17 13:45:00 00120       1.2\r\n";
const QByteArray kShortData = "9:05:30;0001234;00.052\r\n";  // 24 characters

// Puts count empty reads in front of the read at index at. Nested calls must do the larger index
// first: inserting at 30 and then at 5 still hits characters 30 and 5, since an insertion shifts
// what comes after it.
QByteArrayList WithSilence(QByteArrayList reads, int at, int count)
{
    for (int i = 0; i < count; ++i) reads.insert(at, QByteArray());
    return reads;
}

// The rules count silence differently. A live record ends at the 100th empty read in front of one
// character, a stored data line at the 101st, and there the count starts again with the next
// character, so 100 before character 10 and 100 before character 20 still pass. The header counts
// over the whole line: 5 and 5 pass, 6 and 5 end it at character 30.
const LineCase kLineCases[] = {
    {"RecordOneCharacterAtATime", &kLiveRecordRule, Characters(kRecord), Frame::Complete, kRecord},
    {"RecordInPieces",
     &kLiveRecordRule,
     {kRecord.left(7), kRecord.mid(7, 20), kRecord.mid(27)},
     Frame::Complete,
     kRecord},
    {"LateAcknowledgementIsDropped", &kLiveRecordRule, Characters("AD\r\n" + kRecord), Frame::Complete, kRecord},
    {"ShortRecordTakesTheNextLineToo", &kLiveRecordRule, Characters("1;2;3\r\n" + kRecord), Frame::Complete,
     "1;2;3\r\n" + kRecord},
    {"RecordWithoutItsEndIsPartial", &kLiveRecordRule, Characters(kRecord.left(29)), Frame::Partial, kRecord.left(29)},
    {"NinetyNineEmptyReadsBeforeACharacterPass", &kLiveRecordRule, WithSilence(Characters(kRecord), 3, 99),
     Frame::Complete, kRecord},
    {"HundredEmptyReadsBeforeACharacterAreSilence", &kLiveRecordRule, WithSilence(Characters(kRecord), 3, 100),
     Frame::Silent, kRecord.left(3)},
    {"NoiseWithoutLineEndOverflows", &kLiveRecordRule, {QByteArray(1025, 'x')}, Frame::Overflow, QByteArray(1025, 'x')},
    {"HeaderEndsAtItsLineEnd", &kHeaderLineRule, Characters(kHeader), Frame::Complete, kHeader},
    {"HeaderTakesTenEmptyReadsInAll", &kHeaderLineRule, WithSilence(WithSilence(Characters(kHeader), 30, 5), 5, 5),
     Frame::Complete, kHeader},
    {"HeaderWithElevenEmptyReadsIsSilence", &kHeaderLineRule,
     WithSilence(WithSilence(Characters(kHeader), 30, 5), 5, 6), Frame::Silent, kHeader.left(30)},
    {"HeaderLongerThanAHundredOverflows", &kHeaderLineRule, Characters(QByteArray(101, '0')), Frame::Overflow,
     QByteArray(101, '0')},
    {"DataLineShortAtItsEndIsContinued", &kStoredDataLineRule, Characters(kShortData + "x\r\n"), Frame::Complete,
     kShortData + "x\r\n"},
    {"DataLineOfExactlyAHundredIsWhole",
     &kStoredDataLineRule,
     {QByteArray(98, '1') + "\r\n"},
     Frame::Complete,
     QByteArray(98, '1') + "\r\n"},
    {"DataLineTakesAHundredEmptyReadsPerCharacter", &kStoredDataLineRule,
     WithSilence(WithSilence(Characters(kRecord), 20, 100), 10, 100), Frame::Complete, kRecord},
    {"DataLineStopsAfterTheHundredAndFirst", &kStoredDataLineRule, WithSilence(Characters(kRecord), 10, 101),
     Frame::Silent, kRecord.left(10)},
};

INSTANTIATE_TEST_SUITE_P(Lines, LineFramerTest, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LineFramer, ChangesNothingOnceTheLineHasEnded)
{
    LineFramer framer(kHeaderLineRule);
    for (const QByteArray& read : Characters(kHeader)) framer.take(read);
    EXPECT_EQ(framer.take("more\r\n"), Frame::Complete);
    EXPECT_EQ(framer.line(), kHeader);
}

// Reads are counted whether they bring bytes or not, so an empty one between pieces does no harm
// until the limit is passed.
TEST(StartAcknowledgement, IsCollectedFromPiecesWithinAThousandReads)
{
    StartAcknowledgementFramer inPieces;
    EXPECT_EQ(inPieces.take("A"), Frame::Partial);
    EXPECT_EQ(inPieces.take(""), Frame::Partial);
    EXPECT_EQ(inPieces.take("D\r"), Frame::Partial);
    EXPECT_EQ(inPieces.take("\n"), Frame::Complete);

    // The framer does not search for the A further on: with x in front, the complete reply behind
    // it still leaves the state Partial.
    StartAcknowledgementFramer afterNoise;
    for (const QByteArray& read : Characters("xAD\r\n")) EXPECT_EQ(afterNoise.take(read), Frame::Partial);

    // The 1001st read is Silent although it carries the whole reply, so the limit wins over the
    // content.
    StartAcknowledgementFramer silent;
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(silent.take({}), Frame::Partial);
    EXPECT_EQ(silent.take("AD\r\n"), Frame::Silent);
    EXPECT_EQ(silent.reads(), 1001);
}

}  // namespace
}  // namespace tarvelo
