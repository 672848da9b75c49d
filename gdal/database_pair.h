// Finding the two files of a DORVA database, NAME.NDX and NAME.LSF, from the
// name of either, through VSI. A name that does not exist as given is
// matched ignoring case against the entries of its directory, as the
// converter matches the names it is given: when exactly one entry matches.
#pragma once

#include <optional>
#include <string>

namespace quintaro::gdal {

struct DatabasePair {
  std::string indexPath;
  std::string coordinatePath;
};

// The pair of `path` when its name ends in .NDX or .LSF (any case) and the
// other file of the pair exists beside it; nullopt otherwise. `siblings`,
// when not null, is the directory's listing that GDAL already holds.
std::optional<DatabasePair> FindDatabasePair(const std::string& path,
                                             char** siblings = nullptr);

}  // namespace quintaro::gdal
