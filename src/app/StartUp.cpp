#include "app/StartUp.h"

#include "dialogs/AppIcon.h"
#include "platform/AppPath.h"
#include "common/ApplicationState.h"
#include "app/FrmMenu.h"
#include "session/RecoveryOffer.h"
#include "app/ShowRequest.h"
#include "platform/SingleInstanceLock.h"
#include "session/UnattendedStation.h"
#include "widgets/ApplicationLanguage.h"
#include "dialogs/FrmLanguageSelect.h"
#include "i18n/Language.h"
#include "i18n/Locale.h"
#include "i18n/StringTable.h"
#include "net/NetworkSettings.h"
#include "platform/LocaleSource.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "platform/PortNames.h"
#include "platform/TerminationSignals.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

namespace tarvelo {
namespace {

// Nothing else runs: the language offset is still 0, so the message comes in the system's own
// language.
void RefuseSecondCopy(Platform& platform)
{
    ApplicationState systemLanguage;
    systemLanguage.SystemLanguageName = platform.locale.languageName();
    ApplyApplicationLanguage(systemLanguage);
    ShowMessage(platform.messages, ResString(systemLanguage, kStrSecondCopy), MsgButtons::Ok, MsgIcon::Exclamation,
                MessageBoxTitle(systemLanguage));
}

}  // namespace

TarveloSession::TarveloSession(ApplicationState& state, Platform& platform, std::unique_ptr<SingleInstanceLock> lock,
                               const QString& lockPath, QString fileToOpen, bool measure, QString portLockFolder)
    : m_state(state),
      m_platform(platform),
      m_lock(std::move(lock)),
      m_showRequests(std::make_unique<ShowRequestListener>(ShowRequestName(lockPath))),
      m_fileToOpen(std::move(fileToOpen)),
      m_termination(std::make_unique<TerminationSignals>()),
      m_measure(measure),
      m_portLockFolder(std::move(portLockFolder))
{
    connect(m_showRequests.get(), &ShowRequestListener::showRequested, this, &TarveloSession::bringToFront);
    connect(m_termination.get(), &TerminationSignals::requested, this, &TarveloSession::endSession);
    connect(this, &TarveloSession::ended, this, [this] { m_ended = true; });
#ifndef QT_NO_SESSIONMANAGER
    connect(qApp, &QGuiApplication::commitDataRequest, this, &TarveloSession::endSession);
#endif
}

TarveloSession::~TarveloSession()
{
    // The windows go before the lock, so a next copy never starts beside a window still closing.
    m_unattended.reset();
    m_mainWindow.reset();
    m_languageSelect.reset();
}

void TarveloSession::showLanguageSelect()
{
    m_languageSelect = std::make_unique<FrmLanguageSelect>(m_state, AppIcon());
    connect(m_languageSelect.get(), &FrmLanguageSelect::finished, this, [this] {
        // The question has closed itself; it goes once control is back in the event loop.
        m_languageSelect.release()->deleteLater();
        showMainWindow();
    });
    m_languageSelect->show();
}

void TarveloSession::showMainWindow()
{
    m_mainWindow = std::make_unique<FrmMenu>(m_state, m_platform);
    // The port is known once the main window has read the settings.
    if (!m_portLockFolder.isEmpty() && !m_lock->acquirePort(ResolvePortDevice(m_state.RsPort), m_portLockFolder)) {
        ShowMessage(m_platform.messages, ResString(m_state, kStrPortTakenByAnotherCopy).arg(m_state.RsPort),
                    MsgButtons::Ok, MsgIcon::Exclamation, MessageBoxTitle(m_state));
        m_mainWindow.reset();
        emit ended();
        return;
    }
    connect(m_mainWindow.get(), &FrmMenu::shutDown, this, &TarveloSession::ended);
    m_mainWindow->show();
    if (m_measure || ReadNetworkSettings(NetworkSettingsPath(m_state.AppPath)).unattended) {
        m_unattended = std::make_unique<UnattendedStation>(m_state, m_platform, m_mainWindow->measurement());
        connect(m_unattended.get(), &UnattendedStation::told, m_mainWindow.get(), &FrmMenu::showStationNote);
        // Nobody may be there to answer: what a crash left is saved without a question.
        QTimer::singleShot(0, m_unattended.get(), &UnattendedStation::begin);
    } else {
        // From the event loop, where an end of the session can still end the question with the program.
        QTimer::singleShot(0, m_mainWindow.get(), [this] { OfferRecoveredMeasurement(m_state, m_platform); });
    }
    if (!m_fileToOpen.isEmpty()) m_mainWindow->OpenFile(std::exchange(m_fileToOpen, QString()));
    emit mainWindowShown(m_mainWindow.get());
}

void TarveloSession::endSession()
{
    m_platform.messages.endSession();
    if (m_mainWindow)
        m_mainWindow->EndSession();
    else
        emit ended();  // the language question only: no settings have been read, none are written
}

void TarveloSession::bringToFront()
{
    QWidget* window = m_mainWindow ? static_cast<QWidget*>(m_mainWindow.get()) : m_languageSelect.get();
    if (!window) return;
    // A dialog open over the main window comes back in front of it by the foreground watch.
    if (window->isMinimized()) window->showNormal();
    window->raise();
    window->activateWindow();
}

std::unique_ptr<TarveloSession> StartUp(ApplicationState& state, Platform& platform, const StartUpOptions& options)
{
    AppPathCandidates candidates = ProcessAppPathCandidates();
    if (!options.appDir.isEmpty()) candidates.overrideFolder = options.appDir;
    // A copy given a folder of its own is a station of its own: one copy per folder (and per port,
    // see the main window), not one per user. Any other start keeps the one copy per user.
    const bool ownFolder = !candidates.overrideFolder.isEmpty();
    const QString appPath = ResolveAppPath(candidates);
    const QString lockPath = ownFolder                    ? SingleInstanceLock::FolderPath(appPath)
                             : options.lockPath.isEmpty() ? SingleInstanceLock::DefaultPath()
                                                          : options.lockPath;
    auto lock = std::make_unique<SingleInstanceLock>(lockPath);
    if (!lock->acquire()) {
        AskRunningCopyToShow(ShowRequestName(lockPath));
        RefuseSecondCopy(platform);
        return nullptr;
    }
    if (!ownFolder && !lock->acquireFolder(appPath)) {
        RefuseSecondCopy(platform);
        return nullptr;
    }
    state.AppPath = appPath;
    state.SystemLanguageName = platform.locale.languageName();
    LoadDateFormat(state, platform.locale, platform.clock);
    // Until the main window chooses the offset, texts follow the system language: so do Qt's own.
    ApplyApplicationLanguage(state);

    // The ports' locks lie beside the given lock file (a test's own), else where every user sees them.
    const QString portLocks = !ownFolder                   ? QString()
                              : options.lockPath.isEmpty() ? SingleInstanceLock::PortLockFolder()
                                                           : QFileInfo(options.lockPath).path();
    auto session = std::make_unique<TarveloSession>(state, platform, std::move(lock), lockPath, options.fileToOpen,
                                                    options.measure, portLocks);
    if (ReadLanguageChoice(state) == NextWindow::LanguageSelect)
        session->showLanguageSelect();
    else
        session->showMainWindow();
    return session;
}

}  // namespace tarvelo

#include "moc_StartUp.cpp"
