// Finding the two files of a DORVA database, NAME.NDX and NAME.LSF, from the
// name of either or from NAME itself (the name the converter takes),
// through VSI, by the database model's one rule (mapdb/database_files.h):
// a name that does not exist as given is matched ignoring case against the
// entries of its directory, when exactly one entry matches. The listing is
// GDAL's own list of sibling files when it has one, else one VSIReadDir.
#pragma once

#include <string>

namespace quintaro::gdal {

struct DatabasePair {
  std::string indexPath;
  std::string coordinatePath;
};

struct PairLookup {
  enum class Status {
    kNoDatabase,      // not the name of a database file, nor of a database
    kMissingPartner,  // one file of the pair is there, not the other
    kAmbiguous,       // two entries match a name ignoring case
    kFound,
  };
  Status status = Status::kNoDatabase;
  DatabasePair pair;    // kFound
  std::string present;  // kMissingPartner, kAmbiguous: the file found first, if any
  std::string missing;  // kMissingPartner: the name its partner would have;
                        // kAmbiguous: the name looked for
  std::string first, second;  // kAmbiguous: the two entries that match it
};

// The pair of `path`: when its name ends in .NDX or .LSF (any case), the
// file itself and the other file of the pair beside it; else, when
// `byDatabaseName`, `path` is taken as NAME and NAME.NDX (any case) is
// looked for, then its partner; when there is no NAME.NDX, NAME.LSF, so
// that the missing index file is named. `siblings`, when not null, is the
// directory's listing that GDAL already holds.
PairLookup LookUpDatabasePair(const std::string& path, char** siblings, bool byDatabaseName);

// Whether the name of `path` ends in .NDX or .LSF, in any case.
bool HasDatabaseExtension(const std::string& path);

}  // namespace quintaro::gdal
