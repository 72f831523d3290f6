#include "dialogs/TarveloDialog.h"

#include "common/ApplicationState.h"

#include <QCloseEvent>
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

void TarveloDialog::reject()
{
    close();
}

}  // namespace tarvelo
