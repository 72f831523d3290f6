#include "dialogs/TarveloDialog.h"

#include "common/ApplicationState.h"
#include "platform/WindowTitle.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWindow>

namespace tarvelo {

TarveloDialog::TarveloDialog(ApplicationState& state, Platform& platform, QWidget* mainWindow)
    // No Qt parent: disabling the main window would disable its child windows too, and the dialog
    // must stay usable while the main window is disabled. It still stacks above the main window.
    : QDialog(nullptr), m_state(state), m_platform(platform), m_mainWindow(mainWindow)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::NonModal);
}

void TarveloDialog::openOverMainWindow()
{
    if (HasFixedSize(*this)) OfferOnlyTheCloseBox(*this);
    KeepTitleWhole(*this);
    if (m_mainWindow) {
        m_mainWindow->setEnabled(false);
        winId();
        if (windowHandle() && m_mainWindow->windowHandle())
            windowHandle()->setTransientParent(m_mainWindow->windowHandle());
    }
    show();
    raise();
    activateWindow();
}

void TarveloDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_state.ActiveDialogHandle = static_cast<WindowHandle>(winId());
    if (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::FontChange) KeepTitleWhole(*this);
    QDialog::changeEvent(event);
}

void TarveloDialog::closeEvent(QCloseEvent* event)
{
    if (!canClose()) {
        event->ignore();
        return;
    }
    onClosing();
    m_state.ActiveDialogHandle = 0;
    if (m_mainWindow) m_mainWindow->setEnabled(true);
    event->accept();
    emit closed();
}

void TarveloDialog::keyPressEvent(QKeyEvent* event)
{
    // Enter in a text box being edited is no OK: a half-typed value must never be taken.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const auto* text = qobject_cast<const QLineEdit*>(focusWidget());
    if (enter && text && !text->isReadOnly()) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TarveloDialog::reject()
{
    close();
}

}  // namespace tarvelo
