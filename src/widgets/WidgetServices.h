#pragma once

#include <QList>
#include <QMessageBox>
#include <QPointer>

#include "platform/FileDialog.h"
#include "platform/MessageBox.h"

namespace tarvelo {

// Message boxes as the desktop shows them, over the window that is active at the time.
class WidgetMessageService final : public MessageService {
public:
    MsgAnswer answer(const MessageRequest& request) override;
    void endSession() override;

private:
    QList<QPointer<QMessageBox>> m_open;  // innermost last
    bool m_ending = false;
};

// The desktop's open and save dialogs.
class WidgetFileDialogService final : public FileDialogService {
public:
    std::optional<QString> choose(const FileDialogRequest& request) override;
};

// "All Files (*.*)|*.*|CSV FILE (*.csv)|*.CSV|" as Qt name filters, with the patterns made to
// match on a case-sensitive file system and "*.*" matching files without an extension too.
QStringList QtNameFilters(const QString& pairedFilter);

}  // namespace tarvelo
