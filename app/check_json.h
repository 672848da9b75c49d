// The JSON line of a checked database (quintaro --check --json): the keys
// of the check (mapdb/check_keys.h), always in their order, those asked
// for by an option (--sha256, --points, --items) only with it, and the
// reason only for a database that is unreadable or ambiguous; a figure
// that is not known is null.
// Paths and reasons are strings of bytes (app/json_line.h).
//
// One object is kept for every line: its keys are made once and its values
// replaced, so that a shelf of thousands of databases does not make and
// free every key again for each, and its keys are dumped once
// (app/json_frame.h), not escaped again for each.
#pragma once

#include <array>
#include <string>

#include "app/check_options.h"
#include "app/check_result.h"
#include "app/json_frame.h"
#include "app/json_line.h"
#include "mapdb/check_keys.h"

namespace quintaro::app {

class CheckJsonWriter {
 public:
  explicit CheckJsonWriter(const CheckOptions& options);

  // The JSON line of `result`, with its line end, appended to `out`.
  void AppendLine(const CheckResult& result, std::string& out);

 private:
  using Key = mapdb::CheckKey;
  // The keys of the object kept for every line: all but the reason.
  static constexpr int kKeys = mapdb::kReasonKey;
  // The value of `key`, which the options have in the object.
  Json& Value(Key key);
  // The frame of the object with `corners` (nullptr: none), with the
  // reason or without it.
  const JsonFrame& FrameOf(const Json* corners, bool reason) const;
  // The corners of a database of `kind` into `corners`, in place.
  void FillCorners(Json& corners, mapdb::DatabaseKind kind, const mapdb::CornerValues& values);

  const CheckOptions& options_;
  JsonLine line_;
  Json object_;
  // The object's frames (app/json_frame.h): by its corners (none,
  // geodetic, Cartesian), without the reason and with it.
  std::array<std::array<JsonFrame, 2>, 3> frames_;
  std::array<int, kKeys> place_{};  // where each key stands in the object; -1: left out
  // The corners of each kind, kept with their keys, put into the object
  // for a line and taken back after it.
  Json geodeticCorners_;
  Json cartesianCorners_;
};

}  // namespace quintaro::app
