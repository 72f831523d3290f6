#include "files/DataSaveLoad.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>

#include <gtest/gtest.h>

namespace tarvelo::test {
namespace {

// The desktop's type of Tarvelo data files, installed into a private MIME database beside the
// system's own types, recognises exactly the files the program opens: one rule in two places. Its
// own executable, because Qt reads the MIME database once, on first use, from the folders the
// environment names then.
TEST(DataFileType, TheDesktopKnowsTheFilesTheProgramOpensAndNoOtherCsvFile)
{
    TestEnvironment env;
    const QDir share(env.dir.path());
    ASSERT_TRUE(share.mkpath(QStringLiteral("mime/packages")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TARVELO_SOURCE_DIR "/data/tarvelo-mime.xml"),
                            share.filePath(QStringLiteral("mime/packages/tarvelo.xml"))));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/share/mime/packages/freedesktop.org.xml"),
                            share.filePath(QStringLiteral("mime/packages/freedesktop.org.xml"))));
    QProcess update;
    update.start(QStringLiteral("update-mime-database"), {share.filePath(QStringLiteral("mime"))});
    ASSERT_TRUE(update.waitForFinished(60000)) << "update-mime-database (shared-mime-info) runs";
    ASSERT_EQ(update.exitCode(), 0) << update.readAllStandardError().toStdString();
    qputenv("XDG_DATA_DIRS", share.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", share.filePath(QStringLiteral("none")).toLocal8Bit());

    const std::pair<const char*, QByteArray> files[] = {
        {"saved.csv", "Program Ver.,Tarvelo_Ver.2020\r\nDate,2025/05/17\r\n"},
        {"spreadsheet.csv", "\"Program Ver.\",\"Tarvelo_Ver.2020\"\r\n\"Date\",\"2025/05/17\"\r\n"},
        {"marked.csv", "\xEF\xBB\xBFProgram Ver.,Tarvelo_Ver.2020\r\n"},
        {"marked-spreadsheet.csv", "\xEF\xBB\xBF\"Program Ver.\",\"Tarvelo_Ver.2020\"\r\n"},
        {"no-comma.csv", "Program Ver.\r\nDate,2025/05/17\r\n"},
        {"prices.csv", "Item,Price\r\nFilter,12.50\r\n"},
        {"shouting.csv", "PROGRAM VER.,Tarvelo_Ver.2020\r\n"},
        {"semicolons.csv", "Program Ver.;Tarvelo_Ver.2020\r\n"},
    };
    const QMimeDatabase types;
    for (const auto& [name, contents] : files) {
        SCOPED_TRACE(name);
        const QString path = env.path(QLatin1String(name));
        WriteAll(path, contents);
        const QMimeType type = types.mimeTypeForFile(path);
        const bool ours = IsTarveloFirstLine(contents.left(contents.indexOf('\r')));
        EXPECT_EQ(type.name(), ours ? "application/x-tarvelo-data" : "text/csv");
        EXPECT_TRUE(type.inherits(QStringLiteral("text/csv")));
    }
}

}  // namespace
}  // namespace tarvelo::test
