#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace tarvelo {

struct ApplicationState;
struct Platform;
class FrmLanguageSelect;
class FrmMenu;
class ShowRequestListener;
class SingleInstanceLock;
class TerminationSignals;
class UnattendedStation;

// The running program as start-up leaves it: the single-copy lock, held until the end, and the
// window start-up opened: the language question of a first start, then the main window.
class TarveloSession final : public QObject {
    Q_OBJECT
public:
    TarveloSession(ApplicationState& state, Platform& platform, std::unique_ptr<SingleInstanceLock> lock,
                   const QString& lockPath, QString fileToOpen, bool measure = false, QString portLockFolder = {});
    ~TarveloSession() override;

    FrmMenu* mainWindow() const { return m_mainWindow.get(); }
    // Set when the station runs unattended (its setting or --measure).
    UnattendedStation* unattended() const { return m_unattended.get(); }
    // Whether ended() has come; it can come before the program reaches its event loop, while a
    // message of the start (a file of the command line that cannot be opened) is shown.
    bool hasEnded() const { return m_ended; }
    FrmLanguageSelect* languageSelect() const { return m_languageSelect.get(); }

    void showLanguageSelect();
    // Main window load, then it is shown; a measurement left by a crash is offered once the event
    // loop runs.
    void showMainWindow();
    // The user's session or the system ends (logoff, shutdown, SIGTERM, SIGHUP): the shutdown runs
    // without asking anything, since nobody may be there to answer.
    void endSession();
    // A second start asked for the program: its window comes to the front.
    void bringToFront();

signals:
    void mainWindowShown(FrmMenu* window);
    // The main window has shut down: the process ends.
    void ended();

private:
    ApplicationState& m_state;
    Platform& m_platform;
    std::unique_ptr<SingleInstanceLock> m_lock;
    std::unique_ptr<ShowRequestListener> m_showRequests;
    QString m_fileToOpen;
    std::unique_ptr<TerminationSignals> m_termination;
    std::unique_ptr<FrmLanguageSelect> m_languageSelect;
    std::unique_ptr<FrmMenu> m_mainWindow;
    std::unique_ptr<UnattendedStation> m_unattended;
    bool m_measure = false;
    // Set for a copy with its own application folder: one copy per folder and per port.
    QString m_portLockFolder;
    bool m_ended = false;
};

struct StartUpOptions {
    // The lock file of the single-copy check; the per-user default when empty. For a copy with a
    // folder of its own its folder holds the locks of the serial ports instead.
    QString lockPath;
    // A data file the main window opens once it is shown ("tarvelo FILE.csv").
    QString fileToOpen;
    // --measure: an unattended station whatever its setting says.
    bool measure = false;
    // --app-dir: the application folder, before TARVELO_APP_DIR.
    QString appDir = {};
};

// Start-up: refuses a second copy (message 188 in the system's language, then nothing else runs),
// takes the application folder, the system language, the date and time conventions and the
// language choice, and opens the language question or the main window. nullptr when this copy
// must end at once.
std::unique_ptr<TarveloSession> StartUp(ApplicationState& state, Platform& platform,
                                        const StartUpOptions& options = {});

}  // namespace tarvelo
