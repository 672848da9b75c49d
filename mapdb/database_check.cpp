// Checking one database: its files, its header, its items.
#include "mapdb/database_check.h"

#include <filesystem>
#include <utility>

#include "format/upper.h"
#include "mapdb/database.h"

namespace quintaro::mapdb {

namespace {

// Why a database cannot be checked, after the path of the file.
constexpr std::string_view kIndexEndsBeforeHeader = "the index file ends before its header";
constexpr std::string_view kCoordinatesEndBeforeCorners =
    "the coordinate file ends before its map corners";
// Ends in ": " because the caller's hint on how to give the kind is appended directly.
constexpr std::string_view kNoKind =
    "the index does not say whether the database is geodetic or Cartesian: ";
constexpr std::string_view kCannot = ": cannot ";
constexpr std::string_view kIsAFolder = " is a folder, not a file";
constexpr std::string_view kReadFailed = "a read failed";
// Two files that match one name.
constexpr std::string_view kBoth = " and ";
constexpr std::string_view kBothIndex = " are both the index file of ";
constexpr std::string_view kBothCoordinates = " are both the coordinate file of ";
constexpr std::string_view kOnlyCase = " (their names differ only in case)";

// With first P, second Q and database D, `index` true gives "P and Q are both the index file of D
// (their names differ only in case)".
std::string AmbiguousReason(const NameLookup& lookup, bool index, const std::string& database) {
  return lookup.first + std::string(kBoth) + lookup.second +
         std::string(index ? kBothIndex : kBothCoordinates) + database + std::string(kOnlyCase);
}

}  // namespace

const char* StatusName(CheckStatus status) {
  switch (status) {
    case CheckStatus::kClean: return "clean";
    case CheckStatus::kDamaged: return "damaged";
    case CheckStatus::kAmbiguous: return "ambiguous";
    case CheckStatus::kUnreadable: break;
  }
  return "unreadable";
}

// All three conditions are needed for the folder wording; a file that is merely refused, or a
// failed read, gets the general "cannot" sentence. The caller finds out whether the name is a
// folder.
std::string FailureReason(const files::FileFailure& failure, bool isFolder) {
  // A folder opens but holds no records: say what it is.
  if (failure.operation == files::Operation::kOpen &&
      failure.code == files::kPathFileAccessError && isFolder) {
    return failure.fileName + std::string(kIsAFolder);
  }
  std::string text = files::FailureText(failure.code);
  if (text.empty()) text = "error " + std::to_string(failure.code);
  return failure.fileName + std::string(kCannot) + files::OperationName(failure.operation) +
         ": " + text;
}

// Asks and records in one step: the first call with a key returns false and stores it, later calls
// return true. Normalizing works on the text alone, so "a/./B" and "a/B" count as one key without
// touching the disk.
bool DatabaseChecks::Seen(const std::string& key) {
  return !seenNames_.insert(std::filesystem::path(key).lexically_normal().string()).second;
}

// Returns nullopt when this object has already reported the same database, so one object must
// serve a whole run. Opened index files are recognized by identity; ambiguous names and index
// files that do not open are recognized by folder and name.
std::optional<CheckResult> DatabaseChecks::Check(const std::string& folder,
                                                 const DatabaseInFolder& database,
                                                 CheckSources& files) {
  CheckResult r;
  r.database = folder + database.name;
  r.parameters = database.parameters;
  // The path is also filled in for a file that was looked for and not found, hence the test before
  // it is reported as a location.
  if (database.index.Exists()) r.location = database.index.path;
  if (database.coordinates.Exists()) r.coordinateLocation = database.coordinates.path;

  const bool indexUnclear = database.index.found == NameLookup::Found::kSeveral;
  if (indexUnclear || database.coordinates.found == NameLookup::Found::kSeveral) {
    // When both names are ambiguous, the index file is the one reported.
    const NameLookup& unclear = indexUnclear ? database.index : database.coordinates;
    // The name is upper-cased but the folder is not: "Map" and "MAP" in "a/" share the key
    // "a/MAP", while folders differing in case stay apart.
    if (Seen(folder + format::UpperAscii(database.name))) return std::nullopt;
    r.status = CheckStatus::kAmbiguous;
    r.reason = AmbiguousReason(unclear, indexUnclear, r.database);
    return r;
  }

  try {
    // The inner try covers the open of the index alone. Without an open file there is no identity
    // to compare, so repeats are dropped by name; a first failure is rethrown to the outer
    // handler, which words it.
    try {
      files.OpenIndex(database.index.path);
    } catch (const files::FileFailure&) {
      if (Seen(folder + format::UpperAscii(database.name))) return std::nullopt;
      throw;
    }
    const std::optional<CheckSources::Identity> identity = files.IndexIdentity();
    // Two paths that lead to the same file give the same identity, and the second is dropped.
    // Where no identity is available, the database is checked again.
    if (identity && !seenFiles_.insert(*identity).second) return std::nullopt;
    r.ndxBytes = files.IndexBytes();
    ReadDatabase(r, database, files);
  } catch (const files::FileFailure& failure) {
    // What was stored in r before the failure, such as sizes, kind or title, is kept.
    r.status = CheckStatus::kUnreadable;
    r.reason = FailureReason(failure, files.IsFolder(failure.fileName));
  }
  return r;
}

// Fills r in place. Each early return leaves the status set on entry, and a FileFailure passes
// through to Check, which turns it into a reason.
void DatabaseChecks::ReadDatabase(CheckResult& r, const DatabaseInFolder& database,
                                  CheckSources& files) {
  r.status = CheckStatus::kUnreadable;
  // The paths the files were found under, or looked for under when one is
  // missing (its open names it).
  const std::string& indexPath = database.index.path;
  const std::string& coordinatePath = database.coordinates.path;
  const auto unreadable = [&](const std::string& path, std::string_view why) {
    r.reason = path + ": " + std::string(why);
  };

  // Both files are opened first, so that the sizes of both are known
  // whatever the index holds; a coordinate file that does not open is
  // reported once the index has said what it could.
  std::optional<files::FileFailure> coordinatesFailed;
  try {
    files.OpenCoordinates(coordinatePath);
    r.lsfBytes = files.CoordinateBytes();
  } catch (const files::FileFailure& failure) {
    coordinatesFailed = failure;
  }

  // The coordinate source may have failed to open at this point; ReadIndexHeader just keeps a
  // reference to it and reads the index alone.
  Opened<DatabaseIndex> indexRead = ReadIndexHeader(files.Index(), files.Coordinates());
  if (indexRead.status != HeaderStatus::kRead) {
    // kReadFailed serves sources that return a failed status instead of throwing.
    return unreadable(indexPath, indexRead.status == HeaderStatus::kIndexEndsBeforeHeader
                                     ? kIndexEndsBeforeHeader
                                     : kReadFailed);
  }
  const IndexHeader header = indexRead.next->Header();
  r.headerItems = header.itemCount;
  r.kind = header.Kind() ? header.Kind() : asked_.kind;
  // The joined string is a temporary that lives until the call ends, which is enough because the
  // lambda copies it into r.reason.
  if (!r.kind) return unreadable(indexPath, std::string(kNoKind) + std::string(asked_.kindHint));

  // Held back until here so that the item count and kind are already in r, and a missing kind is
  // reported ahead of this failure. It must come before ReadHeader, which reads the coordinate
  // file.
  if (coordinatesFailed) throw *coordinatesFailed;
  Opened<Database> read = std::move(*indexRead.next).ReadHeader(*r.kind);
  if (read.status != HeaderStatus::kRead) {
    return unreadable(coordinatePath, read.status == HeaderStatus::kCoordinatesEndBeforeCorners
                                          ? kCoordinatesEndBeforeCorners
                                          : kReadFailed);
  }
  r.title = read.next->Header().title;
  r.corners = read.next->Header().storedCorner;

  // Kept in a local until it is known to be complete, so a failed check leaves r.items empty while
  // the title and corners remain.
  DatabaseCheck check = CheckItems(*read.next, asked_.items);
  if (check.failed) return unreadable(coordinatePath, kReadFailed);
  // Damaged() has to be asked before the next line moves the check away.
  r.status = check.Damaged() ? CheckStatus::kDamaged : CheckStatus::kClean;
  r.items = std::move(check);
}

}  // namespace quintaro::mapdb
