// The check of one database found in a folder (mapdb/folder_databases.h),
// whoever reads its files: its files opened, its header and items read
// through the model of a database, as a conversion reads them, with
// nothing projected and nothing created, into one CheckResult. Every
// figure read before a failure is kept. The command line's --check reads
// the files on its channels, the GDAL driver's catalog of a shelf through
// the same channels or GDAL's virtual files: each gives its CheckSources.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "files/byte_source.h"
#include "files/failures.h"
#include "mapdb/check.h"
#include "mapdb/check_result.h"
#include "mapdb/folder_databases.h"
#include "mapdb/records.h"

namespace quintaro::mapdb {

// The two files of one database as a check opens and reads them. Every
// open and read that fails throws its files::FileFailure.
class CheckSources {
 public:
  // A file's identity (device, inode), by which a file reached under two
  // names is checked once.
  using Identity = std::pair<std::uint64_t, std::uint64_t>;

  virtual ~CheckSources() = default;
  // Opens `path` as the index file (the coordinate file).
  virtual void OpenIndex(const std::string& path) = 0;
  virtual void OpenCoordinates(const std::string& path) = 0;
  // After its open: the file's size as the open found it.
  virtual std::uint64_t IndexBytes() = 0;
  virtual std::uint64_t CoordinateBytes() = 0;
  // After its open: the index file's identity, when the files have one.
  virtual std::optional<Identity> IndexIdentity() = 0;
  // After their opens: the files as sources.
  virtual files::ByteSource& Index() = 0;
  virtual files::ByteSource& Coordinates() = 0;
  // Whether `path`, a file that opened as no file, is a folder.
  virtual bool IsFolder(const std::string& path) = 0;
};

// What is asked of the check beyond adding up, and the kind of a database
// whose index does not say it.
struct CheckAsked {
  CheckRequest items;
  std::optional<DatabaseKind> kind;
  // How the view is told to give a kind, after the words for a database
  // that does not say it ("give --kind G or --kind C").
  std::string_view kindHint;
};

// Checks databases, each once whatever names lead to it.
class DatabaseChecks {
 public:
  explicit DatabaseChecks(CheckAsked asked) : asked_(asked) {}

  // The check of `database`, of the folder whose paths start with `folder`
  // ("" or ending in '/'), its files read through `files`. nullopt when
  // it was checked already under another name (the same index file, or the
  // same unclear or missing name).
  std::optional<CheckResult> Check(const std::string& folder, const DatabaseInFolder& database,
                                   CheckSources& files);

 private:
  // Once the index file is open, what the files hold; a failure passes as
  // a files::FileFailure.
  void ReadDatabase(CheckResult& r, const DatabaseInFolder& database, CheckSources& files);
  // Whether a database without an index file that opened was seen under
  // `key` (its folder and name, the case of the name ignored) before;
  // records it.
  bool Seen(const std::string& key);

  // A file's identity as one number for the set of those seen.
  struct IdentityHash {
    std::size_t operator()(const CheckSources::Identity& identity) const {
      return std::hash<std::uint64_t>()(identity.first * kIdentityMix ^ identity.second);
    }
  };
  static constexpr std::uint64_t kIdentityMix = 0x9E3779B97F4A7C15;  // 2^64 / golden ratio

  CheckAsked asked_;
  std::unordered_set<CheckSources::Identity, IdentityHash> seenFiles_;
  std::set<std::string> seenNames_;
};

// The reason for a file that cannot be opened or read, naming it (a folder
// that opened as no file: that it is a folder).
std::string FailureReason(const files::FileFailure& failure, bool isFolder);

}  // namespace quintaro::mapdb
