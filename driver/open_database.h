// Opening a DORVA database for a conversion: the two files on their
// channels, the model of the database over them, and the operator's answer
// when the index does not tell the kind.
#pragma once

#include <optional>
#include <string>

#include "console/console.h"
#include "files/byte_source.h"
#include "files/channels.h"
#include "mapdb/database.h"

namespace quintaro::driver {

// The channels of a database's two files.
constexpr int kIndexChannel = 2;
constexpr int kCoordinateChannel = 3;

enum class OpenOutcome {
  kOpened,
  kMissing,     // "FILE NOT FOUND: " and the file's name were written
  kAmbiguous,   // two files match a name ignoring case: both were named
  kUnreadable,  // a file does not hold its header or corners: the reason
                // and "RETURNING TO ALLOW RE-ENTRY." were written
  kKindUntold,  // the index does not tell the kind, and none was given
};

// Where the kind of a database comes from when its index does not tell it:
// the operator's answer, or a kind given beforehand (when there is one).
struct UntoldKind {
  bool ask = true;
  std::optional<mapdb::DatabaseKind> given;  // when not asked
};

struct OpenedDatabase {
  OpenOutcome outcome = OpenOutcome::kMissing;
  std::optional<mapdb::Database> database;  // kOpened: its header read
  std::string missingFile;                   // kMissing, kAmbiguous: the name shown
  std::string firstMatch, secondMatch;       // kAmbiguous: the two files
  mapdb::HeaderStatus problem = mapdb::HeaderStatus::kRead;  // kUnreadable: why
};

// Opens NAME.NDX on channel 2 and NAME.LSF on channel 3 (read only, each
// name matched ignoring case when it does not exist as typed) and reads
// them through the database model over `index` and `coordinates`, sources
// over those two channels: the index header, the kind (as `untold` says
// when the index does not tell it), the title and the corners. Unless it
// is kOpened, nothing is left open. Other failures throw
// files::FileFailure.
OpenedDatabase OpenDatabase(files::Channels& channels, console::Console& console,
                            const std::string& databaseName, files::ByteSource& index,
                            files::ByteSource& coordinates, const UntoldKind& untold = {});

// The two lines after a database that cannot be read.
void ShowUnreadable(console::Console& console, mapdb::HeaderStatus problem);

}  // namespace quintaro::driver
