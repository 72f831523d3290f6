#pragma once

#include "session/CommandLine.h"
#include "session/FileBatch.h"

#include <QStringList>
#include <QTextStream>

namespace tarvelo {

struct ApplicationState;
class Clock;
class LocaleSource;

// Exit codes of tarvelo --report.
inline constexpr int kReportDone = 0;
inline constexpr int kReportFailed = 1;  // a data file gave no report, or its report was not written
inline constexpr int kReportUsage = kCommandLineWrong;

// For the first lines of main(): true when the command line asks for --report, which needs no
// display (without one, Qt is set to draw offscreen).
bool PrepareReport(int argc, const char* const* argv);

// For main(), when PrepareReport said yes: the reports as a process, from the application object to
// the exit code; on a terminal, a batch shows its progress.
int RunReportProcess(int argc, char** argv, const QStringList& arguments);

// The exposure reports of tarvelo --report, one data file after another in one process, against the
// settings and the language of the application folder, read once as start-up reads them. Everything
// the user would have seen in a message box, and every mistake on the command line, goes to err.
// Needs a QApplication. Returns the exit code: kReportFailed when any file gave no report.
int RunReports(const CommandLineOptions& options, QTextStream& err, LocaleSource& locale, bool progress = false);

// The report of one data file of the batch: opened as the main window's Open opens it, drawn on a
// chart of its own, written to the job's output. What went wrong, one line each naming the data file
// or the report, as a message box would have said it; nothing when the report was written.
QStringList ReportDataFile(const ApplicationState& settings, Clock& clock, LocaleSource& locale,
                           const ReportRequest& request, const FileJob& job);

}  // namespace tarvelo
