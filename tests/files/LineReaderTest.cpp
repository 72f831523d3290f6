/*
 * Feeds byte strings through LineReader and checks how it splits them at CR, LF and CR LF. Each
 * table row goes through Lines, which drains the reader and also checks that it did not fail and
 * that it consumed the whole input, line ends included.
 */
#include "files/LineReader.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QList>

using namespace tarvelo;

namespace {

QList<QByteArray> Lines(const QByteArray& text)
{
    QByteArray copy = text;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    LineReader reader(buffer);
    QList<QByteArray> lines;
    while (const auto line = reader.next()) lines.append(*line);
    EXPECT_FALSE(reader.failed());
    EXPECT_EQ(reader.consumed(), text.size());
    return lines;
}

TEST(LineReader, SplitsAtEveryKindOfLineEnd)
{
    // A CR as the last byte of one read and its LF as the first of the next.
    const QByteArray longLine(64 * 1024 - 1, 'a');
    // In "CR before CR LF" the first CR ends "a", and the second pairs with the LF to end one
    // empty line, not two. The NUL row gives its lengths, as a plain literal would stop at the
    // NUL.
    const struct {
        const char* name;
        QByteArray text;
        QList<QByteArray> lines;
    } cases[] = {
        {"empty", "", {}},
        {"no line end", "a", {"a"}},
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"LF", "a\nb", {"a", "b"}},
        {"CR", "a\rb\r", {"a", "b"}},
        {"empty lines", "\r\n\n\r\r\n", {"", "", "", ""}},
        {"CR before CR LF", "a\r\r\nb", {"a", "", "b"}},
        {"CR LF across two reads", longLine + "\r\nb", {longLine, "b"}},
        {"line longer than one read", QByteArray(200000, 'x') + "\nend", {QByteArray(200000, 'x'), "end"}},
        {"NUL bytes", QByteArray("a\0b\nc", 5), {QByteArray("a\0b", 3), "c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lines(c.text), c.lines);
    }
}

}  // namespace
