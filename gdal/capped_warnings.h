// Warnings of one kind that a dataset may give many times, capped: the first
// kWarningCap are given, then one more that says further ones are left
// out, then none.
#pragma once

namespace quintaro::gdal {

class CappedWarnings {
 public:
  static constexpr int kWarningCap = 10;

  // `what` names the kind in the closing warning, e.g. "one-point items".
  explicit CappedWarnings(const char* what) : what_(what) {}

  // A CE_Warning (CPLE_AppDefined) of the printf format, "DORVA: " first,
  // while fewer than kWarningCap have been given.
  void Warn(const char* format, ...) __attribute__((format(printf, 2, 3)));
  int Given() const { return given_; }

 private:
  const char* what_;
  int given_ = 0;
};

}  // namespace quintaro::gdal
