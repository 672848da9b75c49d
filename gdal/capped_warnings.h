// Warnings of one kind that a dataset may give about many items, capped:
// one per item, whichever reader meets it first, for the first kWarningCap
// items; then one more that says further ones are left out; then none.
#pragma once

#include <array>
#include <cstdint>

namespace quintaro::gdal {

class CappedWarnings {
 public:
  static constexpr int kWarningCap = 10;

  // `what` names the kind in the closing warning, e.g. "short items".
  explicit CappedWarnings(const char* what) : what_(what) {}

  // A CE_Warning (CPLE_AppDefined) of the printf format, "DORVA: " first,
  // unless item `key` has had one or kWarningCap items have.
  void Warn(std::int64_t key, const char* format, ...) __attribute__((format(printf, 3, 4)));

 private:
  const char* what_;
  std::array<std::int64_t, kWarningCap> keys_{};
  int given_ = 0;
  bool closed_ = false;
};

}  // namespace quintaro::gdal
