#include "net/MosquittoLibrary.h"

#include <QLibrary>

#include <gtest/gtest.h>

namespace tarvelo {
namespace {

TEST(MosquittoLibraryTest, TheSystemsLibraryLoadsOnceForEveryClient)
{
    QString failure;
    const MosquittoLibrary* first = LoadMosquitto(failure);
    ASSERT_NE(first, nullptr) << failure.toStdString();
    EXPECT_TRUE(failure.isEmpty());
    EXPECT_EQ(LoadMosquitto(failure), first);
}

// A file that is not there, and a library that is not libmosquitto (zlib: it loads, but lacks
// every function), are refused with the loader's reason rather than used half resolved.
TEST(MosquittoLibraryTest, AMissingLibraryOrAnotherOneIsRefusedWithItsReason)
{
    for (const QString& name : {QStringLiteral("tarvelo-no-such-library"), QStringLiteral("z")}) {
        SCOPED_TRACE(name.toStdString());
        QLibrary library(name, name == QLatin1String("z") ? 1 : -1);
        QString failure;
        EXPECT_FALSE(ResolveMosquitto(library, failure));
        EXPECT_FALSE(failure.isEmpty());
    }
}

}  // namespace
}  // namespace tarvelo
