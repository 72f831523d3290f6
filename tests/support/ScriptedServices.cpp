/*
 * Stands in for the person at message boxes and file dialogs by replaying queued answers. Each
 * request is recorded first, then the front of the queue is used up, or a default applies when the
 * queue is empty. Recorded boxes must be fetched with take() or takeTexts() before the service is
 * destroyed, while recorded file dialogs are simply kept.
 */
#include "support/ScriptedServices.h"

#include <gtest/gtest.h>

namespace tarvelo::test {
namespace {

MsgAnswer defaultAnswer(MsgButtons buttons)
{
    switch (buttons) {
        case MsgButtons::Ok:
            return MsgAnswer::Ok;
        case MsgButtons::YesNo:
            return MsgAnswer::No;
        case MsgButtons::OkCancel:
        case MsgButtons::YesNoCancel:
        case MsgButtons::RetryCancel:
            return MsgAnswer::Cancel;
    }
    return MsgAnswer::Ok;
}

// The answers a person can give to a box: its buttons, and Escape or the close box (Cancel; an Ok
// box takes those for Ok).
bool canAnswer(MsgButtons buttons, MsgAnswer answer)
{
    switch (buttons) {
        case MsgButtons::Ok:
            return answer == MsgAnswer::Ok;
        case MsgButtons::OkCancel:
            return answer == MsgAnswer::Ok || answer == MsgAnswer::Cancel;
        case MsgButtons::YesNo:
        case MsgButtons::YesNoCancel:
            return answer == MsgAnswer::Yes || answer == MsgAnswer::No || answer == MsgAnswer::Cancel;
        case MsgButtons::RetryCancel:
            return answer == MsgAnswer::Retry || answer == MsgAnswer::Cancel;
    }
    return false;
}

}  // namespace

ScriptedMessages::~ScriptedMessages()
{
    for (const auto& request : m_shown) ADD_FAILURE() << "message box nobody expected: " << request.text.toStdString();
}

MsgAnswer ScriptedMessages::answer(const MessageRequest& request)
{
    m_shown.append(request);
    // The exchange empties m_meanwhile before the callback runs, so a box raised from inside it
    // does not run it again, and it may set a callback for the following box. The queue is read
    // only afterwards, so the callback can still script this box's answer.
    if (m_meanwhile) std::exchange(m_meanwhile, {})(request);
    if (m_answers.empty()) return defaultAnswer(request.buttons);
    const MsgAnswer next = m_answers.front();
    m_answers.pop_front();
    // An impossible answer marks the test as failed but is still returned, so the caller carries
    // on with it.
    EXPECT_TRUE(canAnswer(request.buttons, next))
        << "a scripted answer this box cannot give: " << request.text.toStdString();
    return next;
}

QList<MessageRequest> ScriptedMessages::take()
{
    return std::exchange(m_shown, {});
}

QStringList ScriptedMessages::takeTexts()
{
    QStringList texts;
    for (const auto& request : take()) texts << request.text;
    return texts;
}

std::optional<QString> ScriptedFileDialogs::choose(const FileDialogRequest& request)
{
    m_requests.append(request);
    if (m_answers.empty()) return std::nullopt;
    // Both the name and the cancel mark are read before pop_front() destroys the entry.
    const QString next = m_answers.front().value_or(QString());
    const bool cancelled = !m_answers.front().has_value();
    m_answers.pop_front();
    if (cancelled) return std::nullopt;
    return next;
}

}  // namespace tarvelo::test
