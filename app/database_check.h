// The check of one database found in a folder: its files opened for reading
// on the program's channels, its header and items read through the model
// of a database (mapdb/), as a conversion reads them, with no screen,
// nothing projected and nothing created. Every figure read before a
// failure is kept.
#pragma once

#include <optional>
#include <fcntl.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>

#include "app/check_options.h"
#include "app/check_result.h"
#include "app/file_digest.h"
#include "files/channels.h"
#include "files/listed_files.h"
#include "mapdb/folder_databases.h"

namespace quintaro::app {

class DatabaseChecker {
 public:
  explicit DatabaseChecker(const CheckOptions& options) : options_(options) {}

  // The check of `database`, of the folder whose paths start with
  // `folder` ("" or ending in '/'), held open as `folderFd` (AT_FDCWD: its
  // files are opened by their paths), whose listing tells `listed` of its
  // files (nullptr: nothing). nullopt when its index file is one already
  // checked (each database is reported once, whatever names led to it).
  std::optional<CheckResult> Check(const std::string& folder, int folderFd,
                                   const files::ListedFiles* listed,
                                   const mapdb::DatabaseInFolder& database);

 private:
  // Once the files are open, what they hold; a failure passes as a
  // files::FileFailure.
  void ReadDatabase(CheckResult& r, const mapdb::DatabaseInFolder& database);
  // Opens the file at `path` on `channel`: as its entry in the folder held
  // open when it is one, without fstat(2) when the listing tells what the
  // entry `entry` is.
  void Open(int channel, const std::string& path, std::optional<std::size_t> entry);
  // Whether a database whose index file did not open has been seen under
  // `key` (its folder and name, the case of the name ignored) before;
  // records it.
  bool Seen(const std::string& key);

  const CheckOptions& options_;
  std::string folder_;  // the folder of the database being checked
  int folderFd_ = AT_FDCWD;
  const files::ListedFiles* listed_ = nullptr;
  files::Channels channels_;
  std::optional<FileDigest> digest_;
  // The index files checked, by device and inode.
  struct FileKey {
    std::size_t operator()(const std::pair<std::uint64_t, std::uint64_t>& file) const {
      return std::hash<std::uint64_t>()(file.first * 0x9E3779B97F4A7C15ULL ^ file.second);
    }
  };
  std::unordered_set<std::pair<std::uint64_t, std::uint64_t>, FileKey> seenFiles_;
  std::set<std::string> seenNames_;
};

}  // namespace quintaro::app
