#pragma once

#include "measure/ReportFormat.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <optional>

namespace tarvelo {

// The image types --render writes; the type follows the extension of the output file, or --format.
enum class ImageFormat { Png, Jpeg, Svg, Pdf };

// A checked --render: draw the chart of the data file input into output, size pixels large; with
// --out-dir, the chart of input and of each of moreInputs into outDir, each image named after its
// data file.
struct RenderRequest {
    QString input;
    QString output;  // empty with --out-dir
    ImageFormat format = ImageFormat::Png;
    QSize size;
    QStringList moreInputs{};
    QString outDir{};
};

// A checked --report: the exposure report of each data file into outDir, each named after its data
// file, with the note on every one.
struct ReportRequest {
    QStringList inputs;
    QString outDir;
    ReportFormat format = ReportFormat::Pdf;
    QString note;
};

// What the command line asks for. Options that are not ours (Qt's own -platform, -style, ...) are
// left for the application object.
struct CommandLineOptions {
    bool help = false;
    bool version = false;
    // Set when --render is given and its options are sound; renderError says what is wrong with
    // them otherwise (one English line).
    std::optional<RenderRequest> render;
    QString renderError;
    // The same for --report.
    std::optional<ReportRequest> report;
    QString reportError;
    // The data file to open in the main window ("tarvelo FILE.csv", as a file manager starts it).
    QString file;
    // --measure: a measurement starts with the program, as at an unattended station.
    bool measure = false;
    // --app-dir DIR: the application folder, as TARVELO_APP_DIR gives it; a station of its own.
    QString appDir;

    bool renderAsked() const { return render.has_value() || !renderError.isEmpty(); }
    bool reportAsked() const { return report.has_value() || !reportError.isEmpty(); }
};

// The chart image of --render when no --size is given.
inline constexpr QSize kDefaultRenderSize{1200, 700};
// Neither side of a rendered image may exceed this; a larger one would only exhaust the memory.
inline constexpr int kLargestRenderSide = 10000;

// The image type of a file name's extension (.png, .jpg, .jpeg, .svg, .pdf, any case).
std::optional<ImageFormat> ImageFormatOf(const QString& path);
// The extension an image of that type is written with, without its dot: png, jpg, svg or pdf.
QString ExtensionOf(ImageFormat format);

// Reads the arguments as the process received them, program name first.
CommandLineOptions ParseCommandLine(const QStringList& arguments);

// "Usage: tarvelo [options]" and one line per option.
QString CommandLineHelp();

// "tarvelo 2.0.2" and the legal notice.
QString VersionReport();

// Whether the command line asks for --render, as ParseCommandLine finds it, for the first moment of
// main(), before any argument is read as text.
bool NamesRender(int argc, const char* const* argv);
// The same for --report.
bool NamesReport(int argc, const char* const* argv);

// For main(), before any window exists: prints the help or the version when asked for and returns
// the exit code; nullopt when the application is to start.
std::optional<int> HandleInformationOptions(const QStringList& arguments, QTextStream& out);

// The exit code of a command line that is wrong: an option that is neither ours nor one of Qt's.
inline constexpr int kCommandLineWrong = 2;

// For main(), before anything else: an option that is neither ours nor Qt's is named on err with the
// usage line, and the exit code kCommandLineWrong returned; nullopt when every option is known.
std::optional<int> RefuseUnknownOptions(const QStringList& arguments, QTextStream& err);

}  // namespace tarvelo
