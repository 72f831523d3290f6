/*
 * Checks which command lines HandleInformationOptions answers itself and which it leaves to the
 * application. Each table row runs through one parameterized test that captures the output in a
 * string and compares exit code and text. A separate test covers help and version given together.
 */
#include "app/CommandLine.h"

#include "app/Version.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace tarvelo;

namespace {

struct CommandLineCase {
    const char* name;
    QStringList arguments;  // after the program name
    // nullopt means the options were not answered here and the application goes on; 0 means the
    // answer was printed.
    std::optional<int> exitCode;
    QStringList printed;  // texts the output contains; empty: nothing is printed
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// CommandLineCase; failures then show the case name.
void PrintTo(const CommandLineCase& c, std::ostream* os)
{
    *os << c.name;
}

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

// The closing line break is part of the match: "tarvelo 1.2.3\n" is not found in "tarvelo
// 1.2.30\n".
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
    // The first argument stands for the program name. Comparing optionals keeps "not answered"
    // apart from exit code 0.
    EXPECT_EQ(HandleInformationOptions(QStringList{"/usr/bin/tarvelo"} + c.arguments, out), c.exitCode);
    if (c.printed.isEmpty()) {
        EXPECT_TRUE(output.isEmpty()) << output.toStdString();
    }
    for (const QString& text : c.printed) EXPECT_TRUE(output.contains(text)) << output.toStdString();
}

// The last argument turns each name into a test name suffix, so names must be unique and without
// blanks or hyphens.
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

// The table only looks for texts that are present; this one proves the version line absent.
TEST(CommandLine, HelpDoesNotAlsoPrintTheVersion)
{
    QString output;
    QTextStream out(&output);
    HandleInformationOptions({"tarvelo", "--help", "--version"}, out);
    EXPECT_FALSE(output.contains(kVersionLine));
}
