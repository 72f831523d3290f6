#include "session/CommandLine.h"

#include "common/Version.h"
#include "i18n/StringTable.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <string_view>

namespace tarvelo {

namespace {

const QString kProgramName = QStringLiteral("tarvelo");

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
    static const QCommandLineOption option(QStringLiteral("size"),
                                           QStringLiteral("With --render: width and height in pixels (default %1x%2).")
                                               .arg(kDefaultRenderSize.width())
                                               .arg(kDefaultRenderSize.height()),
                                           QStringLiteral("WxH"));
    return option;
}

QList<QCommandLineOption> Options()
{
    return {HelpOption(), VersionOption(), RenderOption(), OutOption(), SizeOption()};
}

struct ImageType {
    QLatin1String extension;
    ImageFormat format;
};
const ImageType kImageTypes[] = {
    {QLatin1String("png"), ImageFormat::Png},   {QLatin1String("jpg"), ImageFormat::Jpeg},
    {QLatin1String("jpeg"), ImageFormat::Jpeg}, {QLatin1String("svg"), ImageFormat::Svg},
    {QLatin1String("pdf"), ImageFormat::Pdf},
};

// "1200x700"; nothing when the text is not two whole numbers of pixels within the limits.
std::optional<QSize> ImageSizeOf(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^([0-9]{1,5})[xX]([0-9]{1,5})$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch()) return std::nullopt;
    const QSize size(match.captured(1).toInt(), match.captured(2).toInt());
    const auto fits = [](int side) { return side >= 1 && side <= kLargestRenderSide; };
    if (!fits(size.width()) || !fits(size.height())) return std::nullopt;
    return size;
}

// The checked request of --render, or what is wrong with its options.
void ReadRenderOptions(const QCommandLineParser& parser, CommandLineOptions& options)
{
    if (!parser.isSet(RenderOption())) return;
    const QString input = parser.value(RenderOption());
    const QString output = parser.value(OutOption());
    if (input.isEmpty()) {
        options.renderError = QStringLiteral("--render needs the data file to draw.");
        return;
    }
    if (output.isEmpty()) {
        options.renderError =
            QStringLiteral("--render needs --out with the image to write (.png, .jpg, .svg or .pdf).");
        return;
    }
    const auto format = ImageFormatOf(output);
    if (!format) {
        options.renderError =
            QStringLiteral("--out %1: the image type follows the extension, which must be .png, .jpg, .svg or .pdf.")
                .arg(output);
        return;
    }
    QSize size = kDefaultRenderSize;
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
        size = *parsed;
    }
    options.render = RenderRequest{input, output, *format, size};
}

// "-h, --help" or "--out <file>": how the help names an option.
QString OptionSyntax(const QCommandLineOption& option)
{
    QStringList names;
    for (const QString& name : option.names())
        names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    QString syntax = names.join(QStringLiteral(", "));
    if (!option.valueName().isEmpty()) syntax += QStringLiteral(" <%1>").arg(option.valueName());
    return syntax;
}

}  // namespace

std::optional<ImageFormat> ImageFormatOf(const QString& path)
{
    const QString extension = QFileInfo(path).suffix();
    for (const ImageType& type : kImageTypes)
        if (extension.compare(type.extension, Qt::CaseInsensitive) == 0) return type.format;
    return std::nullopt;
}

bool NamesRender(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "--") return false;
        if (!argument.starts_with('-')) continue;
        // One dash or two, as the parser reads long options; a value either after "=" or next.
        const std::string_view name = argument.substr(argument.starts_with("--") ? 2 : 1);
        if (name == "render" || name.starts_with("render=")) return true;
        if (name == "out" || name == "size") ++i;  // their value, even one that reads "--render"
    }
    return false;
}

CommandLineOptions ParseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    // Long-option mode keeps Qt's single-dash words such as -reverse from reading as -r -e -v ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(Options());
    // Unknown options are not an error here: they may belong to the application object. A value
    // option without its value reads as an empty value, which the checks below refuse.
    parser.parse(arguments);
    CommandLineOptions options;
    options.help = parser.isSet(HelpOption());
    options.version = parser.isSet(VersionOption());
    ReadRenderOptions(parser, options);
    if (!options.renderAsked() && !parser.positionalArguments().isEmpty())
        options.file = parser.positionalArguments().constFirst();
    return options;
}

QString CommandLineHelp()
{
    const QList<QCommandLineOption> options = Options();
    qsizetype width = 0;
    for (const auto& option : options) width = std::max(width, OptionSyntax(option).size());

    QString text = QStringLiteral(
                       "Usage: %1 [options] [file.csv]\n       %1 --render file.csv --out file.png [--size WxH]\n%2\n\n"
                       "Options:\n")
                       .arg(kProgramName, EnglishText(kStrAppTitle));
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
    if (options.help) {
        out << CommandLineHelp();
    } else if (options.version) {
        out << VersionReport();
    } else {
        return std::nullopt;
    }
    out.flush();
    return 0;
}

}  // namespace tarvelo
