#pragma once

#include <QDialog>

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

    // Disables the main window and shows this dialog modeless, as every dialog is opened.
    void openOverMainWindow();

signals:
    // After the dialog has closed and the main window is enabled again.
    void closed();

protected:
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
};

}  // namespace tarvelo
