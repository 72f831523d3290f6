#pragma once

#include "common/ApplicationState.h"
#include "platform/Clock.h"
#include "platform/LocaleSource.h"
#include "platform/Platform.h"
#include "support/QtPrinters.h"
#include "support/ScriptedServices.h"

#include <QString>
#include <QTemporaryDir>

namespace tarvelo::test {

// A private application folder, a fixed clock and locale, and scripted dialogs: what a test needs
// to run the program's modules without touching the user's files or the real time.
struct TestEnvironment {
    TestEnvironment();

    QTemporaryDir dir;
    ApplicationState state;
    ScriptedMessages messages;
    ScriptedFileDialogs fileDialogs;
    ManualClock clock;
    FixedLocaleSource locale;
    Platform platform{messages, fileDialogs, clock, locale};

    QString path(const QString& name) const { return dir.filePath(name); }
};

// Reads a whole file as bytes; empty when it does not exist.
QByteArray ReadAll(const QString& path);
void WriteAll(const QString& path, const QByteArray& bytes);

// The message of a failed load or save: the string table's text, then a line naming the file and why.
QString FileFailureText(const QString& message, const QString& path, const QString& cause);

}  // namespace tarvelo::test
