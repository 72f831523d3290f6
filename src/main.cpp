#include "session/CommandLine.h"
#include "app/RenderDataFile.h"

#include <QStringList>
#include <QTextStream>

#include <optional>

#if defined(TARVELO_DESKTOP_PROGRAM)
#include "session/ProgramHandOver.h"
#else
#include "app/DesktopProgram.h"
#endif

// The tarvelo command: --help, --version and --render answered here, anything else handed to the
// program with the windows.
int main(int argc, char** argv)
{
    // A render starts reading its fonts before anything else, once its environment is settled.
    const bool render = tarvelo::PrepareRender(argc, argv);
    std::optional<tarvelo::FontConfigWarmUp> renderFonts;
    if (render) renderFonts.emplace();
    // --help and --version answer before the application object exists, so they work without a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    QTextStream out(stdout);
    if (const auto exitCode = tarvelo::HandleInformationOptions(arguments, out)) return *exitCode;
    // A batch render needs no display and no window; it also runs while the program is open.
    if (render) tarvelo::RunRenderProcess(argc, argv, arguments, *renderFonts);
#if defined(TARVELO_DESKTOP_PROGRAM)
    // The windows are a program of their own: a batch job starts this one for every chart, and it
    // then loads none of the serial port, network and window code.
    QTextStream err(stderr);
    return tarvelo::HandOverTo(
        {QStringLiteral(TARVELO_DESKTOP_PROGRAM), QStringLiteral(TARVELO_INSTALLED_DESKTOP_PROGRAM)}, argv, err);
#else
    return tarvelo::RunDesktop(argc, argv);
#endif
}
