/*
 * Checks which folder ResolveAppPath() chooses from three candidates: an override, the folder of
 * the executable and a folder per user. Each test gets its own temporary folder from the fixture
 * and builds the candidates in it, some existing, some not, some impossible to write. The results
 * are compared as text, so expected paths go through the same folder() helper. Two tests name real
 * system folders, which must be passed over whatever the rights of the user.
 */
#include "platform/AppPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace tarvelo;

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnvironment {
public:
    // The name is kept as a pointer, so it must outlive the object; a string literal does.
    ScopedEnvironment(const char* name, const QString& value) : m_name(name)
    {
        // The old value stays without content if the variable was not set, which lets the
        // destructor tell unset from set but empty.
        if (qEnvironmentVariableIsSet(name)) m_old = qEnvironmentVariable(name);
        qputenv(name, value.toLocal8Bit());
    }
    ~ScopedEnvironment()
    {
        if (m_old)
            qputenv(m_name, m_old->toLocal8Bit());
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<QString> m_old;
};

class AppPathTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Gives the path without creating anything, so a test can check later whether the code under
    // test made the folder.
    QString folder(const QString& name) const { return QDir::toNativeSeparators(dir.filePath(name)); }
    QString madeFolder(const QString& name) const
    {
        QDir().mkpath(dir.filePath(name));
        return folder(name);
    }
    // A folder nobody can write, whatever the user's rights: it would lie inside a plain file.
    QString unwritableFolder() const
    {
        // A path through a plain file cannot be created even by root, whom missing write
        // permission would not stop. The file is closed on return and stays.
        QFile blocker(dir.filePath("blocker"));
        blocker.open(QIODevice::WriteOnly);
        return folder("blocker/bin");
    }
};

}  // namespace

TEST_F(AppPathTest, TheOverrideFolderWinsAndIsCreated)
{
    // The executable's folder exists and could be used, so the override has to win by rank and not
    // for lack of another.
    const AppPathCandidates candidates{folder("override"), madeFolder("bin"), folder("user")};
    EXPECT_EQ(ResolveAppPath(candidates), folder("override"));
    EXPECT_TRUE(QFileInfo(folder("override")).isDir());
    EXPECT_FALSE(QFileInfo::exists(folder("user")));
}

TEST_F(AppPathTest, TheOverrideComesFromTheEnvironment)
{
    // Must stay alive until the candidates are read; the variable is restored at the end of the
    // scope.
    const ScopedEnvironment override("TARVELO_APP_DIR", folder("from-env"));
    EXPECT_EQ(ProcessAppPathCandidates().overrideFolder, folder("from-env"));
}

TEST_F(AppPathTest, APortableCopyKeepsItsFilesBesideTheExecutable)
{
    // An empty override counts as none, so the search goes on to the executable's folder.
    const AppPathCandidates candidates{QString(), madeFolder("portable"), folder("user")};
    EXPECT_EQ(ResolveAppPath(candidates), folder("portable"));
    EXPECT_FALSE(QFileInfo::exists(folder("user")));
    EXPECT_EQ(QDir(folder("portable")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());  // the write probe leaves nothing behind
}

TEST_F(AppPathTest, AnInstalledCopyInAnUnwritableFolderUsesTheCreatedPerUserFolder)
{
    // The per-user folder has two levels and neither exists yet, so both must be created.
    const AppPathCandidates candidates{QString(), unwritableFolder(), folder("config/tarvelo")};
    EXPECT_EQ(ResolveAppPath(candidates), folder("config/tarvelo"));
    EXPECT_TRUE(QFileInfo(folder("config/tarvelo")).isDir());
}

TEST_F(AppPathTest, TheResultIsAbsoluteAndClean)
{
    // The path "a/../portable/" must come back as "portable", without the detour and the slash at
    // its end. Folder a is created too, so that the path can be followed on disk.
    const AppPathCandidates candidates{
        QString(), madeFolder("a") + QDir::separator() + ".." + QDir::separator() + "portable/", folder("user")};
    madeFolder("portable");
    EXPECT_EQ(ResolveAppPath(candidates), folder("portable"));
}

TEST_F(AppPathTest, AnInstalledCopyUsesThePerUserFolderEvenWhereItCouldWrite)
{
    // Root can write /usr/bin; the installed copy must not fill it with settings files.
    for (const char* installed : {"/usr/bin", "/usr/local/bin", "/opt/tarvelo/bin"}) {
        SCOPED_TRACE(installed);
        const AppPathCandidates candidates{QString(), QLatin1String(installed), folder("config/tarvelo")};
        EXPECT_EQ(ResolveAppPath(candidates), folder("config/tarvelo"));
    }
}

TEST_F(AppPathTest, SystemInstallFoldersAreTheSystemPrefixesOnly)
{
    QDir().mkpath(dir.filePath("link-target"));
    // The link lies in the temporary folder but leads to /usr/bin, so it is recognised only if
    // links are resolved before the comparison.
    QFile::link("/usr/bin", dir.filePath("bin-link"));
    // "/usrlocal/bin" and "/optional" begin with the letters of a system prefix but are other
    // folders, so whole path components have to be compared. The prefix itself and a slash at the
    // end still count as system.
    for (const auto& [path, system] : {std::pair{QStringLiteral("/usr"), true},
                                       {QStringLiteral("/usr/bin"), true},
                                       {QStringLiteral("/usr/lib/tarvelo/"), true},
                                       {QStringLiteral("/opt/tarvelo"), true},
                                       {QStringLiteral("/usrlocal/bin"), false},
                                       {QStringLiteral("/optional"), false},
                                       {QStringLiteral("/home/user/tarvelo"), false},
                                       {dir.filePath("link-target"), false},
                                       {dir.filePath("bin-link"), true}}) {
        EXPECT_EQ(IsSystemInstallFolder(path), system) << path.toStdString();
    }
}
