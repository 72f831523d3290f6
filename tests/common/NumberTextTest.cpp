/*
 * Pins down how numbers are read from and written to text. Three readers differ in what they
 * accept: LenientNumber() takes the leading number and gives 0 if there is none, StrictNumber()
 * wants the whole text to be a number, and ReadLeadingDecimal() also returns how many characters
 * it used. The writers each have their own form, and all of them must keep the full stop when the
 * C library is set to a decimal comma. The last test covers joining a folder and a file name.
 */
#include "common/JoinPath.h"
#include "common/NumberText.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <clocale>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

using namespace tarvelo;

// One text for the lenient reader. The exponent flag says whether an E part belongs to the number:
// "1E-05" is 0.00001 with it and 1 without it, where reading stops at the E.
struct LenientCase {
    const char* text;
    bool exponent;
    double expected;
};

void PrintTo(const LenientCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"' << (c.exponent ? " with exponent" : "");
}

class LenientNumberTest : public ::testing::TestWithParam<LenientCase> {};

TEST_P(LenientNumberTest, ReadsTheLongestLeadingNumber)
{
    const auto& c = GetParam();
    EXPECT_DOUBLE_EQ(LenientNumber(QString::fromUtf8(c.text), c.exponent), c.expected) << c.text;
    // The data-file reader takes the same numbers straight from the bytes.
    EXPECT_DOUBLE_EQ(LenientNumber(std::string_view(c.text), c.exponent), c.expected) << c.text;
}

// Leading blanks and a sign are accepted, and reading stops at the first character that does not
// fit, so "1.2.3" gives 1.2. An exponent with no digits is dropped: "2e" is 2. A value too large
// for a double gives 0, not infinity, and so does one too small, such as "1000e-330", which is
// 1e-327.
INSTANTIATE_TEST_SUITE_P(Cases, LenientNumberTest,
                         ::testing::Values(LenientCase{" 100", false, 100}, LenientCase{" .0013", false, 0.0013},
                                           LenientCase{"12a", false, 12}, LenientCase{"abc", false, 0},
                                           LenientCase{"", false, 0}, LenientCase{"-000001", false, -1},
                                           LenientCase{"-00.010", false, -0.01},
                                           LenientCase{"000.052\r\n", false, 0.052}, LenientCase{"1.2.3", false, 1.2},
                                           LenientCase{"-", false, 0}, LenientCase{"1E-05", false, 1},
                                           LenientCase{"1E-05", true, 1e-5}, LenientCase{"2e", true, 2},
                                           LenientCase{"  +7", false, 7}, LenientCase{"1E+999", true, 0},
                                           LenientCase{"-1e400x", true, 0}, LenientCase{"1E+999", false, 1},
                                           LenientCase{"1e99999999999", true, 0}, LenientCase{"1e-999", true, 0},
                                           LenientCase{"1000e-330", true, 0}, LenientCase{"0.00001e-320", true, 0}));

// Texts and what the strict reading makes of them, the same from Qt's text and from the bytes.
TEST(StrictNumber, ReadsTheSameFromBytes)
{
    // Blanks, tabs and line ends around the number are allowed, but nothing else may be left over.
    // The words inf and nan and hexadecimal are refused although common C readers accept them.
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {{"38400", 38400.0},    {" 1.2 ", 1.2},           {"\t1E-3\r", 0.001},   {"-.5", -0.5},
                 {"+7", 7.0},           {"", std::nullopt},       {" ", std::nullopt},   {"12a", std::nullopt},
                 {"+-5", std::nullopt}, {"inf", std::nullopt},    {"nan", std::nullopt}, {"0x10", std::nullopt},
                 {".", std::nullopt},   {"1E+999", std::nullopt}, {"1E-999", 0.0},       {"1e", std::nullopt}};
    for (const auto& c : cases) {
        EXPECT_EQ(StrictNumber(QString::fromLatin1(c.text)), c.value) << c.text;
        EXPECT_EQ(StrictNumber(std::string_view(c.text)), c.value) << c.text;
    }
}

