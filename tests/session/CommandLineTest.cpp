/*
 * Checks how the program's arguments are understood, mostly with tables of cases that are turned
 * into a full argument list by putting the program name in front. Separate functions answer help
 * and version, refuse unknown options, and parse the rest into options for rendering, measuring or
 * opening a file. A further function works on the raw argv and must agree with the parser on
 * whether a render is asked. Errors and printed texts are compared by a characteristic part, so
 * their wording can change around it.
 */
#include "session/CommandLine.h"

#include "common/Version.h"

#include <gtest/gtest.h>

#include <QFile>

#include <optional>
#include <string>
#include <vector>

using namespace tarvelo;

namespace {

struct CommandLineCase {
    const char* name;
    QStringList arguments;  // after the program name
    // No value means that the program goes on starting; a value means that it ends with that code.
    std::optional<int> exitCode;
    QStringList printed;  // texts the output contains; empty: nothing is printed
};

// googletest finds this by the argument's type and shows the case's name in a failure, where it
// would otherwise dump the bytes of the struct.
void PrintTo(const CommandLineCase& c, std::ostream* os)
{
    *os << c.name;
}

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

// Version 1, 2, 3 would give "tarvelo 1.2.3". The line break is part of the text, so a longer
// revision such as 30 would not match.
const QString kVersionLine = QStringLiteral("tarvelo %1.%2.%3\n")
                                 .arg(ApplicationVersion().major)
                                 .arg(ApplicationVersion().minor)
                                 .arg(ApplicationVersion().revision);

}  // namespace

TEST_P(CommandLineTest, AnswersHelpAndVersionAndLeavesEverythingElseToTheApplication)
{
    const CommandLineCase& c = GetParam();
    QString output;
    QTextStream out(&output);
    EXPECT_EQ(HandleInformationOptions(QStringList{"/usr/bin/tarvelo"} + c.arguments, out), c.exitCode);
    // Without expected texts the output must be empty, because the loop below would then check
    // nothing.
    if (c.printed.isEmpty()) {
        EXPECT_TRUE(output.isEmpty()) << output.toStdString();
    }
    for (const QString& text : c.printed) EXPECT_TRUE(output.contains(text)) << output.toStdString();
}

