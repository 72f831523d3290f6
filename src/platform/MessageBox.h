#pragma once

#include <QLoggingCategory>
#include <QString>

namespace tarvelo {

Q_DECLARE_LOGGING_CATEGORY(lcUi)

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgIcon { None, Critical, Exclamation, Information };
// Cancel is also the answer of Escape and of the window's close box, whatever the buttons: a box
// with Yes and No tells those apart from an explicit No.
enum class MsgAnswer { Ok, Cancel, Yes, No, Retry };

struct MessageRequest {
    QString text;
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
    QString title;
};

// Who answers a message box: the desktop's dialog in the application, a script in the tests.
class MessageService {
public:
    virtual ~MessageService() = default;
    virtual MsgAnswer answer(const MessageRequest& request) = 0;
    // The session is ending and nobody may be there to answer: boxes still open close, and they and
    // any later box answer Cancel, which every question takes as "do nothing".
    virtual void endSession() {}
};

// The one way the program shows a message box. Every box is also logged on tarvelo.ui, so a
// support engineer can follow what a user saw.
MsgAnswer ShowMessage(MessageService& service, const QString& text, MsgButtons buttons, MsgIcon icon,
                      const QString& title);

}  // namespace tarvelo