// A plain number up to a comma is read in place, with its length; anything else is left to the
// general readings.
TEST(ReadLeadingDecimal, GivesTheNumberAndItsLength)
{
    // The length counts the characters of the number including its sign, so "-12," gives 3 and the
    // caller finds the comma at that index. Leading blanks and quotes are not skipped here; those
    // texts yield no value and leave the work to another reader.
    const struct {
        const char* text;
        std::optional<double> value;
        std::size_t length;
    } cases[] = {{"0.052,1", 0.052, 5},   {"-12,", -12.0, 3},         {"1E-3", 0.001, 4},
                 {"+7,x", 7.0, 2},        {" 7", std::nullopt, 0},    {"x", std::nullopt, 0},
                 {"", std::nullopt, 0},   {"\"1\"", std::nullopt, 0}, {"1E+999,", std::nullopt, 0},
                 {"inf", std::nullopt, 0}};
    for (const auto& c : cases) {
        const auto read = ReadLeadingDecimal(c.text);
        EXPECT_EQ(read.has_value(), c.value.has_value()) << c.text;
        // Without a value on both sides there is nothing to compare, and reading through an empty
        // optional would be undefined.
        if (!read || !c.value) continue;
        EXPECT_EQ(read->value, *c.value) << c.text;
        EXPECT_EQ(read->length, c.length) << c.text;
    }
}

TEST(StrictNumber, AcceptsOnlyAWholeNumber)
{
    EXPECT_EQ(StrictNumber(u"38400"), 38400.0);
    EXPECT_EQ(StrictNumber(u" 1.2 "), 1.2);
    EXPECT_EQ(StrictNumber(u"1E-3"), 0.001);
    EXPECT_FALSE(StrictNumber(u""));
    EXPECT_FALSE(StrictNumber(u"abc"));
    EXPECT_FALSE(StrictNumber(u"12a"));
    EXPECT_FALSE(StrictNumber(u"x"));
}

// Their infinity would be written as "inf", which no reader takes back.
TEST(StrictNumber, RefusesANumberBeyondTheRangeOfADouble)
{
    EXPECT_FALSE(StrictNumber(u"1E+999"));
    EXPECT_FALSE(StrictNumber(u"-1e400"));
    // Four hundred nines overflow without an exponent, so the digits alone can carry a number out
    // of range.
    EXPECT_FALSE(StrictNumber(QString(400, u'9')));
    EXPECT_EQ(StrictNumber(u"1.7E+308"), 1.7e308);
    EXPECT_EQ(StrictNumber(u"1E-999"), 0.0) << "a number too small for a double is 0, and no failure";
}

TEST(RoundHalfEven, RoundsHalvesToTheEvenNeighbour)
{
    // The halves used here are exact in binary, so each is a true tie: 1.5 and 2.5 both go to 2.
    // The value 2.6 is no tie and goes to the nearest number, 3.
    EXPECT_EQ(RoundHalfEven(0.5), 0);
    EXPECT_EQ(RoundHalfEven(1.5), 2);
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    EXPECT_EQ(RoundHalfEven(2.6), 3);
}

TEST(NumberForms, WriteTheFormsOfTheFiles)
{
    // In this form a blank stands where the minus would be, and the zero before the point is left
    // out: 0.0013 becomes " .0013" and -0.5 becomes "-.5".
    EXPECT_EQ(InvariantNumberForm(100), " 100");
    EXPECT_EQ(InvariantNumberForm(0), " 0");
    EXPECT_EQ(InvariantNumberForm(0.0013), " .0013");
    EXPECT_EQ(InvariantNumberForm(-0.5), "-.5");
    EXPECT_EQ(InvariantNumberForm(2999500), " 2999500");
    EXPECT_EQ(InvariantNumberForm(1e-12), " 1E-12");

    // This form has no leading blank and keeps the zero before the point. It writes fewer digits
    // than a double holds, which hides rounding noise: 0.1 + 0.2 is stored as 0.30000000000000004
    // and comes out as "0.3".
    EXPECT_EQ(GeneralNumberForm(100), "100");
    EXPECT_EQ(GeneralNumberForm(0.0012), "0.0012");
    EXPECT_EQ(GeneralNumberForm(0.0013 / 1000 * 1000), "0.0013");
    EXPECT_EQ(GeneralNumberForm(-3.5), "-3.5");
    EXPECT_EQ(GeneralNumberForm(0.1 + 0.2), "0.3");
    EXPECT_EQ(GeneralNumberForm(1234.5678), "1234.5678");

    // The second argument is the largest number of decimals. Trailing zeros are dropped, but one
    // decimal always remains: 12 with 4 decimals is "12.0", not "12.0000" or "12".
    EXPECT_EQ(FixedDecimalsForm(0.0123456, 4), "0.0123");
    EXPECT_EQ(FixedDecimalsForm(12, 4), "12.0");
    EXPECT_EQ(FixedDecimalsForm(12.5, 4), "12.5");
    EXPECT_EQ(FixedDecimalsForm(3, 4), "3.0");
    EXPECT_EQ(FixedDecimalsForm(1234.5678, 3), "1234.568");
    EXPECT_EQ(FixedDecimalsForm(0.123, 3), "0.123");
    EXPECT_EQ(FixedDecimalsForm(0, 3), "0.0");
    // Rounds to zero at three decimals, and the minus must go with it, or the file would hold
    // "-0.0".
    EXPECT_EQ(FixedDecimalsForm(-0.00001, 3), "0.0");
}

