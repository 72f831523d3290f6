/*
 * Builds one text line per failed exchange and appends it to the log file in a single write, with
 * the local date and time in front.
 */
#include "link/ErrorLog.h"

#include "common/ApplicationState.h"
#include "common/JoinPath.h"
#include "platform/Clock.h"
#include "platform/LocaleSource.h"
#include "platform/Platform.h"

#include <QFile>

namespace tarvelo {

namespace {

const QString kLogName = QStringLiteral("RSErr.log");
constexpr char kTitleLine[] = "RS232C Error Log File";
constexpr char kLineEnd[] = "\r\n";

QByteArray VisibleLineBreaks(QByteArray text)
{
    text.replace('\r', "<CR>");
    text.replace('\n', "<LF>");
    return text;
}

}  // namespace

QByteArray ErrorLogEntry(const QString& commandName, const QByteArray& received, qint16 count)
{
    // A count of 3 ends the entry with ", 3" and a count of -1 with ",-1", so the sign column
    // lines up.
    return ',' + commandName.toLocal8Bit() + ',' + VisibleLineBreaks(received) + ',' + (count >= 0 ? " " : "") +
           QByteArray::number(count);
}

void WriteErrorLog(const ApplicationState& state, const Platform& platform, const QString& commandName,
                   const QByteArray& received, qint16 count)
{
    QFile file(JoinPath(state.AppPath, kLogName));
    // Has to be asked before open, which creates the file and would make the title line never
    // appear.
    const bool created = !file.exists();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    QByteArray text;
    if (created) text += QByteArray(kTitleLine) + kLineEnd;
    text += platform.locale.formatDateTime(platform.clock.now()).toLocal8Bit() +
            ErrorLogEntry(commandName, received, count) + kLineEnd;
    file.write(text);
}

}  // namespace tarvelo
