// The two files of a DORVA database, found beside each other through VSI.
#include "gdal/database_pair.h"

#include "cpl_conv.h"
#include "gdal/vsi_folder.h"
#include "mapdb/database_files.h"

namespace quintaro::gdal {

namespace {

PairLookup Ambiguous(const std::string& present, const mapdb::NameLookup& found) {
  PairLookup lookup;
  lookup.status = PairLookup::Status::kAmbiguous;
  lookup.present = present;
  lookup.missing = found.path;
  lookup.first = found.first;
  lookup.second = found.second;
  return lookup;
}

// The pair of a file named NAME.NDX or NAME.LSF (any case), as given.
PairLookup LookUpPartner(const std::string& path, char** siblings) {
  VsiFolder folder(CPLGetPath(path.c_str()), siblings);
  const mapdb::NameLookup partner = mapdb::FindPartner(folder, CPLGetFilename(path.c_str()));
  if (partner.found == mapdb::NameLookup::Found::kSeveral) return Ambiguous(path, partner);
  PairLookup lookup;
  if (!partner.Exists()) {
    lookup.status = PairLookup::Status::kMissingPartner;
    lookup.present = path;
    lookup.missing = partner.path;
    return lookup;
  }
  lookup.status = PairLookup::Status::kFound;
  const bool isIndex = mapdb::DatabaseFileOf(CPLGetFilename(path.c_str())) ==
                       mapdb::DatabaseFile::kIndex;
  lookup.pair = isIndex ? DatabasePair{path, partner.path} : DatabasePair{partner.path, path};
  return lookup;
}

}  // namespace

bool HasDatabaseExtension(const std::string& path) {
  return mapdb::DatabaseFileOf(CPLGetFilename(path.c_str())).has_value();
}

PairLookup LookUpDatabasePair(const std::string& path, char** siblings, bool byDatabaseName) {
  if (HasDatabaseExtension(path)) return LookUpPartner(path, siblings);
  if (!byDatabaseName || path.empty()) return {};
  // NAME: its index file, as the converter opens it, else its coordinate
  // file, whose missing partner is then named.
  VsiFolder folder(CPLGetPath(path.c_str()), siblings);
  const std::string name = CPLGetFilename(path.c_str());
  for (const std::string_view extension : {mapdb::kIndexExtension, mapdb::kCoordinateExtension}) {
    const mapdb::NameLookup file = mapdb::FindName(folder, name + std::string(extension));
    if (file.found == mapdb::NameLookup::Found::kSeveral) return Ambiguous("", file);
    if (file.Exists()) return LookUpPartner(file.path, siblings);
  }
  return {};
}

}  // namespace quintaro::gdal
