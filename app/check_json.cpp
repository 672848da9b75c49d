// A checked database as one JSON object.
#include "app/check_json.h"

#include "app/json_line.h"
#include "format/code_page_437.h"

namespace quintaro::app {

namespace {

template <typename T, typename Make>
Json Known(const std::optional<T>& value, Make make) {
  return value ? make(*value) : Json(nullptr);
}

Json Corners(JsonLine& line, mapdb::DatabaseKind kind, const mapdb::CornerValues& corners) {
  Json list = Json::array();
  list.get_ref<Json::array_t&>().reserve(mapdb::kCorners);
  for (int i = 1; i <= mapdb::kCorners; ++i) {
    Json corner = Json::object();
    corner.get_ref<Json::object_t&>().reserve(mapdb::kCornerValues);
    if (kind == mapdb::DatabaseKind::kGeodetic) {
      // Stored latitude first, as 8-byte reals.
      corner["latitude"] = corners[i][1];
      corner["longitude"] = corners[i][2];
    } else {
      // 4-byte reals, widened exactly.
      corner["x"] = line.Real(static_cast<float>(corners[i][1]));
      corner["y"] = line.Real(static_cast<float>(corners[i][2]));
    }
    list.push_back(std::move(corner));
  }
  return list;
}

}  // namespace

std::string CheckJsonLine(const CheckResult& r, const CheckOptions& options) {
  JsonLine line;
  const auto bytes = [&](const std::string& text) { return line.Bytes(text); };
  const auto count = [](auto value) { return Json(value); };
  const mapdb::DatabaseCheck* items = r.items ? &*r.items : nullptr;
  const auto itemFigure = [&](auto figure) { return items ? Json(figure(*items)) : Json(nullptr); };

  // Room for every key at once: the object is a vector of them, whose
  // growth would copy each key and value again.
  constexpr std::size_t kMostKeys = 24;
  Json object = Json::object();
  object.get_ref<Json::object_t&>().reserve(kMostKeys);
  object["database"] = line.Bytes(r.database);
  object["location"] = Known(r.location, bytes);
  object["parameters"] = Known(r.parameters, bytes);
  object["ndx_bytes"] = Known(r.ndxBytes, count);
  object["lsf_bytes"] = Known(r.lsfBytes, count);
  if (options.sha256) {
    object["ndx_sha256"] = Known(r.ndxSha256, count);
    object["lsf_sha256"] = Known(r.lsfSha256, count);
  }
  object["kind"] = Known(r.kind, [](mapdb::DatabaseKind kind) {
    return Json(std::string(1, mapdb::KindLetter(kind)));
  });
  object["title"] = Known(r.title, [](const std::string& title) {
    return Json(format::CodePage437ToUtf8(title));
  });
  object["header_items"] = Known(r.headerItems, [&](float value) { return line.Real(value); });
  object["corners"] = r.corners && r.kind ? Corners(line, *r.kind, *r.corners) : Json(nullptr);
  object["index_items"] = itemFigure([](const mapdb::DatabaseCheck& c) { return c.indexItems; });
  object["index_ends_early"] = itemFigure([](const mapdb::DatabaseCheck& c) { return c.indexEnds; });
  object["points"] = itemFigure([](const mapdb::DatabaseCheck& c) { return c.tally.points; });
  object["damaged_items"] =
      itemFigure([](const mapdb::DatabaseCheck& c) { return c.tally.damagedItems; });
  object["missing_points"] =
      itemFigure([](const mapdb::DatabaseCheck& c) { return c.tally.missingPoints; });
  if (options.points) {
    object["implausible_points"] =
        itemFigure([](const mapdb::DatabaseCheck& c) { return c.implausiblePoints; });
  }
  if (options.items) {
    Json damaged = items ? Json::array() : Json(nullptr);
    if (items) {
      for (const mapdb::DamagedItem& d : items->damaged) {
        damaged.push_back(Json{{"item", d.item}, {"held", d.held}, {"points", d.count}});
      }
    }
    object["damaged"] = std::move(damaged);
  }
  object["status"] = StatusName(r.status);
  if (r.status == CheckStatus::kUnreadable || r.status == CheckStatus::kAmbiguous) {
    object["reason"] = line.Bytes(r.reason);
  }
  return line.Dump(object);
}

}  // namespace quintaro::app