namespace {

// The C library switched to a locale that writes and reads numbers with a decimal comma, as the
// application object does under such a user locale: an installed one, or one built for the test
// where the C library's locale sources are at hand.
class DecimalCommaLocale {
public:
    // The old locale name is copied into a string at once, because the C library may reuse that
    // storage at the next setlocale() call. The first installed name that works ends the search.
    DecimalCommaLocale() : m_before(std::setlocale(LC_NUMERIC, nullptr))
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "German_Germany.1252"})
            if (std::setlocale(LC_NUMERIC, name)) return;
#ifdef Q_OS_LINUX
        // Builds the locale in the temporary directory. Whether the folder exists decides if it
        // worked, and if not the locale stays unchanged, which active() then shows.
        const QString built = m_dir.filePath("de_DE.UTF-8");
        QProcess::execute("localedef", {"-i", "de_DE", "-f", "UTF-8", built});
        if (!QDir(built).exists()) return;
        // The old value is saved before it is overwritten. LOCPATH must be set before setlocale(),
        // which looks there for the locale.
        m_locPath = qgetenv("LOCPATH");
        qputenv("LOCPATH", QFile::encodeName(m_dir.path()));
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
#endif
    }
    // The numeric locale belongs to the whole process, so later tests depend on this. LOCPATH is
    // put back only if the constructor replaced it, which a filled m_locPath tells.
    ~DecimalCommaLocale()
    {
        std::setlocale(LC_NUMERIC, m_before.c_str());
        if (m_locPath) qputenv("LOCPATH", *m_locPath);
    }
    // A copy would restore the locale a second time, at a moment of its own.
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    // Asks the C library itself for its decimal point, so it holds for each of the ways the locale
    // may have been found.
    bool active() const
    {
        return std::localeconv()->decimal_point == std::string(",");
    }

private:
    std::string m_before;
    QTemporaryDir m_dir;
    std::optional<QByteArray> m_locPath;
};

}  // namespace

TEST(NumberForms, KeepTheFullStopUnderADecimalCommaLocale)
{
    const DecimalCommaLocale locale;
    // The set-up installs the C library's locale sources, so a decimal-comma locale can always be had.
    ASSERT_TRUE(locale.active()) << "no decimal-comma locale could be installed or built";
    EXPECT_EQ(GeneralNumberForm(0.052), "0.052");
    EXPECT_EQ(GeneralNumberForm(1234.5), "1234.5");
    EXPECT_EQ(InvariantNumberForm(0.0013), " .0013");
    EXPECT_EQ(FixedDecimalsForm(12, 4), "12.0");
    EXPECT_DOUBLE_EQ(LenientNumber(u"0.052", true), 0.052);
    EXPECT_EQ(StrictNumber(u"1.2"), 1.2);
    // The comma is refused even while the C library would take it as the decimal point.
    EXPECT_EQ(StrictNumber(u"1,2"), std::nullopt);
}

TEST(JoinPath, AddsASeparatorOnlyWhenTheFolderHasNone)
{
    // An added separator is the platform's own, so the expected text is built with it. A separator
    // already there is kept and not doubled, including for the root folder.
    const QString sep = QDir::separator();
    EXPECT_EQ(JoinPath("/data", "Tarvelo.ini"), "/data" + sep + "Tarvelo.ini");
    EXPECT_EQ(JoinPath("/", "Tarvelo.ini"), "/Tarvelo.ini");
    EXPECT_EQ(JoinPath("/data/", "a.csv"), "/data/a.csv");
}
