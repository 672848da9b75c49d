// The plain console form of numbers: the shortest decimal form in full
// digits, fixed notation or exponent form, as the console prints a number.
#pragma once

#include <string>

namespace quintaro::format {

// Plain console number: a blank or "-", the shortest decimal form, a blank.
// Whole numbers below kPlainWholeLimit are written in full digits; other
// numbers in fixed notation when their decimal exponent is between
// kPlainMinFixedExponent and 15, otherwise in exponent form ("1.5E-07",
// "1E+23"). A fraction below 1 keeps its "0" before the point ("0.5").
// Not finite: "INF", "-INF" or "NAN" in the same frame.
constexpr double kPlainWholeLimit = 1e16;
constexpr int kPlainMinFixedExponent = -5;
std::string PlainNumber(double value);
std::string PlainNumber(float value);
// Without the frame: the sign only when negative, no blanks ("1E+23").
std::string PlainNumberText(double value, bool isSingle);

}  // namespace quintaro::format
