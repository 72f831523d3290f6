#include "common/TimeText.h"

#include <gtest/gtest.h>

#include <QString>

using namespace tarvelo;

// Texts on both sides of the longest one kept in place, in Latin-1 and in other scripts.
TEST(TimeText, HoldsEveryTextAsWritten)
{
    const QString texts[] = {
        QString(),
        QStringLiteral("0:00:00"),
        QStringLiteral("11:59:59 PM"),   // the longest kept in place
        QStringLiteral("11:59:59 PM "),  // one more
        QStringLiteral("23:59:59.125 \u00B5s"),
        QString::fromUtf8("午後11:59:59"),
        QString::fromUtf8("午後 11 時 59 分 59 秒"),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        const TimeText time(text);
        EXPECT_EQ(time.toString(), text);
        EXPECT_EQ(time.isEmpty(), text.isEmpty());
        EXPECT_TRUE(time == text);
        EXPECT_FALSE(time == text + u'0') << "a text one character longer";
        if (!text.isEmpty()) {
            EXPECT_FALSE(time == text.chopped(1)) << "a text one character shorter";
        }
        if (const QByteArray latin1 = text.toLatin1(); QString::fromLatin1(latin1) == text) {
            EXPECT_TRUE(TimeText::fromLatin1(std::string_view(latin1.constData(), latin1.size())) == time);
        }

        // Written over, a text of either kind takes the other's place whole.
        TimeText other(QStringLiteral("12:00:00 AM long form"));
        other = text;
        EXPECT_TRUE(other == time);
        other = QStringLiteral("9:05:01");
        EXPECT_EQ(other.toString(), QStringLiteral("9:05:01"));
        other.clear();
        EXPECT_TRUE(other.isEmpty());
    }
}
