#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace tarvelo {

// Lenient reading: leading blanks skipped, then the longest leading decimal number with a full stop
// as decimal point (an optional sign, digits, at most one point); 0 when the text does not begin
// with a number. With allowExponent an "E" or "e" with an optional sign and digits may follow.
// A number beyond the range of a double reads as 0 too.
double LenientNumber(QStringView text, bool allowExponent = false);

// Strict reading: the whole text, blanks around it aside, must be one decimal number (an exponent
// is allowed); std::nullopt otherwise, an empty text and a number beyond the range of a double
// included.
std::optional<double> StrictNumber(QStringView text);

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
