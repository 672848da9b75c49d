// The shortest round-trip decimal form of a number, from which every
// rounding of the formatter starts, and its exponent form "d.dddE+XX".
#pragma once

namespace quintaro::format::detail {

// Digits d1 d2 ... dk and the exponent of d1, so that the value is
// d1.d2...dk x 10^exponent.
struct ShortestForm {
  char digits[32];
  int count = 0;
  int exponent = 0;
  bool negative = false;
};

// The form of a finite value (of the float it rounds to when isSingle).
ShortestForm Shortest(double value, bool isSingle);

// "d.dddE+XX" (at least two exponent digits), the sign only when negative;
// returns the end of what was written (at most 32 characters).
char* WriteExponentForm(char* out, const ShortestForm& form);

}  // namespace quintaro::format::detail
