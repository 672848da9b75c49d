// The check of one database found in a folder, on the program's channels:
// the model's check (mapdb/database_check.h) over the files opened for
// reading, a walked folder's by their entries in the folder held open
// (without fstat(2) where the folder's listing tells what they are), and
// with --sha256 the digest of both files.
#pragma once

#include <fcntl.h>

#include <optional>
#include <string>

#include "app/check_options.h"
#include "app/check_result.h"
#include "app/file_digest.h"
#include "files/channels.h"
#include "files/listed_files.h"
#include "mapdb/database_check.h"
#include "mapdb/folder_databases.h"

namespace quintaro::app {

class DatabaseChecker {
 public:
  explicit DatabaseChecker(const CheckOptions& options);

  // The check of `database`, of the folder whose paths start with
  // `folder` ("" or ending in '/'), held open as `folderFd` (AT_FDCWD: its
  // files are opened by their paths), whose listing tells `listed` of its
  // files (nullptr: nothing). nullopt when its index file is one already
  // checked (each database is reported once, whatever names led to it).
  std::optional<CheckResult> Check(const std::string& folder, int folderFd,
                                   const files::ListedFiles* listed,
                                   const mapdb::DatabaseInFolder& database);

 private:
  class ChannelSources;

  const CheckOptions& options_;
  mapdb::DatabaseChecks checks_;
  files::Channels channels_;
  std::optional<FileDigest> digest_;
};

}  // namespace quintaro::app
