#include "common/NumberText.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <cfenv>
#include <cmath>
#include <charconv>
#include <cstdlib>
#include <string>

namespace tarvelo {
namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

long long exponentOf(std::string_view digits)
{
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    long long exponent = 0;  // stays 0 when it does not fit, as before
    std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
    return exponent;
}

// A number beyond the range of a double (1E+999, or four hundred digits in a garbled line) counts as
// no number: its infinity would be written as "inf", which no reader takes back.
// Whether a number that does not fit a double is too small rather than too large: its leading digit
// stands below the decimal point once the exponent is applied.
bool tooSmallForADouble(std::string_view number)
{
    const std::size_t e = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, e);
    const long long exponent =
        e == std::string_view::npos ? 0 : std::clamp(exponentOf(number.substr(e + 1)), -100000LL, 100000LL);
    const std::size_t lead = mantissa.find_first_of("123456789");
    if (lead == std::string_view::npos) return true;  // all zeros
    const std::size_t pointAt = std::min(mantissa.find('.'), mantissa.size());
    const auto signedLead = static_cast<long long>(lead);
    const auto signedPoint = static_cast<long long>(pointAt);
    const long long leadingPower = lead < pointAt ? signedPoint - signedLead - 1 : signedPoint - signedLead;
    return leadingPower + exponent < 0;
}

bool isAsciiBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The leading decimal number of the text: an optional sign, digits with at most one point (a digit on
// either side of it), and with allowExponent an "E" or "e" with an optional sign and digits. The end
// of what was read, and the value: nothing when there is no number or it lies beyond the range of a
// double, 0 when it is too small for one. One pass, as std::from_chars reads the same form; only
// the sign rules are ours, since it takes no "+" and would take "inf" and "nan".
struct LeadingNumber {
    const char* end;
    std::optional<double> value;
};

LeadingNumber leadingNumber(std::string_view text, bool allowExponent)
{
    const char* begin = text.data();
    const char* last = begin + text.size();
    const char* digits = begin;
    if (digits < last && (*digits == '+' || *digits == '-')) ++digits;
    const bool number = digits < last && (isDigit(*digits) || *digits == '.');
    if (!number) return {begin, std::nullopt};
    const char* from = *begin == '+' ? digits : begin;
    double value = 0;
    const auto [end, error] =
        std::from_chars(from, last, value, allowExponent ? std::chars_format::general : std::chars_format::fixed);
    if (error == std::errc::invalid_argument) return {begin, std::nullopt};  // a sign and a point alone
    if (error == std::errc::result_out_of_range)
        return {end, tooSmallForADouble(std::string_view(from, static_cast<std::size_t>(end - from)))
                         ? std::optional(0.0)
                         : std::nullopt};
    if (!std::isfinite(value)) return {end, std::nullopt};
    return {end, value};
}

// The conversions in both directions ignore the C library's locale: Qt sets it from the environment,
// and a comma-decimal locale would otherwise misread and miswrite every number of every file.
std::optional<double> toDouble(std::string_view number)
{
    const LeadingNumber read = leadingNumber(number, true);
    if (read.end != number.data() + number.size()) return std::nullopt;
    return read.value;
}

// A text of Qt's as the bytes the number readers take: characters beyond ASCII can be no part of a
// number and stand as a byte that is none. Short texts, the usual ones, are copied without allocating.
class AsciiCopy {
public:
    explicit AsciiCopy(QStringView text)
    {
        const auto size = static_cast<std::size_t>(text.size());
        char* target = m_short.data();
        if (size > m_short.size()) {
            m_long.resize(size);
            target = m_long.data();
        }
        for (std::size_t i = 0; i < size; ++i) {
            const char16_t c = text[static_cast<qsizetype>(i)].unicode();
            target[i] = c < 0x80 ? static_cast<char>(c) : '\x7f';
        }
        m_view = std::string_view(target, size);
    }
    std::string_view view() const { return m_view; }

private:
    std::array<char, 64> m_short;
    std::string m_long;
    std::string_view m_view;
};

QByteArray generalDigits(double value, int precision)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
    return QByteArray(buffer, result.ptr - buffer);
}

// Shortest general text with at most 15 significant digits that reads back as the value.
QByteArray shortestDigits(double value)
{
    for (int precision = 1; precision <= 15; ++precision) {
        const QByteArray digits = generalDigits(value, precision);
        if (toDouble(std::string_view(digits.constData(), static_cast<std::size_t>(digits.size()))) == value)
            return digits;
    }
    return generalDigits(value, 15);
}

// Turns the printf exponent form ("1e-05") into the plain decimal form where it is short enough
// to read, and into the "1E-05" form otherwise.
QString plainOrExponent(const QByteArray& digits)
{
    const qsizetype e = digits.indexOf('e');
    if (e < 0) return QString::fromLatin1(digits);
    const int exponent = digits.mid(e + 1).toInt();
    QByteArray mantissa = digits.left(e);
    const bool negative = mantissa.startsWith('-');
    if (negative) mantissa.remove(0, 1);
    if (exponent >= -10 && exponent < 15) {
        QByteArray significand = mantissa;
        significand.replace(".", "");
        QByteArray plain;
        if (exponent < 0) {
            plain = "0." + QByteArray(-exponent - 1, '0') + significand;
        } else {
            plain = significand;
            if (plain.size() <= exponent)
                plain += QByteArray(exponent + 1 - plain.size(), '0');
            else
                plain.insert(exponent + 1, '.');
        }
        return QString::fromLatin1((negative ? "-" : "") + plain);
    }
    const QByteArray sign = exponent < 0 ? "-" : "+";
    return QString::fromLatin1((negative ? "-" : "") + mantissa + "E" + sign +
                               QByteArray::number(std::abs(exponent)).rightJustified(2, '0'));
}

}  // namespace

double LenientNumber(std::string_view text, bool allowExponent)
{
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
    return leadingNumber(text.substr(start), allowExponent).value.value_or(0.0);
}

double LenientNumber(QStringView text, bool allowExponent)
{
    return LenientNumber(AsciiCopy(text).view(), allowExponent);
}

std::optional<double> StrictNumber(std::string_view text)
{
    while (!text.empty() && isAsciiBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isAsciiBlank(text.back())) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    return toDouble(text);
}

std::optional<double> StrictNumber(QStringView text)
{
    // Qt's trimming also knows the blanks beyond ASCII.
    return StrictNumber(AsciiCopy(text.trimmed()).view());
}

std::optional<LeadingDecimal> ReadLeadingDecimal(std::string_view text)
{
    const LeadingNumber read = leadingNumber(text, true);
    if (!read.value) return std::nullopt;
    return LeadingDecimal{*read.value, static_cast<std::size_t>(read.end - text.data())};
}

double RoundHalfEven(double value)
{
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    std::fesetround(saved);
    return rounded;
}

QString GeneralNumberForm(double value)
{
    if (value == 0) return QStringLiteral("0");
    return plainOrExponent(shortestDigits(value));
}

QString InvariantNumberForm(double value)
{
    QString text = GeneralNumberForm(value);
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    return value < 0 ? text : QLatin1Char(' ') + text;
}

QString FixedDecimalsForm(double value, int maxDecimals)
{
    QString text = QString::number(value, 'f', maxDecimals);
    while (text.endsWith(u'0') && text.indexOf(u'.') < text.size() - 2) text.chop(1);
    if (text == QLatin1String("-0.0")) text = QStringLiteral("0.0");
    return text;
}

}  // namespace tarvelo
