#include "views/AlarmValueBox.h"

#include "common/ApplicationState.h"
#include "common/NumberText.h"
#include "measure/AlarmValueInput.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

namespace tarvelo {

AlarmValueBox::AlarmValueBox(ApplicationState& state, Platform& platform, double ApplicationState::*variable,
                             QWidget* parent)
    : QLineEdit(parent), m_state(state), m_platform(platform), m_variable(variable)
{
    connect(this, &QLineEdit::textChanged, this, &AlarmValueBox::onTextChanged);
}

void AlarmValueBox::showVariable()
{
    setText(GeneralNumberForm(m_state.*m_variable));
}

void AlarmValueBox::onTextChanged(const QString& text)
{
    if (ApplyAlarmText(text, m_state.*m_variable) != AlarmTextResult::OutOfRange) return;
    showRangeMessage();
    // The refused text must not stay on show while the earlier value is the one in force.
    showVariable();
}

void AlarmValueBox::showRangeMessage()
{
    // The box itself loses the focus to the message box; that is no reason to check again.
    m_reportingRange = true;
    ShowMessage(m_platform.messages, AlarmRangeMessage(m_state), MsgButtons::Ok, MsgIcon::Critical,
                AlarmRangeTitle(m_state));
    m_reportingRange = false;
}

bool AlarmValueBox::checkLeave()
{
    if (AlarmValueMayLeave(m_state.*m_variable)) return true;
    showRangeMessage();
    return false;
}

void AlarmValueBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // A mouse click places the cursor after the focus arrives; selecting afterwards keeps the selection.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus()) selectAll();
    });
}

void AlarmValueBox::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Only a move to another control of the window is a leave; switching windows, a popup, the box
    // being disabled at a measurement start or the window closing are not.
    const Qt::FocusReason reason = event->reason();
    const bool movedWithinWindow = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                                   reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason ||
                                   reason == Qt::OtherFocusReason;
    if (!movedWithinWindow || m_reportingRange || !isEnabled() || !isVisible()) return;
    if (AlarmValueMayLeave(m_state.*m_variable)) return;
    // Taking the focus back inside the focus change itself would fight the widget receiving it.
    QTimer::singleShot(0, this, [this] {
        if (!isEnabled() || !isVisible() || AlarmValueMayLeave(m_state.*m_variable)) return;
        showRangeMessage();
        setFocus(Qt::OtherFocusReason);
    });
}

void AlarmValueBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        checkLeave();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

}  // namespace tarvelo

#include "moc_AlarmValueBox.cpp"
