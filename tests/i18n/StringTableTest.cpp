/*
 * Looks up interface texts by number in English and Japanese, strips menu captions down to window
 * titles and forms the version strings. The tests are independent: the lookup test builds its own
 * ApplicationState and changes its language fields between calls, and the others pass plain
 * values.
 */
#include "common/ApplicationState.h"
#include "common/Version.h"
#include "i18n/StringTable.h"

#include <gtest/gtest.h>

using namespace tarvelo;

TEST(StringTable, HoldsEveryIdInBothLanguages)
{
    for (int id = 101; id <= 303; ++id) {
        if (id == 186) continue;  // the empty warning text
        EXPECT_FALSE(EnglishText(id).isEmpty()) << id;
        EXPECT_FALSE(JapaneseText(id).isEmpty()) << id;
    }
    EXPECT_EQ(EnglishText(241), "Alcohol\r\n Error");
    // Blank texts pass the loop above, because isEmpty() is false for a string of spaces; their
    // exact width is checked here.
    EXPECT_EQ(EnglishText(165), "  ");
    EXPECT_EQ(JapaneseText(293), " ");
    EXPECT_EQ(EnglishText(258),
              "Data total number exceeds 10000. Please do again to input the \"Number of Sampling Times\" or the "
              "\"Number of Cycles\".");
}

TEST(StringTable, ResolvesByOffsetAndSystemLanguage)
{
    ApplicationState state;
    state.SystemLanguageName = "Japanese";
    EXPECT_EQ(ResString(state, 218), QString::fromUtf8("通信エラー"));
    // An offset of 10000 gives English even on a Japanese system. With offset 0 the system
    // language decides, and a language other than Japanese, such as Chinese, gets English.
    state.LanguageOffset = 10000;
    EXPECT_EQ(ResString(state, 218), "RS232C ERROR.");
    state.LanguageOffset = 0;
    state.SystemLanguageName = "Chinese";
    EXPECT_EQ(ResString(state, 217), " is not used.");
    state.SystemLanguageName = "English";
    EXPECT_EQ(ResString(state, 101), "Digital Tarvelo Model VT62 Software");
}

// The window a menu item opens is titled with the item's words alone, in either language.
TEST(StringTable, WindowTitleOfMenuItemDropsTheAccessKeyAndTheEllipsis)
{
    const std::pair<const char*, const char*> cases[] = {
        {"&Export Chart...", "Export Chart"},
        {"グラフのエクスポート(&E)...", "グラフのエクスポート"},
        {"&Report\u2026", "Report"},
        {"レポート(&R)\u2026", "レポート"},
        {"Save &As", "Save As"},
        {"Wait... then go", "Wait... then go"},
    };
    for (const auto& [item, title] : cases)
        EXPECT_EQ(WindowTitleOfMenuItem(QString::fromUtf8(item)).toStdString(), title) << item;
}

TEST(Version, FormsTheTagAndTheAboutText)
{
    EXPECT_EQ(VersionTag({2, 0, 2}), "Tarvelo_Ver.2020");
    EXPECT_EQ(VersionText({2, 0, 2}), "Version 2.02");
    EXPECT_EQ(VersionText({2, 1, 10}), "Version 2.110");
}
