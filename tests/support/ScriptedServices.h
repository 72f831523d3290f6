#pragma once

#include "platform/FileDialog.h"
#include "platform/MessageBox.h"

#include <QList>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

namespace tarvelo::test {

// Answers message boxes from a script and keeps what was shown. A box that no test took a look at
// fails the test when the service goes away, so an unexpected message never passes unnoticed.
class ScriptedMessages final : public MessageService {
public:
    ~ScriptedMessages() override;
    MsgAnswer answer(const MessageRequest& request) override;

    // The answer to the next box; without one a box gets Ok, Cancel, No or Cancel.
    void answerNext(MsgAnswer answer) { m_answers.push_back(answer); }
    // The user presses Escape or the close box at the next box.
    void dismissNext() { answerNext(MsgAnswer::Cancel); }
    // Runs while the next box stands, before it is answered: what a user who has not come yet would
    // see happen meanwhile.
    void whileNextShown(std::function<void(const MessageRequest&)> meanwhile) { m_meanwhile = std::move(meanwhile); }
    // The boxes shown since the last take, oldest first; they count as seen.
    QList<MessageRequest> take();
    QStringList takeTexts();
    qsizetype pending() const { return m_shown.size(); }

private:
    std::deque<MsgAnswer> m_answers;
    QList<MessageRequest> m_shown;
    std::function<void(const MessageRequest&)> m_meanwhile;
};

// Answers file dialogs from a script: the next name, or a cancel when none is queued.
class ScriptedFileDialogs final : public FileDialogService {
public:
    std::optional<QString> choose(const FileDialogRequest& request) override;
    void chooseNext(std::optional<QString> path) { m_answers.push_back(std::move(path)); }
    const QList<FileDialogRequest>& requests() const { return m_requests; }

private:
    std::deque<std::optional<QString>> m_answers;
    QList<FileDialogRequest> m_requests;
};

}  // namespace tarvelo::test
