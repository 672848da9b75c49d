// The two files of a DORVA database, found beside each other through VSI.
#include "gdal/database_pair.h"

#include <optional>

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

// The pair of a file named NAME.NDX or NAME.LSF (any case).
PairLookup LookUpPartner(const std::string& path, char** siblings) {
  const std::string extension = CPLGetExtension(path.c_str());
  const bool isIndex = EQUAL(extension.c_str(), kIndexExtension);
  const std::string directory = CPLGetPath(path.c_str());
  const std::string base = CPLGetBasename(path.c_str());
  // The other file's extension in the case of the one given, then any case.
  std::string other = isIndex ? kCoordinateExtension : kIndexExtension;
  if (extension == CPLString(extension).tolower()) other = CPLString(other).tolower();
  const std::string otherName = base + "." + other;
  PairLookup lookup;
  const std::optional<std::string> partner = Resolve(directory, otherName, siblings);
  if (!partner) {
    lookup.status = PairLookup::Status::kMissingPartner;
    lookup.present = path;
    lookup.missing = CPLFormFilename(directory.c_str(), otherName.c_str(), nullptr);
    return lookup;
  }
  lookup.status = PairLookup::Status::kFound;
  lookup.pair = isIndex ? DatabasePair{path, *partner} : DatabasePair{*partner, path};
  return lookup;
}

}  // namespace

bool HasDatabaseExtension(const std::string& path) {
  const std::string extension = CPLGetExtension(path.c_str());
  return EQUAL(extension.c_str(), kIndexExtension) ||
         EQUAL(extension.c_str(), kCoordinateExtension);
}

PairLookup LookUpDatabasePair(const std::string& path, char** siblings, bool byDatabaseName) {
  if (HasDatabaseExtension(path)) return LookUpPartner(path, siblings);
  if (!byDatabaseName || path.empty()) return {};
  // NAME: its index file, as the converter opens it.
  const std::string directory = CPLGetPath(path.c_str());
  const std::string indexName = std::string(CPLGetFilename(path.c_str())) + "." + kIndexExtension;
  const std::optional<std::string> index = Resolve(directory, indexName, siblings);
  if (!index) return {};
  return LookUpPartner(*index, siblings);
}

}  // namespace quintaro::gdal
