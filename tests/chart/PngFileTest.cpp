// A PNG written with the chart settings must read back as the very pixels it was given.
#include "chart/PngFile.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>

using namespace tarvelo;

namespace {

// Noise under lines and a gradient of alpha, so that a row lost or out of order or a colour channel
// swapped shows in the pixels.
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

TEST(WritePng, AFailedWriteIsReported)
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

TEST(WritePng, AFailedWriteLeavesItsTellingToTheCaller)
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
