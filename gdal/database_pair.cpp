// The two files of a DORVA database, found beside each other through VSI.
#include "gdal/database_pair.h"

#include "cpl_conv.h"
#include "cpl_string.h"
#include "cpl_vsi.h"

namespace quintaro::gdal {

namespace {

constexpr const char* kIndexExtension = "NDX";
constexpr const char* kCoordinateExtension = "LSF";

bool Exists(const std::string& path) {
  VSIStatBufL st;
  return VSIStatExL(path.c_str(), &st, VSI_STAT_EXISTS_FLAG) == 0;
}

// `name` in `directory`: as given when it exists, else the one entry that
// equals it ignoring case. The listing is GDAL's own when it has one.
std::optional<std::string> Resolve(const std::string& directory, const std::string& name,
                                   char** siblings) {
  const std::string asGiven = CPLFormFilename(directory.c_str(), name.c_str(), nullptr);
  if (siblings != nullptr ? CSLFindStringCaseSensitive(siblings, name.c_str()) >= 0
                          : Exists(asGiven)) {
    return asGiven;
  }
  char** own = nullptr;
  if (siblings == nullptr) own = VSIReadDir(directory.empty() ? "." : directory.c_str());
  char** listing = siblings != nullptr ? siblings : own;
  std::optional<std::string> found;
  int matches = 0;
  for (char** entry = listing; entry != nullptr && *entry != nullptr; ++entry) {
    if (EQUAL(*entry, name.c_str())) {
      ++matches;
      found = CPLFormFilename(directory.c_str(), *entry, nullptr);
    }
  }
  CSLDestroy(own);
  if (matches == 1) return found;
  // A listing that does not show the file (GDAL may be told not to read
  // directories): the name as given, when it exists.
  if (matches == 0 && siblings != nullptr && Exists(asGiven)) return asGiven;
  return std::nullopt;
}

}  // namespace

std::optional<DatabasePair> FindDatabasePair(const std::string& path, char** siblings) {
  const std::string extension = CPLGetExtension(path.c_str());
  const bool isIndex = EQUAL(extension.c_str(), kIndexExtension);
  if (!isIndex && !EQUAL(extension.c_str(), kCoordinateExtension)) return std::nullopt;
  const std::string directory = CPLGetPath(path.c_str());
  const std::string base = CPLGetBasename(path.c_str());
  // The other file's extension in the case of the one given, then any case.
  const char* otherUpper = isIndex ? kCoordinateExtension : kIndexExtension;
  std::string other = otherUpper;
  const bool lowerGiven = extension == CPLString(extension).tolower();
  if (lowerGiven) other = CPLString(other).tolower();
  const std::optional<std::string> partner =
      Resolve(directory, base + "." + other, siblings);
  if (!partner) return std::nullopt;
  if (isIndex) return DatabasePair{path, *partner};
  return DatabasePair{*partner, path};
}

}  // namespace quintaro::gdal

