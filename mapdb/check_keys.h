// The keys of a database's check (mapdb/check_result.h), in the order every
// view shows them, with the type of their values: the keys of quintaro
// --check --json and the fields of the GDAL driver's catalog of a shelf.
// A figure that is not known is null.
//   database          its name, with the folder it is in
//   location          the path of its index file as found
//   parameters        the path of NAME.prj or NAME.par beside it
//   ndx_bytes         the sizes of the index and coordinate files
//   lsf_bytes
//   ndx_sha256        asked for: the SHA-256 of each file
//   lsf_sha256
//   kind              "G" or "C"
//   title             the title, read as code page 437, in UTF-8
//   header_items      ItemCount, the 4-byte real in its shortest form
//   corners           the four stored corners: {"latitude", "longitude"}
//                     for a geodetic database, {"x", "y"} for a Cartesian one
//   index_items       the item records that the index file holds of the
//                     items that ItemCount counts
//   index_ends_early  true when it holds fewer than ItemCount counts
//   points            the points the coordinate file holds for them
//   damaged_items     the items of which it lacks points
//   missing_points    the points it lacks
//   implausible_points  asked for: points that cannot be points of the
//                     map (mapdb/plausibility.h)
//   damaged           asked for: every damaged item, {"item", "held",
//                     "points"} (the points its index record asks for)
//   status            "clean", "damaged", "unreadable" or "ambiguous"
//   reason            for "unreadable" and "ambiguous" only: why, naming
//                     the files
#pragma once

#include <array>

namespace quintaro::mapdb {

enum CheckKey : int {
  kDatabaseKey, kLocationKey, kParametersKey, kNdxBytesKey, kLsfBytesKey, kNdxSha256Key,
  kLsfSha256Key, kKindKey, kTitleKey, kHeaderItemsKey, kCornersKey, kIndexItemsKey,
  kIndexEndsEarlyKey, kPointsKey, kDamagedItemsKey, kMissingPointsKey, kImplausiblePointsKey,
  kDamagedKey, kStatusKey, kReasonKey, kCheckKeys
};

// What a key's values are.
enum class CheckValueType {
  kText,      // a string (of bytes, for a path or a reason)
  kInteger,
  kReal,      // a 4-byte real, in its shortest text
  kBoolean,
  kCornerList,  // the four corners, as above
  kDamagedList,  // the list of damaged items, as above
};

// What a view must be asked for before a key is shown.
enum class CheckAsk { kAlways, kSha256, kPoints, kItems };

struct CheckKeyInfo {
  const char* name;
  CheckValueType type;
  CheckAsk ask;
};

inline constexpr std::array<CheckKeyInfo, kCheckKeys> kCheckKeyInfo{{
    {"database", CheckValueType::kText, CheckAsk::kAlways},
    {"location", CheckValueType::kText, CheckAsk::kAlways},
    {"parameters", CheckValueType::kText, CheckAsk::kAlways},
    {"ndx_bytes", CheckValueType::kInteger, CheckAsk::kAlways},
    {"lsf_bytes", CheckValueType::kInteger, CheckAsk::kAlways},
    {"ndx_sha256", CheckValueType::kText, CheckAsk::kSha256},
    {"lsf_sha256", CheckValueType::kText, CheckAsk::kSha256},
    {"kind", CheckValueType::kText, CheckAsk::kAlways},
    {"title", CheckValueType::kText, CheckAsk::kAlways},
    {"header_items", CheckValueType::kReal, CheckAsk::kAlways},
    {"corners", CheckValueType::kCornerList, CheckAsk::kAlways},
    {"index_items", CheckValueType::kInteger, CheckAsk::kAlways},
    {"index_ends_early", CheckValueType::kBoolean, CheckAsk::kAlways},
    {"points", CheckValueType::kInteger, CheckAsk::kAlways},
    {"damaged_items", CheckValueType::kInteger, CheckAsk::kAlways},
    {"missing_points", CheckValueType::kInteger, CheckAsk::kAlways},
    {"implausible_points", CheckValueType::kInteger, CheckAsk::kPoints},
    {"damaged", CheckValueType::kDamagedList, CheckAsk::kItems},
    {"status", CheckValueType::kText, CheckAsk::kAlways},
    {"reason", CheckValueType::kText, CheckAsk::kAlways},
}};

// The keys of the corners of a database of each kind, as stored.
inline constexpr const char* kGeodeticCornerKeys[2] = {"latitude", "longitude"};
inline constexpr const char* kCartesianCornerKeys[2] = {"x", "y"};

}  // namespace quintaro::mapdb
