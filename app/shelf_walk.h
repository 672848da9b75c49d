// What the names after --check lead to, database by database: a folder is
// every database in it (with --recursive, in its subfolders too, a
// folder's own databases before its subfolders', each in name order); any
// other name is one database, NAME, NAME.NDX or NAME.LSF in any case (a
// folder named like a database file, X.NDX, is the file of database X,
// which is no file). Each folder is listed once, however many names lead
// into it (mapdb/folder_databases.h).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "files/listed_files.h"
#include "mapdb/folder_databases.h"

namespace quintaro::app {

class ShelfWalk {
 public:
  // A database of a folder whose paths start with `folder` ("" or ending
  // in '/'), held open as `folderFd` while its databases are checked
  // (AT_FDCWD: the paths as they stand), with what the folder's listing
  // tells of its files (nullptr: nothing, for a database named on its
  // own).
  using Each = std::function<void(const std::string& folder, int folderFd,
                                  const files::ListedFiles* listed,
                                  const mapdb::DatabaseInFolder&)>;
  // A folder that cannot be listed, and the errno value that says why.
  using Unlisted = std::function<void(const std::string& folder, int error)>;

  ShelfWalk(bool recursive, Each each, Unlisted unlisted);
  ~ShelfWalk();
  ShelfWalk(const ShelfWalk&) = delete;
  ShelfWalk& operator=(const ShelfWalk&) = delete;

  // Every database that `name` leads to.
  void Walk(const std::string& name);

 private:
  struct NamedFolder;
  void WalkFolder(const std::string& path);
  mapdb::FolderDatabases& FolderOf(const std::string& folder);

  bool recursive_;
  Each each_;
  Unlisted unlisted_;
  // The folders that named databases are in, each listed when first asked.
  std::map<std::string, std::unique_ptr<NamedFolder>> folders_;
};

}  // namespace quintaro::app
