/*
 * Checks the lock that keeps a second copy of the program out, using two lock objects in one
 * process as the two copies. Each object can hold a lock file at its own path and, separately, one
 * for an application folder; destroying the object gives up both.
 */
#include "platform/SingleInstanceLock.h"

#include "support/StaleLock.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tarvelo {
namespace {

TEST(SingleInstanceLockTest, SecondHolderIsRefusedUntilTheFirstLetsGo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tarvelo.lock"));
    auto first = std::make_unique<SingleInstanceLock>(path);
    ASSERT_TRUE(first->acquire());
    SingleInstanceLock second(path);
    EXPECT_FALSE(second.acquire());
    // Destroying the holder is what releases the lock; the refused object can then try again.
    first.reset();
    EXPECT_TRUE(second.acquire());
}

TEST(SingleInstanceLockTest, LockLeftBehindByACrashedCopyDoesNotBlock)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tarvelo.lock"));
    test::WriteStaleLock(path);

    SingleInstanceLock lock(path);
    EXPECT_TRUE(lock.acquire());
}

TEST(SingleInstanceLockTest, TheApplicationFolderIsHeldByOneCopyOnly)
{
    // The two copies have different lock files in users, as two users would, and meet only in the
    // shared folder.
    QTemporaryDir users, folder;
    auto first = std::make_unique<SingleInstanceLock>(users.filePath(QStringLiteral("first.lock")));
    ASSERT_TRUE(first->acquire());
    ASSERT_TRUE(first->acquireFolder(folder.path()));
    EXPECT_TRUE(QFile::exists(SingleInstanceLock::FolderPath(folder.path())));

    SingleInstanceLock second(users.filePath(QStringLiteral("second.lock")));
    EXPECT_TRUE(second.acquire()) << "another user's own lock is free";
    EXPECT_FALSE(second.acquireFolder(folder.path()));
    first.reset();
    EXPECT_FALSE(QFile::exists(SingleInstanceLock::FolderPath(folder.path()))) << "the lock file goes with its copy";
    EXPECT_TRUE(second.acquireFolder(folder.path()));
}

TEST(SingleInstanceLockTest, AFolderLockLeftByACrashedCopyOrAFolderWithoutFilesDoesNotBlock)
{
    QTemporaryDir users, folder;
    test::WriteStaleLock(SingleInstanceLock::FolderPath(folder.path()));
    SingleInstanceLock lock(users.filePath(QStringLiteral("user.lock")));
    ASSERT_TRUE(lock.acquire());
    EXPECT_TRUE(lock.acquireFolder(folder.path()));

    SingleInstanceLock nowhere(users.filePath(QStringLiteral("other.lock")));
    // No lock file can be created in a folder that does not exist, and this counts as success, not
    // as held by another copy.
    EXPECT_TRUE(nowhere.acquireFolder(folder.filePath(QStringLiteral("missing/folder"))));
}

}  // namespace
}  // namespace tarvelo
