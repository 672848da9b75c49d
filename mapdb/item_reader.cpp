// Reading the items of a database for every view.
#include "mapdb/item_reader.h"

#include <span>

namespace quintaro::mapdb {

namespace {

// Elements 1 to 5000 of an X or Y array of a point buffer.
std::span<double, kPointBufferSize> FromPointOne(double* values) {
  return std::span<double, kPointBufferSize>(values + 1, kPointBufferSize);
}

}  // namespace

ItemReader::ItemReader(Database& database, std::int64_t lastItem)
    : database_(database),
      cursor_(database, lastItem),
      range_(RangeOf(database.Kind(),
                     BoxOfCorners(database.Kind(), database.Header().storedCorner))) {}

ItemReader::ItemReader(Database& database, projlib::Projection& projection,
                       projlib::Messages& messages, std::int64_t lastItem)
    : database_(database),
      cursor_(database, lastItem),
      projection_(&projection),
      messages_(&messages),
      range_(RangeOf(database.Kind(),
                     BoxOfCorners(database.Kind(), database.Header().storedCorner))) {}

ItemReader::Step ItemReader::Take(std::int64_t item, Step step) {
  item_ = item;
  class_ = step == Step::kItem || step == Step::kSkipped ? ClassifyItem(record_.typeCode)
                                                         : nullptr;
  loaded_ = LoadedPoints{};
  kept_ = 0;
  refused_ = 0;
  decoded_ = false;
  return step;
}

ItemReader::Step ItemReader::Next() {
  const Step step = cursor_.Next(record_);
  return Take(cursor_.Item(), step);
}

ItemReader::Step ItemReader::Read(std::int64_t k) {
  switch (database_.ReadItem(k, record_)) {
    case ItemStatus::kItem: return Take(k, Step::kItem);
    case ItemStatus::kSkipped: return Take(k, Step::kSkipped);
    case ItemStatus::kNotHeld: return Take(k, Step::kEnd);
    case ItemStatus::kFailed: break;
  }
  return Take(k, Step::kFailed);
}

void ItemReader::Restart() { cursor_.Restart(); }

bool ItemReader::Projecting() const {
  return projection_ != nullptr && database_.Kind() == DatabaseKind::kGeodetic;
}

void ItemReader::Project(int held) {
  const auto n = static_cast<std::size_t>(held);
  kept_ = projection_->ProjectItemPoints(std::span(stored_->longitude, n),
                                         std::span(stored_->latitude, n), points_->X,
                                         points_->Y, stored_->refused, *messages_);
  refused_ = held - kept_;
}

bool ItemReader::LoadPoints(PointReading reading) {
  kept_ = 0;
  refused_ = 0;
  decoded_ = false;
  if (reading == PointReading::kCounted) {
    database_.CheckPoints(record_, loaded_);
    return !loaded_.failed;
  }
  if (!points_) points_ = std::make_unique<PointBuffer>();
  if (!Projecting()) {
    // A point kept as stored goes straight to the kept points.
    database_.LoadPoints(record_, FromPointOne(points_->X), FromPointOne(points_->Y), loaded_);
    if (loaded_.failed) return false;
    kept_ = loaded_.held;
    decoded_ = true;
    return true;
  }
  // The points are read first and projected as one batch; when a read
  // throws, the points read before it are still projected before the
  // failure goes on.
  if (!stored_) stored_ = std::make_unique<Stored>();
  try {
    database_.LoadPoints(record_, stored_->longitude, stored_->latitude, loaded_);
  } catch (...) {
    Project(loaded_.held);
    throw;
  }
  if (loaded_.failed) return false;
  Project(loaded_.held);
  decoded_ = true;
  return true;
}

int ItemReader::ImplausiblePoints() const {
  if (!decoded_) return 0;
  // The points as stored: kept as they are unless they were projected.
  const bool projected = Projecting();
  const double* x = projected ? stored_->longitude : points_->X + 1;
  const double* y = projected ? stored_->latitude : points_->Y + 1;
  return CountImplausible(range_, x, y, loaded_.held);
}

int ItemReader::FirstOutputPoint() const {
  return mapdb::FirstOutputPoint(class_ != nullptr ? class_->itemClass : ItemClass::kNone,
                                 kept_);
}

int ItemReader::NextOutputPoint(int j) const {
  return mapdb::NextOutputPoint(class_ != nullptr ? class_->itemClass : ItemClass::kNone,
                                kept_, j);
}

std::optional<LabelPoint> ItemReader::Label() const {
  if (!points_) return std::nullopt;  // no point decoded yet
  return ChooseLabelPoint(static_cast<std::int16_t>(kept_), *points_);
}

}  // namespace quintaro::mapdb
