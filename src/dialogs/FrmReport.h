#pragma once

#include "dialogs/TarveloDialog.h"

#include <QString>

#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tarvelo {

// File > Report: the note the user wants on the report. OK hands the note on; Cancel, Escape and
// the close box make no report.
class FrmReport : public TarveloDialog {
    Q_OBJECT
public:
    FrmReport(ApplicationState& state, Platform& platform, QWidget* mainWindow);

    // Once closed with OK: the note as typed, without the blanks around it; nothing after Cancel.
    std::optional<QString> chosenNote() const;

private:
    void ApplyCaptions();

    bool m_accepted = false;
    QLabel* m_label1;
    QPlainTextEdit* m_text1;
    QPushButton* m_command1;  // OK
    QPushButton* m_command2;  // Cancel
};

}  // namespace tarvelo
