#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace tarvelo {

struct ApplicationState;
struct Platform;

// Appends one failed exchange to RSErr.log in AppPath, creating the file with its title line first.
// Line breaks in the received text are written as <CR> and <LF> so one failure stays one line.
// A log that cannot be written is skipped without a word.
void WriteErrorLog(const ApplicationState& state, const Platform& platform, const QString& commandName,
                   const QByteArray& received, qint16 count);

// The log line after its date and time: ",name,received, count" with the count's leading blank.
QByteArray ErrorLogEntry(const QString& commandName, const QByteArray& received, qint16 count);

}  // namespace tarvelo
