#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <optional>

namespace tarvelo {

// What the command line asks for. Options that are not ours (Qt's own -platform, -style, ...) are
// left for the application object.
struct CommandLineOptions {
    bool help = false;
    bool version = false;
};

// Reads the arguments as the process received them, program name first.
CommandLineOptions ParseCommandLine(const QStringList& arguments);

// "Usage: tarvelo [options]" and one line per option.
QString CommandLineHelp();

// "tarvelo 2.0.2" and the legal notice.
QString VersionReport();

// For main(), before any window exists: prints the help or the version when asked for and returns
// the exit code; nullopt when the application is to start.
std::optional<int> HandleInformationOptions(const QStringList& arguments, QTextStream& out);

}  // namespace tarvelo
