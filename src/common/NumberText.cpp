#include "common/NumberText.h"

#include <QByteArray>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <charconv>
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

// A number beyond the range of a double (1E+999, or four hundred digits in a garbled line) counts as
// no number: its infinity would be written as "inf", which no reader takes back.
// Whether a number that does not fit a double is too small rather than too large: its leading digit
// stands below the decimal point once the exponent is applied.
bool tooSmallForADouble(const QByteArray& number)
{
    const qsizetype e = number.indexOf('e') >= 0 ? number.indexOf('e') : number.indexOf('E');
    const QByteArray mantissa = e < 0 ? number : number.left(e);
    const long long exponent = e < 0 ? 0 : std::clamp(number.mid(e + 1).toLongLong(), -100000LL, 100000LL);
    const qsizetype point = mantissa.indexOf('.');
    qsizetype lead = -1;
    for (qsizetype i = 0; i < mantissa.size(); ++i)
        if (mantissa[i] >= '1' && mantissa[i] <= '9') {
            lead = i;
            break;
        }
    if (lead < 0) return true;  // all zeros
    const qsizetype pointAt = point < 0 ? mantissa.size() : point;
    const long long leadingPower = lead < pointAt ? pointAt - lead - 1 : pointAt - lead;
    return leadingPower + exponent < 0;
}

// The conversions in both directions ignore the C library's locale: Qt sets it from the environment,
// and a comma-decimal locale would otherwise misread and miswrite every number of every file.
std::optional<double> toDouble(QStringView number)
{
    QByteArray latin = number.toLatin1();
    if (latin.startsWith('+')) latin.remove(0, 1);
    double value = 0;
    const auto [end, error] = std::from_chars(latin.constData(), latin.constData() + latin.size(), value);
    if (error == std::errc::result_out_of_range && tooSmallForADouble(latin)) return 0.0;
    if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
    return value;
}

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
        if (toDouble(QString::fromLatin1(digits)) == value) return digits;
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

double LenientNumber(QStringView text, bool allowExponent)
{
    qsizetype start = 0;
    while (start < text.size() && (text[start] == u' ' || text[start] == u'\t')) ++start;
    const qsizetype length = numberLength(text, start, allowExponent);
    return length == 0 ? 0.0 : toDouble(text.mid(start, length)).value_or(0.0);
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
