#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <string_view>

namespace tarvelo {

// Lenient reading: leading blanks skipped, then the longest leading decimal number with a full stop
// as decimal point (an optional sign, digits, at most one point); 0 when the text does not begin
// with a number. With allowExponent an "E" or "e" with an optional sign and digits may follow.
// A number beyond the range of a double reads as 0 too.
double LenientNumber(QStringView text, bool allowExponent = false);
// The same on ASCII bytes, without a copy: the data-file reader takes its numbers straight from the line.
double LenientNumber(std::string_view text, bool allowExponent = false);

// Strict reading: the whole text, blanks around it aside, must be one decimal number (an exponent
// is allowed); std::nullopt otherwise, an empty text and a number beyond the range of a double
// included.
std::optional<double> StrictNumber(QStringView text);
// The same on ASCII bytes, without a copy; only ASCII blanks are trimmed, so a text with other
// characters is read through the one above.
std::optional<double> StrictNumber(std::string_view text);

// The decimal number at the very start of ASCII bytes (no blank before it, an exponent allowed) and
// how many bytes it takes; std::nullopt when the bytes do not begin with one or it is too large for a
// double (one too small reads 0). For a field that is that number and nothing else, both readings above give this
// value.
struct LeadingDecimal {
    double value;
    std::size_t length;
};
std::optional<LeadingDecimal> ReadLeadingDecimal(std::string_view text);

// Rounds to the nearest whole number, halves to the even neighbour.
double RoundHalfEven(double value);

// The invariant form of the settings and program files: " 100", " 0", " .0013", "-.5".
QString InvariantNumberForm(double value);

// The shortest text that gives the value back (at most 15 significant digits): "100", "0.0012", "-3.5".
QString GeneralNumberForm(double value);

// "###0.0###" (maxDecimals 4) and "#####0.0##" (maxDecimals 3): rounded to maxDecimals, at least
// one digit on each side of the point, trailing zeros after the first decimal dropped.
QString FixedDecimalsForm(double value, int maxDecimals);

}  // namespace tarvelo
