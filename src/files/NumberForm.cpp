#include "files/NumberForm.h"

#include <QByteArray>
#include <QVarLengthArray>

#include <algorithm>
#include <cfenv>
#include <charconv>
#include <limits>
#include <string_view>
#include <cmath>
#include <cstdlib>

namespace tarvelo {
namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Length of the leading decimal number at text[from..] (sign, digits, point, digits, exponent).
qsizetype numberLength(QStringView text, qsizetype from, bool allowExponent)
{
    qsizetype i = from;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ++i;
    qsizetype digits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return 0;
    if (allowExponent && i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-')) ++j;
        const qsizetype expStart = j;
        while (j < text.size() && isDigit(text[j])) ++j;
        if (j > expStart) i = j;
    }
    return i - from;
}

// The decimal power of the number's first significant digit, for telling overflow from underflow.
long decimalMagnitude(std::string_view number)
{
    long magnitude = 0;
    bool significant = false;
    bool fraction = false;
    std::size_t i = 0;
    for (; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i) {
        const char c = number[i];
        if (c == '.') {
            fraction = true;
        } else if (c >= '0' && c <= '9') {
            if (!fraction && (significant || c != '0')) ++magnitude;
            if (fraction && !significant && c == '0') --magnitude;
            significant = significant || c != '0';
        }
    }
    // Beyond any double's range already; the bound keeps the sum from overflowing.
    constexpr long kExponentBound = 100000;
    long exponent = 0;
    bool negativeExponent = false;
    if (++i < number.size() && (number[i] == '+' || number[i] == '-')) negativeExponent = number[i++] == '-';
    for (; i < number.size(); ++i) exponent = std::min(exponent * 10 + (number[i] - '0'), kExponentBound);
    return magnitude + (negativeExponent ? -exponent : exponent);
}

// A number as numberLength() finds it, read the same way under every locale: strtod would take the
// decimal comma of the user's locale, which the application object switches the C library to. As
// strtod, overflow gives an infinity and underflow 0.
double toDouble(QStringView number)
{
    QVarLengthArray<char, 64> ascii(number.size());
    for (qsizetype i = 0; i < number.size(); ++i) ascii[i] = static_cast<char>(number[i].unicode());
    std::string_view text(ascii.constData(), static_cast<std::size_t>(ascii.size()));
    const bool negative = text.starts_with('-');
    if (text.starts_with('+') || negative) text.remove_prefix(1);
    double value = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc::result_out_of_range)
        value = decimalMagnitude(text) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -value : value;
}

// Shortest "%.*g" text with at most 15 significant digits that reads back as the value; with a full
// stop under every locale, where printf would write the user's decimal comma.
QByteArray shortestDigits(double value)
{
    char buffer[64];
    const auto digits = [&](int precision) {
        const auto end =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision).ptr;
        return std::string_view(buffer, static_cast<std::size_t>(end - buffer));
    };
    for (int precision = 1; precision < 15; ++precision) {
        const std::string_view text = digits(precision);
        double back = 0;
        std::from_chars(text.data(), text.data() + text.size(), back);
        if (back == value) return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
    }
    const std::string_view text = digits(15);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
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

double LenientNumber(QStringView text, bool allowExponent)
{
    qsizetype start = 0;
    while (start < text.size() && (text[start] == u' ' || text[start] == u'\t')) ++start;
    const qsizetype length = numberLength(text, start, allowExponent);
    return length == 0 ? 0.0 : toDouble(text.mid(start, length));
}

std::optional<double> StrictNumber(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty() || numberLength(trimmed, 0, true) != trimmed.size()) return std::nullopt;
    return toDouble(trimmed);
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
