#pragma once

#include "link/ExchangeRunner.h"

#include <QDialog>
#include <QPointer>

#include <vector>

namespace tarvelo {

struct ApplicationState;
struct Platform;

// Base of every window that the main window opens over itself. The main window disables itself and
// shows the dialog modeless; while the dialog is active its handle is in ActiveDialogHandle, so the
// foreground watch can bring it back to the front; every way of closing it clears the handle and
// enables the main window again.
class TarveloDialog : public QDialog {
    Q_OBJECT
public:
    TarveloDialog(ApplicationState& state, Platform& platform, QWidget* mainWindow);
    ~TarveloDialog() override;

    // Disables the main window and shows this dialog modeless, as every dialog is opened.
    void openOverMainWindow();
    // The window this dialog was opened over: the main window, or a dialog for a dialog of its own.
    QWidget* openedOver() const { return m_mainWindow; }

    // Closes the dialog as Cancel does, without the checks a confirmed choice has to pass: the
    // program is ending and nothing chosen here is kept. A running exchange is stopped first; the
    // dialog then closes once it has ended.
    void cancelAndClose();

    // True while an exchange that this window started runs.
    bool exchanging() const { return m_runner && m_runner->isRunning(); }

signals:
    // After the dialog has closed and the main window is enabled again.
    void closed();

protected:
    // Runs an exchange of this window through the link's runner: while it is busy the pointer is
    // the busy one and the given controls (widgets or actions) are disabled. A close asked for while
    // an exchange runs stops it and closes the window once it has ended, so no exchange ever resumes
    // on a window that is gone. False when the exchange does not start now.
    bool runExchange(ExchangeRunner& runner, std::vector<QObject*> busyControls, ExchangeRunner::Exchange exchange,
                     ExchangeRunner::Overlap overlap = ExchangeRunner::Overlap::Refuse);
    // A dialog that must stay open (a choice that cannot be kept) answers false.
    virtual bool canClose() { return true; }
    // Runs once when the dialog closes by any means, before the main window is enabled.
    virtual void onClosing() {}

    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;  // Escape closes like the close box

    ApplicationState& m_state;
    Platform& m_platform;
    QWidget* m_mainWindow;

private:
    void watch(ExchangeRunner& runner);
    void showBusy(bool busy);

    QPointer<ExchangeRunner> m_runner;
    std::vector<QObject*> m_busyControls;
    bool m_showingBusy = false;
    bool m_closeAfterExchange = false;
    bool m_hasClosed = false;
    bool m_cancelling = false;
};

}  // namespace tarvelo
