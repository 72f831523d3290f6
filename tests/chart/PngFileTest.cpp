// A PNG encoded with the chart settings must read back as the very pixels it was given, in a file
// whose every chunk a strict reader accepts.
#include "chart/PngFile.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

using namespace tarvelo;

namespace {

// Noise under lines and, in a format with alpha, a gradient of alpha, so that a row lost or out of
// order or a colour channel swapped shows in the pixels.
QImage Picture(const QSize& size, QImage::Format format)
{
    const bool alpha = QImage::toPixelFormat(format).alphaUsage() == QPixelFormat::UsesAlpha;
    QImage image(size, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QRandomGenerator random(size.width() * 7919 + size.height());
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            row[x] =
                qRgba(static_cast<int>(random.bounded(256)), static_cast<int>(random.bounded(256)),
                      static_cast<int>(random.bounded(256)), alpha ? (x * 255) / std::max(1, size.width() - 1) : 255);
    }
    QPainter painter(&image);
    // No channel of the line is 0, which a stray filter byte would leave in its place.
    painter.setPen(QPen(QColor(40, 140, 70), 3));
    painter.drawLine(0, 0, size.width(), size.height());
    painter.end();
    return image.convertToFormat(format);
}

// The encoding spoils the image it is given; the picture shares its pixels with it until then and
// keeps them.
QByteArray Encoded(PngEncoder& encoder, const QImage& picture)
{
    QImage spoiled = picture;
    const std::span<const unsigned char> file = encoder.encode(spoiled);
    return QByteArray(reinterpret_cast<const char*>(file.data()), static_cast<qsizetype>(file.size()));
}

// The picture as Qt's own writer would have stored it: premultiplied alpha undone.
QImage Stored(const QImage& picture)
{
    return picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

void ExpectReadsBackAs(const QByteArray& file, const QImage& picture)
{
    const QImage read = QImage::fromData(file, "PNG");
    ASSERT_EQ(read.size(), picture.size());
    EXPECT_EQ(read.hasAlphaChannel(), picture.hasAlphaChannel());
    EXPECT_EQ(read.convertToFormat(Stored(picture).format()), Stored(picture));
}

// CRC-32 as the PNG format defines it, bit by bit: a check that shares nothing with the encoder's.
std::uint32_t Crc32(std::span<const unsigned char> bytes)
{
    std::uint32_t crc = 0xffffffffu;
    for (const unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::uint32_t BigEndianAt(std::span<const unsigned char> bytes, std::size_t at)
{
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
}

struct Chunk {
    std::string type;
    std::span<const unsigned char> data;
};

// The chunks after the signature, each length within the file and each CRC checked, up to IEND,
// which must end the file; fails the test at the first fault.
std::vector<Chunk> ChunksOf(const QByteArray& file)
{
    const std::span bytes(reinterpret_cast<const unsigned char*>(file.constData()),
                          static_cast<std::size_t>(file.size()));
    const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<Chunk> chunks;
    if (bytes.size() < 8 || !std::equal(signature, signature + 8, bytes.begin())) {
        ADD_FAILURE() << "no PNG signature";
        return chunks;
    }
    std::size_t at = 8;
    while (chunks.empty() || chunks.back().type != "IEND") {
        if (bytes.size() - at < 12) {
            ADD_FAILURE() << "the file ends inside a chunk, or before IEND, at byte " << at;
            return chunks;
        }
        const std::uint32_t length = BigEndianAt(bytes, at);
        if (length > 0x7fffffffu || bytes.size() - at - 12 < length) {
            ADD_FAILURE() << "a chunk of " << length << " bytes at byte " << at << " does not fit";
            return chunks;
        }
        const auto typeAndData = bytes.subspan(at + 4, 4 + length);
        EXPECT_EQ(BigEndianAt(bytes, at + 8 + length), Crc32(typeAndData)) << "CRC of the chunk at byte " << at;
        chunks.push_back({std::string(typeAndData.begin(), typeAndData.begin() + 4), typeAndData.subspan(4)});
        at += 12 + length;
    }
    EXPECT_EQ(at, bytes.size()) << "bytes after IEND";
    return chunks;
}

void ExpectSoundChunks(const QByteArray& file, const QImage& picture)
{
    const std::vector<Chunk> chunks = ChunksOf(file);
    ASSERT_GE(chunks.size(), 3u);
    ASSERT_EQ(chunks.front().type, "IHDR");
    const std::span<const unsigned char> header = chunks.front().data;
    ASSERT_EQ(header.size(), 13u);
    EXPECT_EQ(BigEndianAt(header, 0), static_cast<std::uint32_t>(picture.width()));
    EXPECT_EQ(BigEndianAt(header, 4), static_cast<std::uint32_t>(picture.height()));
    const unsigned char colourType = picture.hasAlphaChannel() ? 6 : 2;
    EXPECT_EQ(std::vector(header.begin() + 8, header.end()), std::vector<unsigned char>({8, colourType, 0, 0, 0}));
    for (std::size_t i = 1; i + 1 < chunks.size(); ++i) EXPECT_EQ(chunks[i].type, "IDAT") << "chunk " << i;
    EXPECT_TRUE(chunks.back().data.empty());
}

struct PngCase {
    const char* name;
    QSize size;
    QImage::Format format;
};

class PngRoundTrip : public ::testing::TestWithParam<PngCase> {};

TEST_P(PngRoundTrip, ReadsBackAsTheSamePixels)
{
    const QImage picture = Picture(GetParam().size, GetParam().format);
    PngEncoder encoder;
    ExpectReadsBackAs(Encoded(encoder, picture), picture);
}

TEST_P(PngRoundTrip, HoldsOnlySoundChunks)
{
    const QImage picture = Picture(GetParam().size, GetParam().format);
    PngEncoder encoder;
    ExpectSoundChunks(Encoded(encoder, picture), picture);
}

// Opaque rows are packed over the image's own pixels; one pixel wide, a row's filter byte falls in
// its own pixel.
INSTANTIATE_TEST_SUITE_P(Sizes, PngRoundTrip,
                         ::testing::Values(PngCase{"OnePixel", QSize(1, 1), QImage::Format_RGB32},
                                           PngCase{"OnePixelWithAlpha", QSize(1, 1), QImage::Format_ARGB32},
                                           PngCase{"OneRow", QSize(5, 1), QImage::Format_RGB32},
                                           PngCase{"OneColumn", QSize(1, 57), QImage::Format_RGB32},
                                           PngCase{"OneColumnWithAlpha", QSize(1, 57), QImage::Format_ARGB32},
                                           PngCase{"OddWidth", QSize(33, 129), QImage::Format_RGB32},
                                           PngCase{"OddWidthWithAlpha", QSize(301, 257), QImage::Format_ARGB32},
                                           PngCase{"Premultiplied", QSize(301, 257),
                                                   QImage::Format_ARGB32_Premultiplied},
                                           PngCase{"OtherOpaqueFormat", QSize(64, 48), QImage::Format_RGB888},
                                           PngCase{"ChartSize", QSize(1200, 700), QImage::Format_RGB32},
                                           PngCase{"ChartSizeWithAlpha", QSize(1200, 700), QImage::Format_ARGB32}),
                         [](const ::testing::TestParamInfo<PngCase>& info) { return info.param.name; });

// A batch keeps one encoder: memory kept from a larger image, or grown for one, must not leak bytes
// from one file into the next.
TEST(PngEncoder, OneEncoderServesImagesOfAnySizeInTurn)
{
    PngEncoder encoder;
    for (const PngCase& c : {PngCase{"Large", QSize(1200, 700), QImage::Format_RGB32},
                             PngCase{"Small", QSize(40, 63), QImage::Format_RGB32},
                             PngCase{"LargeWithAlpha", QSize(640, 480), QImage::Format_ARGB32},
                             PngCase{"SmallWithAlpha", QSize(3, 2), QImage::Format_ARGB32},
                             PngCase{"LargerStill", QSize(1300, 800), QImage::Format_RGB32}}) {
        SCOPED_TRACE(c.name);
        const QImage picture = Picture(c.size, c.format);
        const QByteArray file = Encoded(encoder, picture);
        ExpectReadsBackAs(file, picture);
        ExpectSoundChunks(file, picture);
    }
}

// Noise hardly compresses: a chart-sized picture of it takes more than one chunk's piece.
TEST(PngEncoder, SplitsALargeImageIntoSeveralIdatChunks)
{
    const QImage picture = Picture(QSize(1200, 700), QImage::Format_RGB32);
    PngEncoder encoder;
    const std::vector<Chunk> chunks = ChunksOf(Encoded(encoder, picture));
    EXPECT_GT(std::count_if(chunks.begin(), chunks.end(), [](const Chunk& c) { return c.type == "IDAT"; }), 1);
}

TEST(PngEncoder, AnEmptyImageGivesNoFile)
{
    QImage empty;
    PngEncoder encoder;
    EXPECT_TRUE(encoder.encode(empty).empty());
}

}  // namespace
