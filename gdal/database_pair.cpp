// The two files of a DORVA database, found beside each other through VSI.
#include "gdal/database_pair.h"

#include <optional>
#include <span>
#include <vector>

#include "cpl_conv.h"
#include "cpl_string.h"
#include "cpl_vsi.h"
#include "files/folder_listing.h"
#include "mapdb/database_files.h"

namespace quintaro::gdal {

namespace {

bool Exists(const std::string& path) {
  VSIStatBufL st;
  return VSIStatExL(path.c_str(), &st, VSI_STAT_EXISTS_FLAG) == 0;
}

// A directory through VSI: GDAL's list of sibling files when it has one
// (a name is there as given when the list holds it; a list that does not
// show a name may still be partial, as GDAL may be told not to read
// directories: such a name exists when VSI finds it), else VSIStatExL and
// one VSIReadDir, made when first asked.
class VsiFolder final : public files::FolderListing {
 public:
  VsiFolder(std::string directory, char** siblings)
      : directory_(std::move(directory)), siblings_(siblings) {}

  bool Has(const std::string& name) override {
    if (siblings_ != nullptr) return CSLFindStringCaseSensitive(siblings_, name.c_str()) >= 0;
    return Exists(PathOf(name));
  }
  std::span<const std::string> Names() override {
    if (!names_) {
      names_.emplace();
      const CPLStringList own(siblings_ != nullptr
                                  ? nullptr
                                  : VSIReadDir(directory_.empty() ? "." : directory_.c_str()));
      const char* const* listing = siblings_ != nullptr ? siblings_ : own.List();
      for (const char* const* entry = listing; entry != nullptr && *entry != nullptr; ++entry) {
        names_->emplace_back(*entry);
      }
    }
    return *names_;
  }
  bool ExistsUnlisted(const std::string& name) override {
    return siblings_ != nullptr && Exists(PathOf(name));
  }
  std::string PathOf(const std::string& name) const override {
    return CPLFormFilename(directory_.c_str(), name.c_str(), nullptr);
  }

 private:
  std::string directory_;
  char** siblings_;
  std::optional<std::vector<std::string>> names_;
};

// The pair of a file named NAME.NDX or NAME.LSF (any case), as given.
PairLookup LookUpPartner(const std::string& path, char** siblings) {
  VsiFolder folder(CPLGetPath(path.c_str()), siblings);
  const mapdb::NameLookup partner = mapdb::FindPartner(folder, CPLGetFilename(path.c_str()));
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
  // NAME: its index file, as the converter opens it.
  VsiFolder folder(CPLGetPath(path.c_str()), siblings);
  const mapdb::NameLookup index = mapdb::FindName(
      folder, std::string(CPLGetFilename(path.c_str())) + std::string(mapdb::kIndexExtension));
  if (!index.Exists()) return {};
  return LookUpPartner(index.path, siblings);
}

}  // namespace quintaro::gdal
