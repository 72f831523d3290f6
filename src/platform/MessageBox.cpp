/*
 * Logs a message box's text on one line, then hands the unchanged text to the service and returns
 * its answer.
 */
#include "platform/MessageBox.h"

namespace tarvelo {

// Info messages stay off until this category is configured to show them.
Q_LOGGING_CATEGORY(lcUi, "tarvelo.ui", QtWarningMsg)

MsgAnswer ShowMessage(MessageService& service, const QString& text, MsgButtons buttons, MsgIcon icon,
                      const QString& title)
{
    QString oneLine = text;
    oneLine.replace(QLatin1String("\r\n"), QLatin1String(" / ")).replace(QLatin1Char('\n'), QLatin1String(" / "));
    qCInfo(lcUi).noquote() << "message box:" << oneLine;
    return service.answer(MessageRequest{text, buttons, icon, title});
}

}  // namespace tarvelo
