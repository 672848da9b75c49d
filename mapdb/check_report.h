// The check of one database as data, the same for every view that shows
// it: the command line's --check prints it as a line of text or of JSON,
// the GDAL driver's catalog of a shelf holds it as a feature. The keys below
// name its values and give their types, in the order both views show them;
// each view adds what is its own (the driver: where the files lie relative
// to the shelf, the coordinate system).
//
// The check reads the files through sources that throw files::FileFailure
// when an open or a read fails (the converter's channels throw it; the
// driver's check sources over VSI throw it too), so that a failure is
// reported in the same words whichever view met it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "files/byte_source.h"
#include "files/failures.h"
#include "mapdb/check.h"
#include "mapdb/database.h"
#include "mapdb/records.h"

namespace quintaro::mapdb {

// Every database clean, one damaged (a file ends before a record it should
// hold), one that cannot be opened or read.
enum class CheckStatus { kClean, kDamaged, kUnreadable };
// "clean", "damaged", "unreadable".
const char* CheckStatusName(CheckStatus status);

// Why a database cannot be checked.
enum class Unreadable {
  kNone,
  kFileFailure,                  // an open or a read failed (failure below)
  kIndexEndsBeforeHeader,        // the index file lacks record 1
  kCoordinatesEndBeforeCorners,  // the coordinate file lacks records 1 to 5
  kNoKind,                       // the index does not say the kind, none was given
  kSeveralFiles,                 // two entries match one file's name (several below)
};

// The two files of one database as a check reads them.
class CheckedFiles {
 public:
  virtual ~CheckedFiles() = default;
  // Opens both files for reading; throws files::FileFailure.
  virtual void Open() = 0;
  // After Open: the files as sources whose reads throw files::FileFailure.
  virtual files::ByteSource& Index() = 0;
  virtual files::ByteSource& Coordinates() = 0;
};

struct CheckReport {
  std::string database;  // the name the view reports it by
  std::string indexPath;
  std::string coordinatePath;
  CheckStatus status = CheckStatus::kUnreadable;
  std::optional<DatabaseKind> kind;   // the index's letter, else the one given
  std::optional<float> headerItems;   // ItemCount, once the header was read
  std::optional<DatabaseHeader> header;  // the title and the corners, likewise
  DatabaseCheck check;                // the items and points; known unless unreadable
  Unreadable unreadable = Unreadable::kNone;
  files::FileFailure failure{0, "", files::Operation::kOpen};  // kFileFailure
  std::string several[2];                                      // kSeveralFiles
};

// Checks the database whose files are `files` (named `indexPath` and
// `coordinatePath` in the report): the header, then every item record and
// point record, counted. `givenKind` is used when the index does not say
// the kind.
CheckReport CheckDatabase(std::string database, std::string indexPath,
                          std::string coordinatePath, CheckedFiles& files,
                          std::optional<DatabaseKind> givenKind);

// The report of a database that is not checked: two entries (`first`,
// `second`) match the name of one of its files ignoring case.
CheckReport SeveralFilesReport(std::string database, std::string first, std::string second);

// Why `report` is unreadable, in words; "" when it is not. `kindHint` is
// how the view is told the kind ("give --kind G or --kind C"), added to the
// words for a database that does not say it.
std::string ReasonText(const CheckReport& report, std::string_view kindHint);

// One value of a report, typed as JSON types it.
struct CheckValue {
  enum class Type { kNull, kText, kInteger, kReal };
  Type type = Type::kNull;
  std::string text;          // kText; kReal: the shortest text of the 4-byte real
  std::int64_t integer = 0;  // kInteger
};

// A key of the report: its name, the type of its values when it has one,
// and whether it is left out where it has none (the reason: only an
// unreadable database has one).
struct CheckKey {
  std::string_view name;
  CheckValue::Type type;
  bool leftOutWhenNull;
};

// The keys in the order the views show them.
std::span<const CheckKey> CheckKeys();
// The value of key `index` of CheckKeys() for `report`; `reason` is
// ReasonText in the view's words.
CheckValue CheckKeyValue(std::size_t index, const CheckReport& report,
                         const std::string& reason);

}  // namespace quintaro::mapdb
