// The JSON line of a checked database (quintaro --check --json). The keys,
// always in this order; a figure that is not known is null:
//   database          its name, with the folder it is in
//   location          the path of its index file as found
//   parameters        the path of NAME.prj or NAME.par beside it
//   ndx_bytes         the sizes of the index and coordinate files
//   lsf_bytes
//   ndx_sha256        with --sha256: the SHA-256 of each file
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
//   implausible_points  with --points: points that cannot be points of the
//                     map (mapdb/plausibility.h)
//   damaged           with --items: every damaged item, {"item", "held",
//                     "points"} (the points its index record asks for)
//   status            "clean", "damaged", "unreadable" or "ambiguous"
//   reason            for "unreadable" and "ambiguous" only: why, naming
//                     the files
// Paths and reasons are strings of bytes (app/json_line.h).
//
// One object is kept for every line: its keys are made once and its values
// replaced, so that a shelf of thousands of databases does not make and
// free every key again for each.
#pragma once

#include <array>
#include <string>

#include "app/check_options.h"
#include "app/check_result.h"
#include "app/json_line.h"

namespace quintaro::app {

class CheckJsonWriter {
 public:
  explicit CheckJsonWriter(const CheckOptions& options);

  // The JSON line of `result`, with its line end, appended to `out`.
  void AppendLine(const CheckResult& result, std::string& out);

 private:
  enum Key {
    kDatabase, kLocation, kParameters, kNdxBytes, kLsfBytes, kNdxSha256, kLsfSha256, kKind,
    kTitle, kHeaderItems, kCorners, kIndexItems, kIndexEndsEarly, kPoints, kDamagedItems,
    kMissingPoints, kImplausiblePoints, kDamaged, kStatus, kKeys
  };
  // The value of `key`, which the options have in the object.
  Json& Value(Key key);
  // The corners of a database of `kind` into `corners`, in place.
  void FillCorners(Json& corners, mapdb::DatabaseKind kind, const mapdb::CornerValues& values);

  const CheckOptions& options_;
  JsonLine line_;
  Json object_;
  std::array<int, kKeys> place_{};  // where each key stands in the object; -1: left out
  // The corners of each kind, kept with their keys, put into the object
  // for a line and taken back after it.
  Json geodeticCorners_;
  Json cartesianCorners_;
};

}  // namespace quintaro::app
