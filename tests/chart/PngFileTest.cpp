// A PNG written in bands by threads of their own must read back as the very pixels it was given.
#include "chart/PngFile.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>

using namespace tarvelo;

namespace {

// Noise under lines and a gradient of alpha, so that a band joined out of order, a row lost at a
// band's edge or a colour channel swapped shows in the pixels.
QImage Picture(const QSize& size, QImage::Format format)
{
    QImage image(size, format);
    QRandomGenerator random(size.width() * 7919 + size.height());
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            row[x] = qRgba(static_cast<int>(random.bounded(256)), static_cast<int>(random.bounded(256)),
                           static_cast<int>(random.bounded(256)), (x * 255) / std::max(1, size.width() - 1));
    }
    QPainter painter(&image);
    painter.setPen(QPen(Qt::darkGreen, 3));
    painter.drawLine(0, 0, size.width(), size.height());
    return image;
}

QImage ReadBack(const QByteArray& bytes)
{
    return QImage::fromData(bytes, "PNG");
}

struct PngCase {
    const char* name;
    QSize size;
    QImage::Format format;
};

class PngRoundTrip : public ::testing::TestWithParam<PngCase> {};

TEST_P(PngRoundTrip, ReadsBackAsTheSamePixels)
{
    const PngCase& c = GetParam();
    const QImage picture = Picture(c.size, c.format);
    const bool alpha = picture.hasAlphaChannel();
    const QImage::Format compared = alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;

    QBuffer written;
    written.open(QIODevice::WriteOnly);
    ASSERT_TRUE(WritePng(picture, written));
    const QImage read = ReadBack(written.data());
    ASSERT_EQ(read.size(), c.size);
    EXPECT_EQ(read.hasAlphaChannel(), alpha);
    EXPECT_EQ(read.convertToFormat(compared), picture.convertToFormat(compared));

    // Started ahead, the encoder writes the same file.
    PngEncoder encoder(c.size.height());
    QBuffer ahead;
    ahead.open(QIODevice::WriteOnly);
    ASSERT_TRUE(encoder.write(picture, ahead));
    EXPECT_EQ(ahead.data(), written.data());
}

INSTANTIATE_TEST_SUITE_P(Sizes, PngRoundTrip,
                         ::testing::Values(PngCase{"OneRow", QSize(5, 1), QImage::Format_RGB32},
                                           PngCase{"AFewRows", QSize(40, 63), QImage::Format_RGB32},
                                           PngCase{"RowsNotSplitEvenly", QSize(33, 129), QImage::Format_RGB32},
                                           PngCase{"ChartSize", QSize(1200, 700), QImage::Format_RGB32},
                                           PngCase{"ChartSizeWithAlpha", QSize(1200, 700), QImage::Format_ARGB32},
                                           PngCase{"Premultiplied", QSize(301, 257),
                                                   QImage::Format_ARGB32_Premultiplied}),
                         [](const ::testing::TestParamInfo<PngCase>& info) { return info.param.name; });

// An encoder is made for one image of one height; anything else writes nothing, and an encoder
// that ends unused lets its threads end too.
TEST(PngEncoder, WritesOnlyTheOneImageOfItsHeight)
{
    const QImage picture = Picture(QSize(64, 300), QImage::Format_RGB32);
    {
        PngEncoder encoder(301);
        QBuffer device;
        device.open(QIODevice::WriteOnly);
        EXPECT_FALSE(encoder.write(picture, device));
        EXPECT_TRUE(device.data().isEmpty());
        EXPECT_FALSE(encoder.write(QImage(), device));
    }
    PngEncoder encoder(300);
    QBuffer first;
    first.open(QIODevice::WriteOnly);
    ASSERT_TRUE(encoder.write(picture, first));
    QBuffer second;
    second.open(QIODevice::WriteOnly);
    EXPECT_FALSE(encoder.write(picture, second));
    EXPECT_TRUE(second.data().isEmpty());
    {
        PngEncoder unused(700);
    }
}

// However many threads take the bands, each band from a reset stream, the file is the same: here
// the writing thread takes every band itself, one after another with one compressor.
TEST(PngEncoder, WritesTheSameFileWhicheverThreadsTakeTheBands)
{
    const QImage picture = Picture(QSize(1200, 700), QImage::Format_RGB32);
    QBuffer spread;
    spread.open(QIODevice::WriteOnly);
    ASSERT_TRUE(WritePng(picture, spread));
    for (const int helpers : {0, 1, 3}) {
        SCOPED_TRACE(helpers);
        PngEncoder encoder(picture.height(), helpers);
        QBuffer written;
        written.open(QIODevice::WriteOnly);
        ASSERT_TRUE(encoder.write(picture, written));
        EXPECT_EQ(written.data(), spread.data());
    }
}

TEST(PngEncoder, AFailedWriteIsReported)
{
    QBuffer closed;  // never opened: every write fails
    EXPECT_FALSE(WritePng(Picture(QSize(16, 200), QImage::Format_RGB32), closed));
}

// Takes no byte, as a full disk does, and says nothing of it.
class RefusingDevice final : public QIODevice {
protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64) override { return -1; }
};

TEST(PngEncoder, AFailedWriteLeavesItsTellingToTheCaller)
{
    RefusingDevice full;
    ASSERT_TRUE(full.open(QIODevice::WriteOnly));
    testing::internal::CaptureStderr();
    const bool written = WritePng(Picture(QSize(16, 200), QImage::Format_RGB32), full);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(written);
    EXPECT_EQ(printed, "");
}

}  // namespace
