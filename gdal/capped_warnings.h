// Warnings that a dataset may give about many items, capped: one per
// subject and item, whichever reader meets it first, for the first
// kWarningCap; then one more that says further ones are left out; then
// none.
#pragma once

#include <array>
#include <cstdint>

namespace quintaro::gdal {

// What a warning is about: one kind of warning (its subject, a number the
// caller gives each kind) of one item, or of the database as a whole
// (item 0).
struct WarningKey {
  int subject = 0;
  std::int64_t item = 0;
  bool operator==(const WarningKey&) const = default;
};

class CappedWarnings {
 public:
  static constexpr int kWarningCap = 10;

  // `what` names the warnings in the closing one, e.g. "short items".
  explicit CappedWarnings(const char* what) : what_(what) {}

  // A CE_Warning (CPLE_AppDefined) of the printf format, "DORVA: " first,
  // unless `key` has had one or kWarningCap keys have.
  void Warn(WarningKey key, const char* format, ...) __attribute__((format(printf, 3, 4)));

 private:
  const char* what_;
  std::array<WarningKey, kWarningCap> keys_{};
  int given_ = 0;
  bool closed_ = false;
};

}  // namespace quintaro::gdal
