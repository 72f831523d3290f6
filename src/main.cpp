#include "app/CommandLine.h"
#include "app/RenderDataFile.h"
#include "app/StartUp.h"
#include "common/ApplicationState.h"
#include "dialogs/AppIcon.h"
#include "i18n/LanguageFonts.h"
#include "platform/Clock.h"
#include "platform/FontConfigWarmUp.h"
#include "platform/Platform.h"
#include "platform/SystemLocaleSource.h"
#include "platform/WidgetServices.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <optional>

int main(int argc, char** argv)
{
    // --help and --version answer before the application object exists, so they work without a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    QTextStream out(stdout);
    if (const auto exitCode = tarvelo::HandleInformationOptions(arguments, out)) return *exitCode;
    // A batch render needs no display and no window; it also runs while the program is open.
    const bool render = tarvelo::PrepareRender(arguments);
    // Read while the application object is built and the file is read, not at the chart's first text.
    std::optional<tarvelo::FontConfigWarmUp> fonts;
    if (render) fonts.emplace();

    QApplication app(argc, argv);
    if (render) {
        QTextStream err(stderr);
        const int exitCode = tarvelo::RunRender(tarvelo::ParseCommandLine(arguments), err, *fonts);
        // The image is written and closed: unloading the fonts and plugins would only keep a batch waiting.
        err.flush();
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
    QApplication::setApplicationName(QStringLiteral("tarvelo"));  // the per-user folder ~/.config/tarvelo
    // Wayland shells match the window to its menu entry, icon and name by this.
    QGuiApplication::setDesktopFileName(QStringLiteral("tarvelo"));
    // Every window shows the application icon unless it sets one of its own.
    QApplication::setWindowIcon(tarvelo::AppIcon());
    tarvelo::RegisterFontSubstitutions();
    // Closing the language question opens the main window; only the main window's shutdown ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    tarvelo::ApplicationState state;
    tarvelo::WidgetMessageService messages;
    tarvelo::WidgetFileDialogService fileDialogs;
    tarvelo::SystemClock clock;
    tarvelo::SystemLocaleSource locale;
    tarvelo::Platform platform{messages, fileDialogs, clock, locale};

    // Qt has taken its own options (-platform, -style, ...) out of the arguments by now.
    tarvelo::StartUpOptions options;
    options.fileToOpen = tarvelo::ParseCommandLine(QCoreApplication::arguments()).file;
    const std::unique_ptr<tarvelo::TarveloSession> session = tarvelo::StartUp(state, platform, options);
    if (!session) return 1;
    // exit, not quit: Qt's quit asks every window to close once more and gives up when one refuses,
    // such as a dialog in the middle of an exchange at the end of the session.
    QObject::connect(session.get(), &tarvelo::TarveloSession::ended, &app, [] { QCoreApplication::exit(0); });
    return app.exec();
}
