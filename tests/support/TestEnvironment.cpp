/*
 * Points the application state at a temporary folder and offers the tests byte-exact file helpers.
 */
#include "support/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

namespace tarvelo::test {

TestEnvironment::TestEnvironment()
{
    state.AppPath = dir.path();
    state.SystemLanguageName = QStringLiteral("English");
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as a failure just like a failed open; the failure is not fatal, so the
    // calling test runs on after it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
}

QString FileFailureText(const QString& message, const QString& path, const QString& cause)
{
    return message + u'\n' + path + QStringLiteral(": ") + cause;
}

}  // namespace tarvelo::test
