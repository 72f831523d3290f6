#pragma once

#include "session/CommandLine.h"
#include "chart/FontConfigWarmUp.h"

#include <QStringList>
#include <QTextStream>

namespace tarvelo {

class Chart;
class LocaleSource;

// Exit codes of tarvelo --render.
inline constexpr int kRenderDone = 0;
inline constexpr int kRenderFailed = 1;  // a data file could not be drawn or its image not written
inline constexpr int kRenderUsage = kCommandLineWrong;

// For the first line of main(), before any thread starts: true when the command line asks for
// --render. A render needs no display; when there is none (neither DISPLAY nor WAYLAND_DISPLAY on
// Linux) and no Qt platform has been chosen, Qt is set to draw offscreen. The C library's heaps are
// set to grow in large steps, since all the render's threads allocate at once.
bool PrepareRender(int argc, const char* const* argv);

// For a command that needs no display: when there is none (neither DISPLAY nor WAYLAND_DISPLAY on
// Linux) and no Qt platform has been chosen, Qt is set to draw offscreen.
void DrawOffscreenWithoutADisplay();

// For main(), when PrepareRender said yes: the whole render as a process, from the application object
// to the exit, which comes as soon as the last image is written and closed; on a terminal, a render
// of several files shows its progress. The fonts are read by the
// warm-up given, begun as the process started, since the render's first text waits for them.
[[noreturn]] void RunRenderProcess(int argc, char** argv, const QStringList& arguments, FontConfigWarmUp& fonts);

// Draws the chart of a data file as the main window shows it after Open, without a window: reads
// the settings and the language choice from the application folder as start-up does, opens the file
// and writes the chart to the image of the request; with --out-dir, each data file in turn in the
// one process, a file that fails named and the others drawn. Needs a QApplication; uses the given
// regional settings in place of the system's. Everything the user would have seen in a message box,
// and every mistake on the command line, goes to err. Returns the exit code: kRenderFailed when any
// file failed.
int RunRender(const CommandLineOptions& options, QTextStream& err, LocaleSource& locale);

// Writes the chart as it stands into an image file of the given type and size, as --render does;
// the main window's export uses it too. False when nothing could be written; an earlier file of
// that name is then left as it was.
bool WriteChartImage(Chart& chart, const QString& path, ImageFormat format, const QSize& size);

}  // namespace tarvelo
