/*
 * Checks the size limit on four settings files: one of exactly kSettingsFileMaxBytes is read, one
 * a byte larger is refused with a single log entry. Each table row joins a file's lines to a
 * function that runs the program's own reader and tells whether the values came from the file. The
 * fixture pads those lines to the wanted size, and both tests then call the same function, so they
 * differ only in size and expected result.
 */
#include "files/DesktopSettings.h"
#include "files/SettingsFile.h"
#include "i18n/Language.h"
#include "net/NetworkSettings.h"
#include "platform/SettingsFileRead.h"
#include "support/CapturedLog.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>

namespace tarvelo {
namespace {

// A settings file whose own lines say something other than the defaults, padded to its size with
// a line every reader passes over.
struct SettingsFileCase {
    const char* name;
    const char* file;
    // Must hold a value other than the default, or a refused file could not be told from one that
    // was read.
    QByteArray lines;
    // Reads the file as the program does; true when what it read is the file's, not the defaults.
    std::function<bool(test::TestEnvironment&)> readsTheFile;
};

void PrintTo(const SettingsFileCase& c, std::ostream* os)
{
    *os << c.name;
}

const SettingsFileCase kFiles[] = {
    {"TarveloIni", "Tarvelo.ini", "[Tarvelo Software Version]\r\nTarvelo_Ver.2020\r\nProgMode= False\r\n",
     [](test::TestEnvironment& env) {
         LoadSettings(env.state, env.platform);
         return env.state.ProgMode == kFalse;
     }},
    {"LanguageDat", "Language.dat", "Language = 0\r\n",
     [](test::TestEnvironment& env) {
         // Pins the system language, so the outcome does not hang on the machine; when the file is
         // refused the number must not come out as 0.
         env.state.SystemLanguageName = QStringLiteral("English");
         ReadLanguageChoice(env.state);
         return env.state.LanguageNumber == 0;
     }},
    {"NetworkIni", "Network.ini", "[Network]\nHost=broker.example\n",
     [](test::TestEnvironment& env) {
         return ReadNetworkSettings(NetworkSettingsPath(env.state.AppPath)).host == QLatin1String("broker.example");
     }},
    {"TarveloDesktopIni", "TarveloDesktop.ini", "[Folders]\nSave=/data/saved\n",
     [](test::TestEnvironment& env) {
         return ReadDesktopSettings(DesktopSettingsPath(env.state)).saveFolder == QLatin1String("/data/saved");
     }},
};

class SettingsFileSizeTest : public ::testing::TestWithParam<SettingsFileCase> {
protected:
    // The file's lines, then a padding line, to exactly size bytes.
    void writeFileOf(qint64 size)
    {
        const SettingsFileCase& c = GetParam();
        const QByteArray end = "\r\n";
        QByteArray bytes = c.lines + ';';
        // Fills up to the exact size. "Language = 0" with its line end is 14 bytes, 15 with the
        // semicolon; for a size of 100 that takes 83 x, and the line end makes 100. The size must
        // be at least the lines plus 3.
        bytes += QByteArray(size - bytes.size() - end.size(), 'x') + end;
        test::WriteAll(env.path(QLatin1String(c.file)), bytes);
    }

    test::TestEnvironment env;
};

TEST_P(SettingsFileSizeTest, AFileOfTheLargestSaneSizeIsRead)
{
    writeFileOf(kSettingsFileMaxBytes);
    // Has to exist before the read, or a refusal would go unnoticed.
    const test::CapturedLog log("tarvelo.files");
    EXPECT_TRUE(GetParam().readsTheFile(env));
    EXPECT_EQ(log.texts(), QStringList());
}

TEST_P(SettingsFileSizeTest, ALargerOneIsRefusedTheDefaultsUsedAndTheRefusalLogged)
{
    // The smallest size that is refused; together with the test above, a limit off by one either
    // way fails.
    writeFileOf(kSettingsFileMaxBytes + 1);
    const test::CapturedLog log("tarvelo.files");
    EXPECT_FALSE(GetParam().readsTheFile(env));
    // Exactly one entry, checked with ASSERT because first() below needs a list that is not empty.
    ASSERT_EQ(log.texts().size(), 1) << log.texts().join(u'\n').toStdString();
    EXPECT_TRUE(log.texts().first().contains(QLatin1String(GetParam().file)));
}

INSTANTIATE_TEST_SUITE_P(Files, SettingsFileSizeTest, ::testing::ValuesIn(kFiles),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvelo
