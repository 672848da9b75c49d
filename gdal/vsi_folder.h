// A directory through VSI, as the rule that finds a database's files sees
// it (files/folder_listing.h, mapdb/database_files.h). With GDAL's list of
// sibling files, a name is there as given when the list holds it, and a
// name that the list does not show may still exist (GDAL may be told not
// to read directories): VSI is asked. Without one, VSIStatExL and one
// VSIReadDir, made when first asked.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "files/folder_listing.h"

namespace quintaro::gdal {

// Whether `path` is a folder through VSI.
bool IsVsiFolder(const std::string& path);

class VsiFolder final : public files::FolderListing {
 public:
  // `directory` as CPLGetPath gives it ("" for the working directory);
  // `siblings`, when not null, GDAL's listing of it, which must outlive
  // the folder.
  VsiFolder(std::string directory, char** siblings)
      : directory_(std::move(directory)), siblings_(siblings) {}

  bool Has(const std::string& name) override;
  std::span<const std::string> Names() override;
  bool ExistsUnlisted(const std::string& name) override;
  std::string PathOf(const std::string& name) const override;

 private:
  std::string directory_;
  char** siblings_;
  std::optional<std::vector<std::string>> names_;
};

}  // namespace quintaro::gdal