// The last argument turns each case's name into the end of the test's name. googletest therefore
// needs the names to be unique and made of letters, digits or underscores only. An unknown option
// is not answered here either: it yields no exit code and prints nothing.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTest,
    ::testing::Values(CommandLineCase{"None", {}, std::nullopt, {}},
                      CommandLineCase{"Version", {"--version"}, 0, {kVersionLine, LegalNotice()}},
                      CommandLineCase{"ShortVersion", {"-v"}, 0, {kVersionLine}},
                      CommandLineCase{
                          "Help", {"--help"}, 0, {"Usage: tarvelo [options]", "-h, --help", "-v, --version"}},
                      CommandLineCase{"ShortHelp", {"-h"}, 0, {"Usage: tarvelo [options]"}},
                      CommandLineCase{"HelpWinsOverVersion", {"--version", "--help"}, 0, {"Usage: tarvelo"}},
                      // Qt's own options reach us too; a word such as -reverse must not read as -r -e -v ...
                      CommandLineCase{"QtReverse", {"-reverse"}, std::nullopt, {}},
                      CommandLineCase{"QtPlatform", {"-platform", "offscreen"}, std::nullopt, {}},
                      CommandLineCase{"UnknownOption", {"--no-such-option"}, std::nullopt, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, HelpDoesNotAlsoPrintTheVersion)
{
    QString output;
    QTextStream out(&output);
    // Here --help comes first, while the HelpWinsOverVersion case has it second, so help is
    // preferred in both orders. That case only looks for the usage text; this one shows that the
    // version line is left out.
    HandleInformationOptions({"tarvelo", "--help", "--version"}, out);
    EXPECT_FALSE(output.contains(kVersionLine));
}

namespace {

// A case has one of three outcomes: a request, an error, or neither when no render was asked. The
// last is what --out and --size without --render lead to.
struct RenderCase {
    const char* name;
    QStringList arguments;  // after the program name
    std::optional<RenderRequest> request;
    QString error;  // a part of the error; empty when there is none
};

void PrintTo(const RenderCase& c, std::ostream* os)
{
    *os << c.name;
}

class RenderOptionsTest : public ::testing::TestWithParam<RenderCase> {};

// The size used when --size is not given. The help text states the same numbers, and a test below
// looks for them there.
const QSize kDefaultSize(1200, 700);

}  // namespace

TEST_P(RenderOptionsTest, ChecksTheImageBeforeAnythingIsDrawn)
{
    const RenderCase& c = GetParam();
    const CommandLineOptions options = ParseCommandLine(QStringList{"tarvelo"} + c.arguments);
    // A refused render still counts as asked: "--size 1200x0" gives no request but an error, and
    // renderAsked() must be true for it.
    EXPECT_EQ(options.renderAsked(), c.request.has_value() || !c.error.isEmpty());
    // This has to end the test on a mismatch, since the lines below read through options.render.
    ASSERT_EQ(options.render.has_value(), c.request.has_value()) << options.renderError.toStdString();
    if (c.request) {
        EXPECT_EQ(options.render->input, c.request->input);
        EXPECT_EQ(options.render->output, c.request->output);
        EXPECT_EQ(options.render->format, c.request->format);
        EXPECT_EQ(options.render->size, c.request->size);
    }
    // An error where none is expected fails as well, so a valid request must come with an empty
    // error text.
    EXPECT_TRUE(c.error.isEmpty() ? options.renderError.isEmpty() : options.renderError.contains(c.error))
        << options.renderError.toStdString();
}

// The format follows the last extension of the file name in either case, so "b.v1.jpeg" is a JPEG,
// while "out.png/chart" has no extension and is refused. A size is two plain numbers joined by x
// or X, each from 1 to 10000: 10000x1 passes, 1200x10001 and 1200x0 do not, nor does a sign, a
// blank or a missing side.
INSTANTIATE_TEST_SUITE_P(
    Arguments, RenderOptionsTest,
    ::testing::Values(
        RenderCase{"Png",
                   {"--render", "a.csv", "--out", "a.png"},
                   RenderRequest{"a.csv", "a.png", ImageFormat::Png, kDefaultSize},
                   {}},
        RenderCase{"PdfInCapitals",
                   {"--render", "a.csv", "--out", "A.PDF"},
                   RenderRequest{"a.csv", "A.PDF", ImageFormat::Pdf, kDefaultSize},
                   {}},
        RenderCase{"JpegBothSpellings",
                   {"--out=b.v1.jpeg", "--render=a.csv", "--size", "640X480"},
                   RenderRequest{"a.csv", "b.v1.jpeg", ImageFormat::Jpeg, QSize(640, 480)},
                   {}},
        RenderCase{"LargestSize",
                   {"--render", "a.csv", "--out", "a.jpg", "--size", "10000x1"},
                   RenderRequest{"a.csv", "a.jpg", ImageFormat::Jpeg, QSize(10000, 1)},
                   {}},
        // Qt's own options may stand anywhere among ours.
        RenderCase{"AmongQtOptions",
                   {"-platform", "offscreen", "--render", "a.csv", "-reverse", "--out", "a.png"},
                   RenderRequest{"a.csv", "a.png", ImageFormat::Png, kDefaultSize},
                   {}},
        RenderCase{"NoRender", {"--out", "a.png", "--size", "1x1"}, std::nullopt, {}},
        RenderCase{"NoDataFile", {"--render"}, std::nullopt, "--render needs the data file"},
        RenderCase{"NoImage", {"--render", "a.csv"}, std::nullopt, "--render needs --out"},
        RenderCase{"OutWithoutValue", {"--render", "a.csv", "--out"}, std::nullopt, "--render needs --out"},
        RenderCase{"Svg",
                   {"--render", "a.csv", "--out", "a.svg"},
                   RenderRequest{"a.csv", "a.svg", ImageFormat::Svg, kDefaultSize},
                   {}},
        RenderCase{"UnknownExtension", {"--render", "a.csv", "--out", "a.bmp"}, std::nullopt, "--out a.bmp"},
        RenderCase{"ExtensionOfTheFolderOnly", {"--render", "a.csv", "--out", "out.png/chart"}, std::nullopt, "--out"},
        RenderCase{"SizeWithoutValue", {"--render", "a.csv", "--out", "a.png", "--size"}, std::nullopt, "--size"},
        RenderCase{
            "SizeZero", {"--render", "a.csv", "--out", "a.png", "--size", "1200x0"}, std::nullopt, "--size 1200x0"},
        RenderCase{
            "SizeTooLarge", {"--render", "a.csv", "--out", "a.png", "--size", "1200x10001"}, std::nullopt, "--size"},
        RenderCase{
            "SizeSigned", {"--render", "a.csv", "--out", "a.png", "--size", "+1200x700"}, std::nullopt, "--size"},
        RenderCase{
            "SizeWithBlanks", {"--render", "a.csv", "--out", "a.png", "--size", "1200 x 700"}, std::nullopt, "--size"},
        RenderCase{"SizeOneSide", {"--render", "a.csv", "--out", "a.png", "--size", "1200x"}, std::nullopt, "--size"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, RenderIsLeftToTheApplicationAndListedInTheHelp)
{
    QString output;
    QTextStream out(&output);
    // A render needs the rest of the program, so this early step must neither print nor give an
    // exit code for it.
    EXPECT_EQ(HandleInformationOptions({"tarvelo", "--render", "a.csv", "--out", "a.png"}, out), std::nullopt);
    EXPECT_TRUE(output.isEmpty());
    // The loop ties the help to the parser: each option, its placeholder and the default size have
    // to be listed.
    for (const char* text : {"--render <file.csv>", "--out <file>", "--size <WxH>", "1200x700"})
        EXPECT_TRUE(CommandLineHelp().contains(text)) << text;
}

// The check made before anything else is read must find a render exactly where the parser does:
// one missed would read its fonts late, and one too many would leave the windows' program offscreen.
TEST(CommandLine, NamesRenderWhereTheParserFindsOne)
{
    // The cases fix three rules. One dash works like two, and a value may follow "=" or be the
    // next word. An option that takes a value swallows the next word even if that looks like an
    // option, so in "--out --render" the second word is a file name. After "--" nothing is an
    // option any more.
    const struct {
        std::vector<const char*> arguments;  // after the program name
        bool named;
    } cases[] = {
        {{"--render", "a.csv", "--out", "a.png"}, true},
        {{"--render=a.csv", "--out=a.png"}, true},
        {{"-render", "a.csv"}, true},
        {{"-render=a.csv"}, true},
        {{"--out", "a.png", "--render"}, true},  // its file missing: still a render asked
        {{"--render", "--render"}, true},
        {{"a.csv"}, false},
        {{"--renders", "a.csv"}, false},
        {{"--", "--render", "a.csv"}, false},
        {{"", "-", "--"}, false},
        {{"--out", "--render"}, false},  // the value of --out
        {{"-size", "--render", "a.csv"}, false},
        {{"--out=--render", "a.csv"}, false},
    };
    for (const auto& c : cases) {
        // The program name takes the first place, as in main, so that both functions see the
        // arguments at their usual positions.
        std::vector<const char*> argv{"tarvelo"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        QStringList arguments;
        // The parser gets exactly the same words as the raw check, converted from the same array.
        for (const char* argument : argv) arguments << QString::fromUtf8(argument);
        SCOPED_TRACE(arguments.join(' ').toStdString());
        // Both results are compared with the table and not just with each other, so a mistake that
        // they share is noticed too.
        EXPECT_EQ(NamesRender(static_cast<int>(argv.size()), argv.data()), c.named);
        EXPECT_EQ(ParseCommandLine(arguments).renderAsked(), c.named);
    }
}

TEST(CommandLine, NamesTheDataFileToOpen)
{
    // A name that starts with a dash can be opened only after "--". The data file of a render goes
    // into the request and leaves the file to open empty.
    const struct {
        QStringList arguments;  // after the program name, Qt's own options already taken out
        QString file;
    } cases[] = {
        {{"/data/run 1.csv"}, "/data/run 1.csv"},
        {{"--", "-odd-name.csv"}, "-odd-name.csv"},
        {{}, ""},
        {{"--render", "a.csv", "--out", "a.png"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(ParseCommandLine(QStringList{"tarvelo"} + c.arguments).file, c.file);
    }
    EXPECT_TRUE(CommandLineHelp().contains("[file.csv]"));
}

TEST(CommandLine, NamesAnUnattendedStationAndItsFolder)
{
    // The two options are independent: a folder may be named without measuring, and measuring
    // needs no folder. The word after --app-dir is its value and must not be taken for the data
    // file, which is why run.csv is found in the second case.
    const struct {
        QStringList arguments;
        bool measure;
        QString appDir;
        QString file;
    } cases[] = {
        {{"--measure"}, true, "", ""},
        {{"--app-dir", "/srv/tarvelo/hall-1", "--measure", "run.csv"}, true, "/srv/tarvelo/hall-1", "run.csv"},
        {{"--app-dir=/srv/hall 2"}, false, "/srv/hall 2", ""},
        {{"run.csv"}, false, "", "run.csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CommandLineOptions options = ParseCommandLine(QStringList{"tarvelo"} + c.arguments);
        EXPECT_EQ(options.measure, c.measure);
        EXPECT_EQ(options.appDir, c.appDir);
        EXPECT_EQ(options.file, c.file);
    }
    EXPECT_TRUE(CommandLineHelp().contains("--measure"));
    EXPECT_TRUE(CommandLineHelp().contains("--app-dir <folder>"));
}

TEST(CommandLine, LegalNoticeNamesTheLicenceOfTheSources)
{
    // The build has to define TARVELO_SOURCE_DIR as a string literal, because it is joined to the
    // file name when compiled. The test reads the source tree and so needs it at run time.
    QFile licence(QStringLiteral(TARVELO_SOURCE_DIR "/LICENSE"));
    ASSERT_TRUE(licence.open(QIODevice::ReadOnly));
    // readLine keeps the line break, and trimming removes it so that the name can be compared and
    // searched for.
    const QString firstLine = QString::fromUtf8(licence.readLine()).trimmed();
    // Stops here if the licence file changes, since an empty first line, for one, would be
    // contained in any notice and let the next check pass.
    ASSERT_EQ(firstLine, "MIT License");
    EXPECT_TRUE(LegalNotice().contains(firstLine)) << LegalNotice().toStdString();
    EXPECT_TRUE(VersionReport().contains(LegalNotice()));
}

namespace {

// Describes a render of one or more data files into a folder. Which outcome is expected depends on
// error alone: when it is set, the folder and the format are not compared and hold mere fillers.
struct BatchCase {
    const char* name;
    QStringList arguments;  // after the program name
    QStringList inputs;     // every data file; empty when the options are refused
    QString outDir;
    ImageFormat format;
    QString error;  // a part of the error; empty when there is none
};

void PrintTo(const BatchCase& c, std::ostream* os)
{
    *os << c.name;
}

class BatchOptionsTest : public ::testing::TestWithParam<BatchCase> {};

}  // namespace

TEST_P(BatchOptionsTest, TakesEveryDataFileIntoOneFolder)
{
    const BatchCase& c = GetParam();
    const CommandLineOptions options = ParseCommandLine(QStringList{"tarvelo"} + c.arguments);
    // This holds for the refused cases too, as each of them contains --render.
    EXPECT_TRUE(options.renderAsked());
    ASSERT_EQ(options.render.has_value(), c.error.isEmpty()) << options.renderError.toStdString();
    if (options.render) {
        // The request keeps the first file apart from the others; joined, they must give all files
        // in their expected order.
        EXPECT_EQ(QStringList{options.render->input} + options.render->moreInputs, c.inputs);
        EXPECT_EQ(options.render->outDir, c.outDir);
        // With a folder there is no single image path, so output stays empty and outDir is used in
        // its place.
        EXPECT_TRUE(options.render->output.isEmpty());
        EXPECT_EQ(options.render->format, c.format);
        // None of these cases gives --size, so the default has to appear in each request.
        EXPECT_EQ(options.render->size, kDefaultSize);
    } else {
        EXPECT_TRUE(options.renderError.contains(c.error)) << options.renderError.toStdString();
    }
    // Checked for refused options as well: a stray data file must not be opened in a window
    // instead.
    EXPECT_TRUE(options.file.isEmpty()) << "a render opens no window";
}

INSTANTIATE_TEST_SUITE_P(Arguments, BatchOptionsTest,
                         ::testing::Values(BatchCase{"PngByDefault",
                                                     {"--render", "a.csv", "b.csv", "--out-dir", "out"},
                                                     {"a.csv", "b.csv"},
                                                     "out",
                                                     ImageFormat::Png,
                                                     {}},
                                           BatchCase{"FilesAnywhereAmongTheOptions",
                                                     {"c.csv", "--render=a.csv", "-platform", "offscreen", "b.csv",
                                                      "--out-dir=out", "--format", "PDF"},
                                                     {"a.csv", "c.csv", "b.csv"},
                                                     "out",
                                                     ImageFormat::Pdf,
                                                     {}},
                                           BatchCase{"OneFileIntoAFolder",
                                                     {"--render", "a.csv", "--out-dir", "out", "--format", "jpeg"},
                                                     {"a.csv"},
                                                     "out",
                                                     ImageFormat::Jpeg,
                                                     {}},
                                           BatchCase{"Svg",
                                                     {"--render", "a.csv", "--out-dir", "out", "--format", "svg"},
                                                     {"a.csv"},
                                                     "out",
                                                     ImageFormat::Svg,
                                                     {}},
                                           BatchCase{"UnknownFormat",
                                                     {"--render", "a.csv", "--out-dir", "out", "--format", "bmp"},
                                                     {},
                                                     {},
                                                     ImageFormat::Png,
                                                     "--format bmp"},
                                           BatchCase{"OutDirWithoutValue",
                                                     {"--render", "a.csv", "--out-dir"},
                                                     {},
                                                     {},
                                                     ImageFormat::Png,
                                                     "--out-dir needs the folder"},
                                           BatchCase{"BothOutAndOutDir",
                                                     {"--render", "a.csv", "--out", "a.png", "--out-dir", "out"},
                                                     {},
                                                     {},
                                                     ImageFormat::Png,
                                                     "give one of them"},
                                           BatchCase{"SeveralFilesIntoOneImage",
                                                     {"--render", "a.csv", "b.csv", "--out", "a.png"},
                                                     {},
                                                     {},
                                                     ImageFormat::Png,
                                                     "one image for 2 data files"},
                                           BatchCase{"FormatWithOut",
                                                     {"--render", "a.csv", "--out", "a.png", "--format", "pdf"},
                                                     {},
                                                     {},
                                                     ImageFormat::Png,
                                                     "--format goes with --out-dir"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, RefusesAnOptionThatIsNeitherOursNorQts)
{
    // Words that belong to Qt pass together with their values, so neither "fusion" after -style
    // nor "s1" after -session causes a refusal. A word after "--" is a file name, whatever it
    // looks like. Near misses such as --rendr and --out-directory are refused and not matched to
    // the closest option.
    const struct {
        QStringList arguments;  // after the program name
        QString unknown;        // the option named; empty when none is refused
    } cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--rendr", "a.csv", "--out", "a.png"}, "--rendr"},
        {{"-x", "a.csv"}, "-x"},
        {{"a.csv", "--out-directory", "d"}, "--out-directory"},
        {{}, {}},
        {{"a.csv"}, {}},
        {{"--", "--bogus"}, {}},  // a file's name after "--"
        {{"--render", "a.csv", "b.csv", "--out-dir", "out", "--format", "svg", "--size", "10x10"}, {}},
        {{"-platform", "offscreen", "-reverse", "-style", "fusion", "-session", "s1", "a.csv"}, {}},
        {{"--help"}, {}},
        {{"-v"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QString err;
        QTextStream stream(&err);
        const auto exitCode = RefuseUnknownOptions(QStringList{"tarvelo"} + c.arguments, stream);
        // Accepted arguments must leave no exit code and no output, so the program can go on; the
        // checks after this block are for refusals only.
        if (c.unknown.isEmpty()) {
            EXPECT_EQ(exitCode, std::nullopt);
            EXPECT_TRUE(err.isEmpty()) << err.toStdString();
            continue;
        }
        EXPECT_EQ(exitCode, 2);
        // The message must open with the option exactly as it was typed, dashes included, and end
        // its first line there; the usage follows.
        EXPECT_TRUE(err.startsWith("tarvelo: unknown option '" + c.unknown + "'\n")) << err.toStdString();
        EXPECT_TRUE(err.contains("Usage: tarvelo [options]")) << err.toStdString();
    }
}
