// A checked database as one JSON object.
#include "app/check_json.h"

#include "format/code_page_437.h"

namespace quintaro::app {

namespace {

// Keeps one JSON object whose values are replaced for each database, and writes it through frames
// prepared beforehand. The constructor lays out the shown keys, notes each key's position in
// place_ and builds a frame for each choice of corners and reason. AppendLine fills the values,
// lends the matching corner list to the object, lets the frame append the line, then takes the
// reason and the corners back out. The next line depends on that restoring, since Value finds a
// value by position, not by name.
const char* const kReason = mapdb::kCheckKeyInfo[mapdb::kReasonKey].name;

// Whether a key is shown with the options given.
bool Shown(const mapdb::CheckKeyInfo& key, const CheckOptions& options) {
  switch (key.ask) {
    case mapdb::CheckAsk::kAlways: return true;
    case mapdb::CheckAsk::kSha256: return options.sha256;
    case mapdb::CheckAsk::kPoints: return options.points;
    case mapdb::CheckAsk::kItems: return options.items;
  }
  // Reached only by a value that is none of the cases above; such a key is left out.
  return false;
}

// Four corners, each an object of its two keys.
Json CornerList(const char* first, const char* second) {
  Json list = Json::array();
  for (int i = 1; i <= mapdb::kCorners; ++i) {
    Json corner = Json::object();
    corner[first] = nullptr;
    corner[second] = nullptr;
    list.push_back(std::move(corner));
  }
  return list;
}

template <typename T>
Json Known(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

}  // namespace

// Holds a reference to the options, so they must outlive the writer. Which keys exist is settled
// here: a later change of the options would no longer agree with place_.
CheckJsonWriter::CheckJsonWriter(const CheckOptions& options)
    : options_(options),
      object_(Json::object()),
      geodeticCorners_(CornerList(mapdb::kGeodeticCornerKeys[0], mapdb::kGeodeticCornerKeys[1])),
      cartesianCorners_(CornerList(mapdb::kCartesianCornerKeys[0], mapdb::kCartesianCornerKeys[1])) {
  // Room for every key at once: the object is a vector of them.
  object_.get_ref<Json::object_t&>().reserve(kKeys + 1);
  int place = 0;
  for (int key = 0; key < kKeys; ++key) {
    // A key that is left out uses up no position: shown, left out, shown gives 0, -1, 1. The key
    // is added in the same pass, so its place is its index in the object.
    place_[key] = Shown(mapdb::kCheckKeyInfo[key], options) ? place++ : -1;
    if (place_[key] >= 0) object_[mapdb::kCheckKeyInfo[key].name] = nullptr;
  }
  const Json* corners[] = {nullptr, &geodeticCorners_, &cartesianCorners_};
  for (std::size_t c = 0; c < frames_.size(); ++c) {
    Json shape = object_;
    shape[mapdb::kCheckKeyInfo[mapdb::kCornersKey].name] =
        corners[c] != nullptr ? *corners[c] : Json(nullptr);
    frames_[c][0] = JsonFrame(shape);
    // The reason goes in last, where AppendLine also adds it, so that frame and object have the
    // same order of keys.
    shape[kReason] = nullptr;
    frames_[c][1] = JsonFrame(shape);
  }
}

const JsonFrame& CheckJsonWriter::FrameOf(const Json* corners, bool reason) const {
  // The list is told by its address, not its content; the indexes follow the order of the corners
  // array in the constructor.
  const std::size_t c = corners == nullptr ? 0 : corners == &geodeticCorners_ ? 1 : 2;
  return frames_[c][reason ? 1 : 0];
}

// Call it only for a key that the options show: a place of -1 would point before the first
// element.
Json& CheckJsonWriter::Value(Key key) {
  // The object is a vector of its keys and values, in their order.
  return (object_.get_ref<Json::object_t&>().begin() + place_[key])->second;
}

void CheckJsonWriter::FillCorners(Json& corners, mapdb::DatabaseKind kind,
                                  const mapdb::CornerValues& values) {
  for (int i = 1; i <= mapdb::kCorners; ++i) {
    // The corner values count from 1 and the JSON array from 0, so values[1] fills corners[0].
    Json::object_t& corner = corners[static_cast<std::size_t>(i - 1)].get_ref<Json::object_t&>();
    Json& first = corner.begin()->second;
    Json& second = (corner.begin() + 1)->second;
    if (kind == mapdb::DatabaseKind::kGeodetic) {
      // Stored latitude first, as 8-byte reals.
      first = values[i][1];
      second = values[i][2];
    } else {
      // 4-byte reals, widened exactly: their shortest text.
      line_.SetReal(first, static_cast<float>(values[i][1]));
      line_.SetReal(second, static_cast<float>(values[i][2]));
    }
  }
}

void CheckJsonWriter::AppendLine(const CheckResult& r, std::string& out) {
  line_.Clear();
  const auto bytes = [&](Key key, const std::optional<std::string>& text) {
    if (text) {
      line_.SetBytes(Value(key), *text);
    } else {
      // Null has to be written out, or the value of the previous database would stay in the line.
      Value(key) = nullptr;
    }
  };
  line_.SetBytes(Value(mapdb::kDatabaseKey), r.database);
  bytes(mapdb::kLocationKey, r.location);
  bytes(mapdb::kParametersKey, r.parameters);
  Value(mapdb::kNdxBytesKey) = Known(r.ndxBytes);
  Value(mapdb::kLsfBytesKey) = Known(r.lsfBytes);
  if (options_.sha256) {
    Value(mapdb::kNdxSha256Key) = Known(r.ndxSha256);
    Value(mapdb::kLsfSha256Key) = Known(r.lsfSha256);
  }
  if (r.kind) {
    const char letter = mapdb::KindLetter(*r.kind);
    SetText(Value(mapdb::kKindKey), std::string_view(&letter, 1));
  } else {
    Value(mapdb::kKindKey) = nullptr;
  }
  if (r.title) {
    SetText(Value(mapdb::kTitleKey), format::CodePage437ToUtf8(*r.title));
  } else {
    Value(mapdb::kTitleKey) = nullptr;
  }
  if (r.headerItems) {
    line_.SetReal(Value(mapdb::kHeaderItemsKey), *r.headerItems);
  } else {
    Value(mapdb::kHeaderItemsKey) = nullptr;
  }
  Json* corners = nullptr;
  // The kind picks the list and the type of the reals, so corners without a kind are written as
  // null.
  if (r.corners && r.kind) {
    corners = *r.kind == mapdb::DatabaseKind::kGeodetic ? &geodeticCorners_ : &cartesianCorners_;
    FillCorners(*corners, *r.kind, *r.corners);
    // The swap moves the filled list into the object without copying it. The pointer still names
    // the member, which is what FrameOf compares.
    Value(mapdb::kCornersKey).swap(*corners);
  } else {
    Value(mapdb::kCornersKey) = nullptr;
  }
  const mapdb::DatabaseCheck* items = r.items ? &*r.items : nullptr;
  const auto figure = [&](Key key, auto value) {
    // Arguments are evaluated before the call, so the calls below test items themselves; the 0
    // they pass without items is written as null.
    Value(key) = items ? Json(value) : Json(nullptr);
  };
  figure(mapdb::kIndexItemsKey, items ? items->indexItems : 0);
  figure(mapdb::kIndexEndsEarlyKey, items && items->indexEnds);
  figure(mapdb::kPointsKey, items ? items->tally.points : 0);
  figure(mapdb::kDamagedItemsKey, items ? items->tally.damagedItems : 0);
  figure(mapdb::kMissingPointsKey, items ? items->tally.missingPoints : 0);
  if (options_.points) figure(mapdb::kImplausiblePointsKey, items ? items->implausiblePoints : 0);
  if (options_.items) {
    // An empty array says that no damaged item was listed, null that there are no figures at all.
    Json damaged = items ? Json::array() : Json(nullptr);
    if (items) {
      for (const mapdb::DamagedItem& d : items->damaged) {
        damaged.push_back(Json{{"item", d.item}, {"held", d.held}, {"points", d.count}});
      }
    }
    Value(mapdb::kDamagedKey) = std::move(damaged);
  }
  SetText(Value(mapdb::kStatusKey), StatusName(r.status));
  const bool reason = HasReason(r.status);
  if (reason) object_[kReason] = line_.Bytes(r.reason);

  FrameOf(corners, reason).Append(line_, object_, out);
  out += '\n';
  // The object as it was before the line: no reason, the corners back.
  if (reason) object_.erase(kReason);
  if (corners != nullptr) Value(mapdb::kCornersKey).swap(*corners);
}

}  // namespace quintaro::app
