/*
 * Asks for a free text note and keeps it until the caller fetches it. The text is not copied on
 * OK: chosenNote() reads the edit field itself, so it has to be called while the dialog object
 * still exists.
 */
#include "dialogs/FrmReport.h"

#include "dialogs/AppIcon.h"
#include "dialogs/DialogLayout.h"
#include "widgets/LanguageFonts.h"
#include "i18n/StringIds.h"
#include "i18n/StringTable.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvelo {
namespace {

// A few lines of a sentence or two: where, who, which filter.
constexpr int kNoteWidth = 420;
constexpr int kNoteHeight = 110;

}  // namespace

FrmReport::FrmReport(ApplicationState& state, Platform& platform, QWidget* mainWindow)
    : TarveloDialog(state, platform, mainWindow),
      m_label1(new QLabel(this)),
      m_text1(new QPlainTextEdit(this)),
      m_command1(NewDialogButton(this, QStringLiteral("Command1"), ButtonRole::Ok)),
      m_command2(NewDialogButton(this, QStringLiteral("Command2")))
{
    setObjectName(QStringLiteral("FrmReport"));
    setWindowIcon(AppIcon());
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_text1->setObjectName(QStringLiteral("Text1"));
    // A plain text edit would otherwise take Tab as a character, and the keyboard could not move
    // on to the buttons with it.
    m_text1->setTabChangesFocus(true);
    m_text1->setMinimumSize(kNoteWidth, kNoteHeight);
    m_label1->setBuddy(m_text1);

    auto* form = new QVBoxLayout;
    form->addWidget(m_label1);
    form->addWidget(m_text1);
    LayOutFormAndButtons(this, form, {m_command1, m_command2});
    ConnectOkCancel(this, m_command1, m_command2, m_accepted);
    ApplyCaptions();
}

void FrmReport::ApplyCaptions()
{
    setWindowTitle(ResString(m_state, kStrReportDialogTitle));
    m_label1->setText(ResString(m_state, kStrReportNoteLabel));
    m_command1->setText(ResString(m_state, kStrOk));
    m_command2->setText(ResString(m_state, kStrCancel));
    ApplyLanguageFonts(m_state, this);
}

std::optional<QString> FrmReport::chosenNote() const
{
    // No value and an empty string differ: OK with a blank field gives an empty note, which still
    // counts as accepted.
    if (!m_accepted) return std::nullopt;
    return m_text1->toPlainText().trimmed();
}

}  // namespace tarvelo

#include "moc_FrmReport.cpp"
