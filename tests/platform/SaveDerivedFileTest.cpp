#include "platform/SaveFile.h"

#include "support/FileSizeLimit.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace tarvelo;

namespace {

// A write that gives up half way, as one on a full disk does.
bool HalfWritten(QIODevice& device)
{
    device.write("PNG, but only the first ");
    return false;
}

bool Written(QIODevice& device)
{
    return device.write("the whole image") == 15;
}

TEST(SaveDerivedFile, WritesWholeOrLeavesTheFolderAsItWas)
{
    const struct {
        const char* name;
        bool earlierFile;
        bool (*write)(QIODevice&);
        bool saved;
        QByteArray content;  // at the path afterwards; null for no file
    } cases[] = {
        {"new file", false, Written, true, "the whole image"},
        {"new file, failed write", false, HalfWritten, false, QByteArray()},
        {"earlier file", true, Written, true, "the whole image"},
        {"earlier file, failed write", true, HalfWritten, false, "the earlier image"},
    };
    const QString name = QStringLiteral("chart%1.png");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        if (c.earlierFile) test::WriteAll(path, "the earlier image");

        EXPECT_EQ(SaveDerivedFile(path, c.write), c.saved);
        EXPECT_EQ(QFileInfo::exists(path), !c.content.isNull());
        if (!c.content.isNull()) {
            EXPECT_EQ(test::ReadAll(path), c.content);
        }
        const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(files, c.content.isNull() ? QStringList() : QStringList{name})
            << "no partial or temporary file is left";
    }
}

// As Qt's PDF and SVG writers do on a full disk: every write is made, none looked at, and the writing
// is reported done.
bool WrittenWithoutLookingAtTheWrites(QIODevice& device)
{
    const QByteArray block(20000, 'x');  // larger than a file device's buffer: written at once
    for (int i = 0; i < 3; ++i) device.write(block);
    return true;
}

TEST(SaveDerivedFile, AWriteThatFellShortFailsTheSaveThoughTheWriterSaysDone)
{
    for (const bool earlierFile : {false, true}) {
        SCOPED_TRACE(earlierFile ? "earlier file" : "new file");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("chart.pdf"));
        if (earlierFile) test::WriteAll(path, "the earlier image");
        EXPECT_TRUE(test::RunWithFileSizeLimit(30000, [&] {
            const bool saved = SaveDerivedFile(path, WrittenWithoutLookingAtTheWrites);
            EXPECT_FALSE(saved);
            const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
            EXPECT_EQ(files, earlierFile ? QStringList{QStringLiteral("chart.pdf")} : QStringList());
            const bool kept = !earlierFile || test::ReadAll(path) == "the earlier image";
            EXPECT_TRUE(kept);
            return !saved && kept && files.size() == (earlierFile ? 1 : 0);
        }));
    }
}

// A new file is written beside its name, under that name hidden, whatever characters it holds.
TEST(SaveDerivedFile, NewFileIsWrittenUnderItsOwnHiddenName)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chart%1.png"));
    QString writtenAs;
    ASSERT_TRUE(SaveDerivedFile(path, [&](QIODevice& device) {
        // The file being written is the one file of the folder.
        const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        if (files.size() == 1) writtenAs = files.front();
        return Written(device);
    }));
    EXPECT_TRUE(writtenAs.startsWith(QStringLiteral(".chart%1.png."))) << writtenAs.toStdString();
    EXPECT_EQ(test::ReadAll(path), "the whole image");
}

// A new image gets the permissions the user's mask gives any new file, not those of a private
// temporary file.
TEST(SaveDerivedFile, NewFileHasTheUsualPermissions)
{
    const mode_t mask = ::umask(022);
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("chart.png"));
    const QString plain = dir.filePath(QStringLiteral("plain.txt"));
    ASSERT_TRUE(SaveDerivedFile(image, Written));
    test::WriteAll(plain, "a new file");
    EXPECT_EQ(QFileInfo(image).permissions(), QFileInfo(plain).permissions());
    EXPECT_TRUE(QFileInfo(image).permissions() & QFileDevice::ReadOther);
    ::umask(mask);
}

}  // namespace
