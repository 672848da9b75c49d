// The check of a database as data, and its keys.
#include "mapdb/check_report.h"

#include <array>
#include <utility>

#include "format/real_text.h"

namespace quintaro::mapdb {

namespace {

// Turns the check of one database into a CheckReport, and that report into keyed values.
// CheckDatabase opens the files, reads the index header, settles the kind, reads the title and
// corners and then counts the items. A stop on the way leaves the status at its initial
// kUnreadable and records the cause in the report. ReasonText puts that cause into words, which
// the caller hands to CheckKeyValue along with a position in CheckKeys(). SeveralFilesReport fills
// the same structure without reading a file.
constexpr std::string_view kIndexEndsBeforeHeader = "the index file ends before its header";
constexpr std::string_view kCoordinatesEndBeforeCorners =
    "the coordinate file ends before its map corners";
constexpr std::string_view kNoKind =
    "the index does not say whether the database is geodetic or Cartesian";
constexpr std::string_view kCannot = ": cannot ";
constexpr std::string_view kSeveral = " both match one file of the database: neither is read";

// Positions in kKeys: CheckKeyValue selects a value by these numbers while CheckKeys() gives names
// by position, so both orders must change together. kKeyCount has to stay last because it sizes
// the array.
enum Key {
  kDatabaseKey,
  kKindKey,
  kHeaderItemsKey,
  kIndexItemsKey,
  kPointsKey,
  kDamagedItemsKey,
  kMissingPointsKey,
  kStatusKey,
  kReasonKey,
  kKeyCount
};

using Type = CheckValue::Type;
// A row left out here would still compile, as the array fills up with empty keys at its end.
constexpr std::array<CheckKey, kKeyCount> kKeys{{
    {"database", Type::kText, false},
    {"kind", Type::kText, false},
    {"header_items", Type::kReal, false},
    {"index_items", Type::kInteger, false},
    {"points", Type::kInteger, false},
    {"damaged_items", Type::kInteger, false},
    {"missing_points", Type::kInteger, false},
    {"status", Type::kText, false},
    {"reason", Type::kText, true},
}};

CheckValue Text(std::string text) { return {Type::kText, std::move(text), 0}; }

// A figure of the items, known unless the database is unreadable.
CheckValue Figure(const CheckReport& report, std::int64_t value) {
  // Keeps the counters of a check that did not finish from being shown as results. A damaged
  // database passes, so its counts appear, 0 included.
  if (report.status == CheckStatus::kUnreadable) return {};
  return {Type::kInteger, "", value};
}

}  // namespace

const char* CheckStatusName(CheckStatus status) {
  switch (status) {
    case CheckStatus::kClean: return "clean";
    case CheckStatus::kDamaged: return "damaged";
    // Shares the final return, which also covers a value outside the enum.
    case CheckStatus::kUnreadable: break;
  }
  return "unreadable";
}

CheckReport CheckDatabase(std::string database, std::string indexPath,
                          std::string coordinatePath, CheckedFiles& files,
                          std::optional<DatabaseKind> givenKind) {
  CheckReport r;
  r.database = std::move(database);
  r.indexPath = std::move(indexPath);
  r.coordinatePath = std::move(coordinatePath);
  try {
    files.Open();
    // A file that ends before the records of the header; the sources throw
    // their failures, so a read never comes back failed.
    const auto ends = [&](HeaderStatus status) {
      r.unreadable = status == HeaderStatus::kIndexEndsBeforeHeader
                         ? Unreadable::kIndexEndsBeforeHeader
                         : Unreadable::kCoordinatesEndBeforeCorners;
      return r;
    };
    Opened<DatabaseIndex> indexRead = ReadIndexHeader(files.Index(), files.Coordinates());
    if (indexRead.status != HeaderStatus::kRead) return ends(indexRead.status);
    // A copy, still usable after ReadHeader consumes the index object below.
    const IndexHeader indexHeader = indexRead.next->Header();
    r.kind = indexHeader.Kind() ? indexHeader.Kind() : givenKind;
    // The kind must be settled before the coordinate file is read, since it decides the length of
    // that file's records.
    if (!r.kind) {
      r.headerItems = indexHeader.itemCount;
      r.unreadable = Unreadable::kNoKind;
      return r;
    }
    Opened<Database> read = std::move(*indexRead.next).ReadHeader(*r.kind);
    if (read.status != HeaderStatus::kRead) return ends(read.status);
    // Set after the status test, so a coordinate file that ends before its corners leaves
    // headerItems and header empty although kind is filled in.
    r.headerItems = indexHeader.itemCount;
    r.header = read.next->Header();
    // If a source throws in here, the assignment does not take place: r.check keeps its initial
    // value, while kind, headerItems and header stay set.
    r.check = CheckItems(*read.next);
  } catch (const files::FileFailure& failure) {
    r.unreadable = Unreadable::kFileFailure;
    r.failure = failure;
    return r;
  }
  // Reached once every read has succeeded; unreadable is still kNone, so ReasonText gives "".
  r.status = r.check.Damaged() ? CheckStatus::kDamaged : CheckStatus::kClean;
  return r;
}

// Leaves status at its default kUnreadable, so the figures come out as null and the reason is
// shown.
CheckReport SeveralFilesReport(std::string database, std::string first, std::string second) {
  CheckReport r;
  r.database = std::move(database);
  r.unreadable = Unreadable::kSeveralFiles;
  r.several[0] = std::move(first);
  r.several[1] = std::move(second);
  return r;
}

std::string ReasonText(const CheckReport& r, std::string_view kindHint) {
  switch (r.unreadable) {
    case Unreadable::kNone:
      return "";
    case Unreadable::kFileFailure: {
      std::string text = files::FailureText(r.failure.code);
      // A code without a text of its own is still reported by number: code 9999 would read "error
      // 9999".
      if (text.empty()) text = "error " + std::to_string(r.failure.code);
      return r.failure.fileName + std::string(kCannot) +
             files::OperationName(r.failure.operation) + ": " + text;
    }
    case Unreadable::kIndexEndsBeforeHeader:
      return r.indexPath + ": " + std::string(kIndexEndsBeforeHeader);
    case Unreadable::kCoordinatesEndBeforeCorners:
      return r.coordinatePath + ": " + std::string(kCoordinatesEndBeforeCorners);
    case Unreadable::kNoKind:
      return r.indexPath + ": " + std::string(kNoKind) + ": " + std::string(kindHint);
    case Unreadable::kSeveralFiles:
      return r.several[0] + " and " + r.several[1] + std::string(kSeveral);
  }
  return "";
}

std::span<const CheckKey> CheckKeys() { return kKeys; }

CheckValue CheckKeyValue(std::size_t index, const CheckReport& r, const std::string& reason) {
  switch (index) {
    case kDatabaseKey:
      return Text(r.database);
    case kKindKey:
      return r.kind ? Text(std::string(1, KindLetter(*r.kind))) : CheckValue{};
    case kHeaderItemsKey:
      if (!r.headerItems) return {};
      return {Type::kReal, format::ShortestRealText(*r.headerItems), 0};
    case kIndexItemsKey:
      return Figure(r, r.check.indexItems);
    case kPointsKey:
      return Figure(r, r.check.tally.points);
    case kDamagedItemsKey:
      return Figure(r, r.check.tally.damagedItems);
    case kMissingPointsKey:
      return Figure(r, r.check.tally.missingPoints);
    case kStatusKey:
      return Text(CheckStatusName(r.status));
    case kReasonKey:
      // Decided by the status, not by whether `reason` is empty, so a clean or damaged database
      // gives null whatever text is passed in.
      if (r.status != CheckStatus::kUnreadable) return {};
      return Text(reason);
    default:
      break;
  }
  return {};
}

}  // namespace quintaro::mapdb
