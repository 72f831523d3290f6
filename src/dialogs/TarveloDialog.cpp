#include "dialogs/TarveloDialog.h"

#include "common/ApplicationState.h"
#include "widgets/WindowTitle.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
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

TarveloDialog::~TarveloDialog()
{
    // A window deleted without closing (the main window going first) may still have an exchange
    // running or queued; the queued one must never start on what is gone.
    if (m_runner && m_runner->isRunning()) m_runner->requestStop();
    if (m_showingBusy) QApplication::restoreOverrideCursor();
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

bool TarveloDialog::runExchange(ExchangeRunner& runner, std::vector<QObject*> busyControls,
                                ExchangeRunner::Exchange exchange, ExchangeRunner::Overlap overlap)
{
    watch(runner);
    // The controls are taken when the exchange really starts, which for a queued one is later.
    return runner.run(
        [this, controls = std::move(busyControls), exchange = std::move(exchange)] {
            m_busyControls = controls;
            showBusy(true);
            return exchange();
        },
        overlap);
}

void TarveloDialog::watch(ExchangeRunner& runner)
{
    if (m_runner == &runner) return;
    m_runner = &runner;
    connect(&runner, &ExchangeRunner::busyChanged, this, [this](bool busy) {
        if (!busy) showBusy(false);
    });
    connect(&runner, &ExchangeRunner::idle, this, [this] {
        if (m_closeAfterExchange) QTimer::singleShot(0, this, &QWidget::close);
    });
}

void TarveloDialog::showBusy(bool busy)
{
    // An exchange with no controls to hold (the clock's own reads) leaves the pointer alone.
    if (busy == m_showingBusy || (busy && m_busyControls.empty())) return;
    m_showingBusy = busy;
    // Widgets and actions alike have the property; the File menu's action is among the controls.
    for (QObject* control : m_busyControls) control->setProperty("enabled", !busy);
    if (busy)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TarveloDialog::closeEvent(QCloseEvent* event)
{
    // A close that comes after the dialog has closed (a second request queued meanwhile) changes
    // nothing: the main window has been enabled once already.
    if (m_hasClosed) {
        event->accept();
        return;
    }
    if (exchanging()) {
        m_closeAfterExchange = true;
        m_runner->requestStop();
        event->ignore();
        return;
    }
    if (!m_cancelling && !canClose()) {
        event->ignore();
        return;
    }
    onClosing();
    m_state.ActiveDialogHandle = 0;
    if (m_mainWindow) m_mainWindow->setEnabled(true);
    m_hasClosed = true;
    event->accept();
    emit closed();
}

void TarveloDialog::cancelAndClose()
{
    m_cancelling = true;
    close();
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

#include "moc_TarveloDialog.cpp"
