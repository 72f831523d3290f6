/*
 * Recognises the help and version options and turns them into text and an exit code. One option
 * list feeds both the parser and the help text, so an option added there is accepted and described
 * alike. HandleInformationOptions drives the rest: it parses, writes at most one of the two texts
 * and otherwise lets the start go on.
 */
#include "app/CommandLine.h"

#include "app/Version.h"
#include "i18n/StringTable.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <algorithm>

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

QList<QCommandLineOption> Options()
{
    return {HelpOption(), VersionOption()};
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

CommandLineOptions ParseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    // Long-option mode keeps Qt's single-dash words such as -reverse from reading as -r -e -v ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(Options());
    // Unknown options are not an error here: they may belong to the application object.
    parser.parse(arguments);
    return {parser.isSet(HelpOption()), parser.isSet(VersionOption())};
}

QString CommandLineHelp()
{
    const QList<QCommandLineOption> options = Options();
    // The first pass finds the widest syntax so that the second can pad to it: "-v, --version" has
    // 13 characters, so "-h, --help" with 10 gets three more spaces.
    qsizetype width = 0;
    for (const auto& option : options) width = std::max(width, OptionSyntax(option).size());

    QString text = QStringLiteral("Usage: %1 [options]\n%2\n\nOptions:\n").arg(kProgramName, EnglishText(101));
    for (const auto& option : options)
        text += QStringLiteral("  %1  %2\n").arg(OptionSyntax(option).leftJustified(width), option.description());
    return text;
}

QString VersionReport()
{
    // The legal notice goes in last, so a percent sign and digit inside it cannot be taken for a
    // placeholder.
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
    // Help wins when both options are given.
    if (options.help) {
        out << CommandLineHelp();
    } else if (options.version) {
        out << VersionReport();
    } else {
        return std::nullopt;
    }
    // The caller may end the process right away, while text could still sit in the stream's
    // buffer.
    out.flush();
    return 0;
}

}  // namespace tarvelo
