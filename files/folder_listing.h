// A folder as the rule that finds a database's files sees it
// (mapdb/database_files.h): whether a name is there as given, the names of
// its entries, and the path of an entry. Each view gives its own listing:
// PosixFolder here, over the file system, for the converter; ListedFolder
// over names listed before, for --check on a shelf (a folder listed once,
// each database looked up among its own few entries); the GDAL driver's
// over VSI and GDAL's list of sibling files.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace quintaro::files {

class FolderListing {
 public:
  virtual ~FolderListing() = default;

  // Whether the folder holds an entry named exactly `name`.
  virtual bool Has(const std::string& name) = 0;
  // The names of its entries, in the order the folder gives them (empty
  // when it cannot be listed).
  virtual std::span<const std::string> Names() = 0;
  // Whether `name` exists although Names() shows no entry equal to it
  // ignoring case: a listing that is not the whole folder.
  virtual bool ExistsUnlisted(const std::string& /*name*/) { return false; }
  // The path of the entry `name` of the folder.
  virtual std::string PathOf(const std::string& name) const = 0;
};

// A path as the folder that holds it and its name there: "maps/ROADS.NDX"
// is in "maps/" and named "ROADS.NDX"; a bare name is in the working
// directory, folder "".
struct PathInFolder {
  std::string folder;  // "" or ending in '/'
  std::string name;
};
PathInFolder SplitPath(const std::string& path);

// A folder of the file system: Has through lstat(2) (a name with a NUL
// byte, which no system call could see whole, is never there), Names
// through one readdir(3) pass, made when first asked.
class PosixFolder final : public FolderListing {
 public:
  // `folder` as PathInFolder gives it.
  explicit PosixFolder(std::string folder) : folder_(std::move(folder)) {}

  bool Has(const std::string& name) override;
  std::span<const std::string> Names() override;
  std::string PathOf(const std::string& name) const override { return folder_ + name; }

 private:
  std::string folder_;
  std::optional<std::vector<std::string>> names_;
};

// Entries listed before, of a folder whose path is `folder` (as
// PathInFolder gives it): a name is there exactly when it is one of them.
// No system call is made.
class ListedFolder final : public FolderListing {
 public:
  ListedFolder(std::string folder, std::vector<std::string> names)
      : folder_(std::move(folder)), names_(std::move(names)) {}

  bool Has(const std::string& name) override;
  std::span<const std::string> Names() override { return names_; }
  std::string PathOf(const std::string& name) const override { return folder_ + name; }

 private:
  std::string folder_;
  std::vector<std::string> names_;
};

}  // namespace quintaro::files
