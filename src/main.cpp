#include "app/DesktopProgram.h"
#include "session/CommandLine.h"
#include "app/RenderDataFile.h"
#include "app/ReportBatch.h"

#include <QStringList>
#include <QTextStream>

#include <optional>

// The tarvelo program: --help, --version, --render and --report answered without a window, an option it does
// not know refused, anything else the program with its windows.
int main(int argc, char** argv)
{
    // A render starts reading its fonts before anything else, once its environment is settled.
    const bool render = tarvelo::PrepareRender(argc, argv);
    std::optional<tarvelo::FontConfigWarmUp> renderFonts;
    if (render) renderFonts.emplace();
    // --help and --version answer before the application object exists, so they work without a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    QTextStream err(stderr);
    if (const auto exitCode = tarvelo::RefuseUnknownOptions(arguments, err)) return *exitCode;
    QTextStream out(stdout);
    if (const auto exitCode = tarvelo::HandleInformationOptions(arguments, out)) return *exitCode;
    // A batch render needs no display and no window; it also runs while the program is open.
    if (render) tarvelo::RunRenderProcess(argc, argv, arguments, *renderFonts);
    if (tarvelo::PrepareReport(argc, argv)) return tarvelo::RunReportProcess(argc, argv, arguments);
    return tarvelo::RunDesktop(argc, argv);
}
