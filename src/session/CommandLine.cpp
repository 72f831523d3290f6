/*
 * Turns the program's arguments into checked requests: a chart render, a report run, or a plain
 * start with an optional file. ParseCommandLine lets the render checks run first and the report
 * checks after them, since the latter may withdraw a render request. A mistake in a request's
 * options becomes an error text in the result instead of a request; unknown options are looked for
 * separately. The option definitions feed both the parser and the help text, while a scan of the
 * raw arguments answers early whether a render or a report is named.
 */
#include "session/CommandLine.h"

#include "common/Version.h"
#include "i18n/StringTable.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace tarvelo {

namespace {

const QString kProgramName = QStringLiteral("tarvelo");

// Built on the first call and shared from then on. The parser's set-up, its lookups and the help
// all use this one object, so an option's name is spelled in one place.
const QCommandLineOption& HelpOption()
{
    static const QCommandLineOption option({QStringLiteral("h"), QStringLiteral("help")},
                                           QStringLiteral("Show this help and exit."));
    return option;
}

const QCommandLineOption& VersionOption()
{
    static const QCommandLineOption option({QStringLiteral("v"), QStringLiteral("version")},
                                           QStringLiteral("Show the version and exit."));
    return option;
}

const QCommandLineOption& RenderOption()
{
    static const QCommandLineOption option(
        QStringLiteral("render"),
        QStringLiteral("Draw the chart of a data file into an image, without a window, and exit."),
        QStringLiteral("file.csv"));
    return option;
}

const QCommandLineOption& OutOption()
{
    static const QCommandLineOption option(
        QStringLiteral("out"), QStringLiteral("With --render: the image to write; .png, .jpg, .svg or .pdf."),
        QStringLiteral("file"));
    return option;
}

const QCommandLineOption& SizeOption()
{
    // The default in the help text comes from the constant that ReadRenderOptions falls back to,
    // so the two cannot drift apart.
    static const QCommandLineOption option(QStringLiteral("size"),
                                           QStringLiteral("With --render: width and height in pixels (default %1x%2).")
                                               .arg(kDefaultRenderSize.width())
                                               .arg(kDefaultRenderSize.height()),
                                           QStringLiteral("WxH"));
    return option;
}

const QCommandLineOption& OutDirOption()
{
    static const QCommandLineOption option(
        QStringLiteral("out-dir"),
        QStringLiteral("With --render or --report: write the image or the report of every data file given into this "
                       "folder, each named after its file."),
        QStringLiteral("folder"));
    return option;
}

const QCommandLineOption& FormatOption()
{
    // Both kinds of run read this option, each against its own list of types: "svg" suits an image
    // and "html" a report, so the check waits until the run is known.
    static const QCommandLineOption option(
        QStringLiteral("format"),
        QStringLiteral("With --out-dir: the image type, png (default), jpg, svg or pdf; with --report, pdf (default), "
                       "html or json."),
        QStringLiteral("type"));
    return option;
}

const QCommandLineOption& ReportOption()
{
    static const QCommandLineOption option(
        QStringLiteral("report"),
        QStringLiteral("Write the exposure report of each data file given into --out-dir, without a window, and exit."),
        QStringLiteral("file.csv"));
    return option;
}

const QCommandLineOption& NoteOption()
{
    static const QCommandLineOption option(QStringLiteral("note"),
                                           QStringLiteral("With --report: a note to print on every report."),
                                           QStringLiteral("text"));
    return option;
}

// The options of Qt's application object, which it takes out of the arguments itself: known here so
// that none reads as a mistake and no value of one as a data file.
constexpr std::string_view kQtOptionsWithValue[] = {"style",
                                                    "stylesheet",
                                                    "platform",
                                                    "platformpluginpath",
                                                    "platformtheme",
                                                    "plugin",
                                                    "qwindowgeometry",
                                                    "qwindowicon",
                                                    "qwindowtitle",
                                                    "geometry",
                                                    "title",
                                                    "icon",
                                                    "session",
                                                    "display",
                                                    "name",
                                                    "dialogs",
                                                    "fontengine",
                                                    "qmljsdebugger"};
// These take no value. Listed with the others, "-reverse a.csv" would swallow the data file as a
// value.
constexpr std::string_view kQtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};

