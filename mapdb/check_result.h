// What the check of one database found: every figure it read, each known
// or not (a figure read before a failure is kept), and its status. The one
// report of a check, which every view shows its own way: quintaro --check
// as a line of text or of JSON, the GDAL driver's catalog of a shelf as a
// feature (the keys of both: mapdb/check_keys.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "mapdb/check.h"
#include "mapdb/records.h"

namespace quintaro::mapdb {

enum class CheckStatus {
  kClean,      // both files hold every record they should
  kDamaged,    // a file ends before a record it should hold
  kUnreadable, // a file cannot be opened or read, or holds no header or corners
  kAmbiguous,  // two files match one of the database's names ignoring case
};

// "clean", "damaged", "unreadable", "ambiguous".
const char* StatusName(CheckStatus status);

// Whether a check that ended with `status` says why (CheckResult::reason).
inline bool HasReason(CheckStatus status) {
  return status == CheckStatus::kUnreadable || status == CheckStatus::kAmbiguous;
}

struct CheckResult {
  std::string database;                   // its name, with the folder it is in
  std::optional<std::string> location;    // the path of its index file as found
  std::optional<std::string> coordinateLocation;  // and of its coordinate file
  std::optional<std::string> parameters;  // the path of the parameter file beside it
  std::optional<std::uint64_t> ndxBytes;  // the sizes of its files as opened
  std::optional<std::uint64_t> lsfBytes;
  std::optional<std::string> ndxSha256;   // with --sha256, in hexadecimal
  std::optional<std::string> lsfSha256;
  // Once the index header is read: the kind (its letter or the one given)
  // and ItemCount.
  std::optional<DatabaseKind> kind;
  std::optional<float> headerItems;
  // Once the coordinate file's header is read: the title's bytes (code
  // page 437) and the four stored corners.
  std::optional<std::string> title;
  std::optional<CornerValues> corners;
  // Once every item was read: what the items held.
  std::optional<DatabaseCheck> items;
  CheckStatus status = CheckStatus::kUnreadable;
  std::string reason;  // kUnreadable and kAmbiguous: why, naming the files
};

}  // namespace quintaro::mapdb
