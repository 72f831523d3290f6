/*
 * Checks the scrolling text of the credits screen by calling tick() directly and reading back the
 * rows of List1. The screen starts with two opening lines, gains twelve more in its first thirteen
 * ticks, rests, and is back at the opening lines after twenty. A separate test checks that Timer1
 * runs at one second, so no test has to wait for it.
 */
#include "dialogs/FrmSecretform.h"

#include <QListWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace tarvelo;

namespace {

const QString kFirstOpeningLine = QString(8, u' ') + QStringLiteral("デジタル粉塵計VT61の開発に携わった方々に");
const QString kSecondOpeningLine =
    QString(8, u' ') + QString(4, QChar(0x3000)) + QStringLiteral("感謝をこめて・・・・");

class CreditsScreenTest : public ::testing::Test {
protected:
    std::unique_ptr<FrmSecretform> screen = std::make_unique<FrmSecretform>(nullptr);
    // Initialised after screen because members are built in declaration order; the list belongs to
    // the screen and dies with it.
    QListWidget* list = screen->findChild<QListWidget*>(QStringLiteral("List1"));

    QStringList lines() const
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
        return texts;
    }
    void ticks(int count)
    {
        for (int i = 0; i < count; ++i) screen->tick();
    }
};

}  // namespace

TEST_F(CreditsScreenTest, TicksOnceASecondFromTheStart)
{
    auto* timer = screen->findChild<QTimer*>(QStringLiteral("Timer1"));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 1000);
    EXPECT_EQ(screen->windowTitle(), QStringLiteral("デジタル粉塵計ソフトウェア"));
    EXPECT_EQ(lines(), QStringList({kFirstOpeningLine, kSecondOpeningLine}));
}

TEST_F(CreditsScreenTest, AddsTheLinesOfTheCycleInOrderThenWaits)
{
    const QString indent(25, u' ');
    ticks(13);
    const QStringList shown = lines();
    ASSERT_EQ(shown.size(), 14);
    EXPECT_EQ(shown[2], QString());
    EXPECT_EQ(shown[3], QStringLiteral("ハードウェアの設計・開発"));
    EXPECT_EQ(shown[7], QStringLiteral("ソフトウェアの設計・開発"));
    // These rows are checked for layout alone: exactly 25 half-width blanks, then some text
    // starting at position 25.
    for (int i : {4, 5, 6, 8, 9}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(shown[i].startsWith(indent));
        EXPECT_FALSE(shown[i].mid(25).trimmed().isEmpty());
        EXPECT_NE(shown[i].at(25), u' ');
    }
    EXPECT_EQ(shown[10], QStringLiteral("秘密？の画面を見つけましたね。"));
    EXPECT_EQ(shown[13], QString(9, u' ') + QString(2, QChar(0x3000)) + QStringLiteral("２００９年　２月２８日"));

    ticks(6);  // counters 13 to 19 add nothing
    EXPECT_EQ(lines(), shown);
}

TEST_F(CreditsScreenTest, TwentyTicksBringBackTheOpeningLinesAndTheCycleRepeats)
{
    ticks(20);
    EXPECT_EQ(lines(), QStringList({kFirstOpeningLine, kSecondOpeningLine}));
    // One of the three ticks adds no row, just as thirteen ticks add twelve rows in the first
    // cycle.
    ticks(3);
    EXPECT_EQ(lines(), QStringList({kFirstOpeningLine, kSecondOpeningLine, QString(),
                                    QStringLiteral("ハードウェアの設計・開発")}));
}