QList<QCommandLineOption> QtOptions()
{
    QList<QCommandLineOption> options;
    const auto add = [&](std::string_view name, bool withValue) {
        QCommandLineOption option(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
        // The value name is what makes the parser expect a value. Without it, "fusion" in "-style
        // fusion" would count as a data file.
        if (withValue) option.setValueName(QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        options << option;
    };
    for (const std::string_view name : kQtOptionsWithValue) add(name, true);
    for (const std::string_view name : kQtFlags) add(name, false);
    return options;
}

const QCommandLineOption& MeasureOption()
{
    static const QCommandLineOption option(
        QStringLiteral("measure"),
        QStringLiteral("Start measuring when the program starts, and run as an unattended station."));
    return option;
}

const QCommandLineOption& AppDirOption()
{
    static const QCommandLineOption option(
        QStringLiteral("app-dir"),
        QStringLiteral("The application folder (settings, logs), as TARVELO_APP_DIR; one copy per folder and port."),
        QStringLiteral("folder"));
    return option;
}

// Ours, in the order the help lists them.
QList<QCommandLineOption> Options()
{
    // An option added here that takes a value must also go into the list in NamesOption, which
    // does not read these definitions.
    return {HelpOption(), VersionOption(), RenderOption(), OutOption(),     OutDirOption(), FormatOption(),
            SizeOption(), ReportOption(),  NoteOption(),   MeasureOption(), AppDirOption()};
}

QList<QCommandLineOption> AllOptions()
{
    return Options() + QtOptions();
}

struct ImageType {
    QLatin1String extension;
    ImageFormat format;
};
// The order matters for ExtensionOf, which takes the first entry of a format: "jpg" stands before
// "jpeg", so Jpeg gives "jpg". Lookups by name accept both.
const ImageType kImageTypes[] = {
    {QLatin1String("png"), ImageFormat::Png},   {QLatin1String("jpg"), ImageFormat::Jpeg},
    {QLatin1String("jpeg"), ImageFormat::Jpeg}, {QLatin1String("svg"), ImageFormat::Svg},
    {QLatin1String("pdf"), ImageFormat::Pdf},
};

// "1200x700"; nothing when the text is not two whole numbers of pixels within the limits.
std::optional<QSize> ImageSizeOf(const QString& text)
{
    // Five digits at most keep toInt() far from overflow. The form still lets "0x700" or "99999x1"
    // through; the range check after it refuses a side of 0 or one above the limit.
    static const QRegularExpression form(QStringLiteral("^([0-9]{1,5})[xX]([0-9]{1,5})$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch()) return std::nullopt;
    const QSize size(match.captured(1).toInt(), match.captured(2).toInt());
    const auto fits = [](int side) { return side >= 1 && side <= kLargestRenderSide; };
    if (!fits(size.width()) || !fits(size.height())) return std::nullopt;
    return size;
}

// The image type of --format, the type of --out-dir's images.
std::optional<ImageFormat> ImageFormatNamed(const QString& name)
{
    // The name is compared whole and without a dot: "PNG" is found, ".png" is not.
    for (const ImageType& type : kImageTypes)
        if (name.compare(type.extension, Qt::CaseInsensitive) == 0) return type.format;
    return std::nullopt;
}

// The image of --out, or the folder and the type of --out-dir: what is wrong with them, or nothing.
QString ReadImageOptions(const QCommandLineParser& parser, RenderRequest& request)
{
    // The caller must have filled moreInputs already, as the check of --out counts it. An empty
    // text means that the output fields and the format are set.
    const bool outDir = parser.isSet(OutDirOption());
    if (outDir && parser.isSet(OutOption()))
        return QStringLiteral(
            "--out and --out-dir: --out names the image of one data file, --out-dir the folder of "
            "the images of several; give one of them.");
    if (!outDir) {
        request.output = parser.value(OutOption());
        if (request.output.isEmpty())
            return QStringLiteral(
                "--render needs --out with the image to write (.png, .jpg, .svg or .pdf), or --out-dir with a folder.");
        // The value of --render is counted beside the further files: "--render a.csv b.csv c.csv
        // --out x.png" leaves two in moreInputs, and the message says 3.
        if (!request.moreInputs.isEmpty())
            return QStringLiteral("--out %1: one image for %2 data files; --out-dir draws each into a folder.")
                .arg(request.output)
                .arg(request.moreInputs.size() + 1);
        if (parser.isSet(FormatOption()))
            return QStringLiteral("--format goes with --out-dir; with --out the extension gives the image type.");
        // The extension decides the type here, which is why --format was refused just above: the
        // two could contradict each other.
        const auto format = ImageFormatOf(request.output);
        if (!format)
            return QStringLiteral(
                       "--out %1: the image type follows the extension, which must be .png, .jpg, .svg or .pdf.")
                .arg(request.output);
        request.format = *format;
        return {};
    }
    request.outDir = parser.value(OutDirOption());
    if (request.outDir.isEmpty()) return QStringLiteral("--out-dir needs the folder to write the images into.");
    // The default goes through the same lookup as a type the user gave, so only one path sets the
    // format.
    const QString type = parser.isSet(FormatOption()) ? parser.value(FormatOption()) : QStringLiteral("png");
    const auto format = ImageFormatNamed(type);
    if (!format) return QStringLiteral("--format %1: the image type is png, jpg, svg or pdf.").arg(type);
    request.format = *format;
    return {};
}

// The checked request of --render, or what is wrong with its options. The data files are the value
// of --render and every argument that is not an option.
void ReadRenderOptions(const QCommandLineParser& parser, CommandLineOptions& options)
{
    // Without --render both the request and its error stay unset, so positional files remain free
    // for a report or a plain start.
    if (!parser.isSet(RenderOption())) return;
    RenderRequest request;
    request.input = parser.value(RenderOption());
    request.moreInputs = parser.positionalArguments();
    if (request.input.isEmpty()) {
        options.renderError = QStringLiteral("--render needs the data file to draw.");
        return;
    }
    // The checks stop at the first mistake, so a wrong output is reported before a wrong size.
    if (const QString error = ReadImageOptions(parser, request); !error.isEmpty()) {
        options.renderError = error;
        return;
    }
    request.size = kDefaultRenderSize;
    if (parser.isSet(SizeOption())) {
        const QString text = parser.value(SizeOption());
        const auto parsed = ImageSizeOf(text);
        if (!parsed) {
            options.renderError =
                QStringLiteral("--size %1: expected WIDTHxHEIGHT in pixels, each from 1 to %2, such as %3x%4.")
                    .arg(text)
                    .arg(kLargestRenderSide)
                    .arg(kDefaultRenderSize.width())
                    .arg(kDefaultRenderSize.height());
            return;
        }
        request.size = *parsed;
    }
    // Stored only here, after the last check: a request that is present has passed them all, and
    // each early return above leaves only the error text.
    options.render = request;
}

// The checked request of --report, or what is wrong with its options. The data files are the value
// of --report and every argument that is not an option.
void ReadReportOptions(const QCommandLineParser& parser, CommandLineOptions& options)
{
    if (!parser.isSet(ReportOption())) return;
    // Returns nothing, so that "return refuse(...)" in this void function records the error and
    // leaves in one statement.
    const auto refuse = [&](const QString& error) { options.reportError = error; };
    if (parser.isSet(RenderOption())) {
        // Whichever of the two runs refuses the pair.
        options.render.reset();
        // ReadRenderOptions has already run and may have left a complete request or an error of
        // its own. The request is dropped above and the error replaced here, so both runs give the
        // same reason.
        options.renderError =
            QStringLiteral("--render and --report: one draws charts, the other writes reports; give one.");
        return refuse(options.renderError);
    }
    ReportRequest request;
    // The option's own value comes first, wherever it stood: "b.csv --report a.csv" gives a.csv,
    // then b.csv.
    request.inputs = QStringList{parser.value(ReportOption())} + parser.positionalArguments();
    if (request.inputs.constFirst().isEmpty()) return refuse(QStringLiteral("--report needs the data file to report."));
    // Options that only a render understands are refused rather than ignored. The first name of
    // the option fills the message, as in "--out goes with --render".
    for (const QCommandLineOption& imageOnly : {OutOption(), SizeOption()})
        if (parser.isSet(imageOnly))
            return refuse(QStringLiteral("--%1 goes with --render; --report writes into --out-dir.")
                              .arg(imageOnly.names().constFirst()));
    request.outDir = parser.value(OutDirOption());
    if (request.outDir.isEmpty())
        return refuse(QStringLiteral("--report needs --out-dir with the folder to write into."));
    // Without --format the request keeps the format that ReportRequest starts with.
    if (parser.isSet(FormatOption())) {
        const QString name = parser.value(FormatOption());
        const auto format = ReportFormatNamed(name);
        if (!format) return refuse(QStringLiteral("--format %1: a report is pdf, html or json.").arg(name));
        request.format = *format;
    }
    // Without --note this is an empty text, which is not an error.
    request.note = parser.value(NoteOption());
    options.report = request;
}

// The parser over the arguments with every option of ours and of Qt's known.
void Parse(QCommandLineParser& parser, const QStringList& arguments)
{
    // Long-option mode keeps Qt's single-dash words such as -reverse from reading as -r -e -v ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Parsing below uses parse() and not process(), which would print a message and end the
    // program itself on a mistake. The callers decide what a mistake means.
    parser.addOptions(AllOptions());
    // A value option without its value reads as an empty value, which the checks refuse; an unknown
    // option is left for RefuseUnknownOptions.
    parser.parse(arguments);
}

// "-h, --help" or "--out <file>": how the help names an option.
QString OptionSyntax(const QCommandLineOption& option)
{
    QStringList names;
    for (const QString& name : option.names())
        names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    QString syntax = names.join(QStringLiteral(", "));
    // A value name is present exactly when the option takes a value, so flags such as --measure
    // get no angle brackets.
    if (!option.valueName().isEmpty()) syntax += QStringLiteral(" <%1>").arg(option.valueName());
    return syntax;
}

// The three forms of the command, one line each.
QString UsageLines()
{
    // One arg() call replaces every %1, so the single program name fills all the lines.
    return QStringLiteral(
               "Usage: %1 [options] [file.csv]\n"
               "       %1 --render file.csv --out file.png [--size WxH]\n"
               "       %1 --render file.csv... --out-dir folder [--format png|jpg|svg|pdf] [--size WxH]\n"
               "       %1 --report file.csv... --out-dir folder [--format pdf|html|json] [--note text]\n")
        .arg(kProgramName);
}

// Whether the option (one that takes a value) is on the command line, as the parser finds it.
bool NamesOption(int argc, const char* const* argv, std::string_view wanted)
{
    // Works on the raw arguments, so it needs neither a parser nor an application object. Index 0
    // is the program's own name.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        // After a bare "--" the parser takes everything as data files, even a word that looks like
        // an option.
        if (argument == "--") return false;
        if (!argument.starts_with('-')) continue;
        // One dash or two, as the parser reads long options; a value either after "=" or next.
        const std::string_view name = argument.substr(argument.starts_with("--") ? 2 : 1);
        // The character after the name must be "=": "--render=a.csv" names render, while a longer
        // word such as "--renderer" does not.
        if (name == wanted || (name.starts_with(wanted) && name.substr(wanted.size()).starts_with('='))) return true;
        // Their value, even one that reads "--render".
        const auto takesValue = [&](std::string_view option) { return name == option; };
        // Skipping the next argument keeps "--note --render" from counting as a render. In the
        // form "--note=text" the name still holds the "=" part, equals no entry, and nothing is
        // skipped, since the value is already inside.
        if (std::ranges::any_of(std::initializer_list<std::string_view>{"render", "report", "out", "out-dir", "format",
                                                                        "size", "note", "app-dir"},
                                takesValue) ||
            std::ranges::any_of(kQtOptionsWithValue, takesValue))
            ++i;
    }
    return false;
}

}  // namespace

QString ExtensionOf(ImageFormat format)
{
    for (const ImageType& type : kImageTypes)
        if (type.format == format) return type.extension;
    return {};
}

// Only the part after the last dot counts, in either case: "a.b.SVG" is Svg. A path without an
// extension matches no entry and gives nothing.
std::optional<ImageFormat> ImageFormatOf(const QString& path)
{
    const QString extension = QFileInfo(path).suffix();
    for (const ImageType& type : kImageTypes)
        if (extension.compare(type.extension, Qt::CaseInsensitive) == 0) return type.format;
    return std::nullopt;
}

bool NamesRender(int argc, const char* const* argv)
{
    return NamesOption(argc, argv, "render");
}

bool NamesReport(int argc, const char* const* argv)
{
    return NamesOption(argc, argv, "report");
}

CommandLineOptions ParseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    Parse(parser, arguments);
    CommandLineOptions options;
    options.help = parser.isSet(HelpOption());
    options.version = parser.isSet(VersionOption());
    options.measure = parser.isSet(MeasureOption());
    options.appDir = parser.value(AppDirOption());
    ReadRenderOptions(parser, options);
    // Must come after ReadRenderOptions: when both options are given, it takes back the request
    // made there, and in the other order that request would survive.
    ReadReportOptions(parser, options);
    // Positional files belong to a render or report when one is asked for. Otherwise the first is
    // the file to open; the test for an empty list has to precede constFirst().
    if (!options.renderAsked() && !options.reportAsked() && !parser.positionalArguments().isEmpty())
        options.file = parser.positionalArguments().constFirst();
    return options;
}

QString CommandLineHelp()
{
    // Qt's own options stay out because this list holds only ours. The hidden flag they carry
    // matters to the parser's built-in help, which is not used here.
    const QList<QCommandLineOption> options = Options();
    qsizetype width = 0;
    // A first pass finds the widest syntax, so that the second can pad each one and line up the
    // descriptions.
    for (const auto& option : options) width = std::max(width, OptionSyntax(option).size());

    QString text = UsageLines() + QStringLiteral("%1\n\nOptions:\n").arg(EnglishText(kStrAppTitle));
    for (const auto& option : options)
        text += QStringLiteral("  %1  %2\n").arg(OptionSyntax(option).leftJustified(width), option.description());
    return text;
}

QString VersionReport()
{
    const VersionNumbers v = ApplicationVersion();
    return QStringLiteral("%1 %2.%3.%4\n%5\n")
        .arg(kProgramName)
        .arg(v.major)
        .arg(v.minor)
        .arg(v.revision)
        .arg(LegalNotice());
}

std::optional<int> HandleInformationOptions(const QStringList& arguments, QTextStream& out)
{
    const CommandLineOptions options = ParseCommandLine(arguments);
    // Help wins when both options are given. Nullopt means neither was, and the program goes on; 0
    // means the answer has been written.
    if (options.help) {
        out << CommandLineHelp();
    } else if (options.version) {
        out << VersionReport();
    } else {
        return std::nullopt;
    }
    // The stream buffers its text, so it is pushed out before the caller acts on the result.
    out.flush();
    return 0;
}

std::optional<int> RefuseUnknownOptions(const QStringList& arguments, QTextStream& err)
{
    QCommandLineParser parser;
    Parse(parser, arguments);
    const QStringList unknown = parser.unknownOptionNames();
    if (unknown.isEmpty()) return std::nullopt;
    // All unknown names are listed before the usage, so several typing mistakes show up in one
    // run. The parser hands names over without dashes, and they are put back by length: "-foo" is
    // reported as '--foo', "-x" as '-x'.
    for (const QString& name : unknown)
        err << kProgramName << ": unknown option '" << (name.size() == 1 ? "-" : "--") << name << "'" << Qt::endl;
    err << UsageLines() << "Try '" << kProgramName << " --help'." << Qt::endl;
    return kCommandLineWrong;
}

}  // namespace tarvelo
