/*
 * Checks that a lock file admits one holder at a time, and that a file whose holder crashed does
 * not keep the next one out.
 */
#include "app/SingleInstanceLock.h"

#include "StaleLock.h"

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
    // Destroying the first holder is what frees the file; no release is called.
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

}  // namespace
}  // namespace tarvelo
