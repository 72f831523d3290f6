#include "dialogs/TarveloDialog.h"

#include "app/ApplicationState.h"

#include <QCloseEvent>

namespace tarvelo {

TarveloDialog::TarveloDialog(ApplicationState& state, Platform& platform, QWidget* mainWindow)
    : QDialog(mainWindow), m_state(state), m_platform(platform), m_mainWindow(mainWindow)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // The main window is disabled while the dialog is open; the dialog itself must stay usable.
    setWindowModality(Qt::NonModal);
}

void TarveloDialog::openOverMainWindow()
{
    if (m_mainWindow) m_mainWindow->setEnabled(false);
    setEnabled(true);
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
