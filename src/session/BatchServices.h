#pragma once

#include "platform/FileDialog.h"
#include "platform/MessageBox.h"

#include "common/ApplicationState.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <optional>

namespace tarvelo {

class LocaleSource;

// What a command run without windows (a batch of renders or reports) has in place of the user.

// What would have been a message box, as lines for the error stream: the message's first line is
// said of the subject; the lines after it (the file and the cause of a failure) name what they are
// about themselves.
class CollectedMessages final : public MessageService {
public:
    explicit CollectedMessages(QString subject) : m_subject(std::move(subject)) {}

    MsgAnswer answer(const MessageRequest& request) override;
    const QStringList& lines() const { return m_lines; }

private:
    QString m_subject;
    QStringList m_lines;
};

// Nothing in a batch asks for a file.
class NoFileDialogs final : public FileDialogService {
public:
    std::optional<QString> choose(const FileDialogRequest&) override { return std::nullopt; }
};

// The settings every file of a batch starts from, read once as start-up reads them before the main
// window loads, without the questions a window would ask: with no language file yet, the system's
// language stands, which is also what answering the first-start question with the preselected choice
// gives. Nullopt when reading them showed a message; its lines are then on the error stream.
std::optional<ApplicationState> ReadBatchSettings(LocaleSource& locale, QTextStream& err);

}  // namespace tarvelo
