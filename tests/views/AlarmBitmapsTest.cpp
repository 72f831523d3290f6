/*
 * Checks the alarm images by counting pure red and pure white pixels, and the zoom cursor by its
 * size and hot spot.
 */
#include "views/AlarmBitmaps.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace tarvelo;

TEST(AlarmBitmaps, AlarmImagesAreWhiteTextOnRed)
{
    for (const int id : {kTwaAlarmImageId, kStelAlarmImageId, kCeilingAlarmImageId}) {
        const QImage image = AlarmImage(id).toImage();
        // Stops the test on a wrong size, since the pixel counts below assume 80 x 60.
        ASSERT_EQ(image.size(), QSize(80, 60)) << id;
        int red = 0;
        int white = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                red += c == QColor(255, 0, 0);
                white += c == QColor(255, 255, 255);
            }
        }
        // Red must fill more than half of the 4800 pixels. Blended pixels at the letters' edges
        // count as neither colour, hence lower bounds instead of exact counts.
        EXPECT_GT(red, 80 * 60 / 2) << id;
        EXPECT_GT(white, 150) << id;
    }
    EXPECT_TRUE(AlarmImage(101).isNull());
    EXPECT_TRUE(AlarmImage(105).isNull());
}

TEST(AlarmBitmaps, ZoomCursorPointsWithTheLensCentre)
{
    const QCursor cursor = ZoomCursor();
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32));
    EXPECT_EQ(cursor.hotSpot(), QPoint(12, 12));
}
