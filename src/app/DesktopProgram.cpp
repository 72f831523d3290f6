#include "app/DesktopProgram.h"

#include "session/CommandLine.h"
#include "app/StartUp.h"
#include "common/ApplicationState.h"
#include "dialogs/AppIcon.h"
#include "widgets/LanguageFonts.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/SystemLocaleSource.h"
#include "widgets/WidgetServices.h"

#include <QApplication>

#include <memory>

namespace tarvelo {

int RunDesktop(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tarvelo"));  // the per-user folder ~/.config/tarvelo
    // Wayland shells match the window to its menu entry, icon and name by this.
    QGuiApplication::setDesktopFileName(QStringLiteral("tarvelo"));
    // Every window shows the application icon unless it sets one of its own.
    QApplication::setWindowIcon(AppIcon());
    RegisterFontSubstitutions();
    // Closing the language question opens the main window; only the main window's shutdown ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    ApplicationState state;
    WidgetMessageService messages;
    WidgetFileDialogService fileDialogs;
    SystemClock clock;
    SystemLocaleSource locale;
    Platform platform{messages, fileDialogs, clock, locale};

    // Qt has taken its own options (-platform, -style, ...) out of the arguments by now.
    StartUpOptions options;
    const CommandLineOptions command = ParseCommandLine(QCoreApplication::arguments());
    options.fileToOpen = command.file;
    options.measure = command.measure;
    options.appDir = command.appDir;
    const std::unique_ptr<TarveloSession> session = StartUp(state, platform, options);
    if (!session) return 1;
    // Ended while starting: the shutdown has run, and an event loop would wait for nothing.
    if (session->hasEnded()) return 0;
    // exit, not quit: Qt's quit asks every window to close once more and gives up when one refuses,
    // such as a dialog in the middle of an exchange at the end of the session.
    QObject::connect(session.get(), &TarveloSession::ended, &app, [] { QCoreApplication::exit(0); });
    return app.exec();
}

}  // namespace tarvelo
