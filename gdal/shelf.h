// A shelf: a folder of DORVA databases opened as one GDAL dataset. The
// folder is listed once and its files paired by the one rule
// (mapdb/shelf_databases.h); each database, a member, is read only when
// asked, through a single open of its own (gdal/ogr_dorva.h) that the
// shelf keeps while it is used, with a bounded number of files open at
// once (gdal/vsi_file_pool.h). What a member says is the shelf's to give
// (gdal/shelf_messages.h): a member that cannot be read never fails the
// shelf.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gdal/held.h"
#include "gdal/layer_rules.h"
#include "gdal/ogr_dorva.h"
#include "gdal/shelf_check.h"
#include "gdal/shelf_messages.h"
#include "gdal/vsi_file_pool.h"
#include "mapdb/check_result.h"
#include "mapdb/database_check.h"
#include "mapdb/shelf_databases.h"
#include "ogr_spatialref.h"

namespace quintaro::gdal {

// The prefix that makes GDAL open a path with this driver (GDAL 3.6's
// ogrinfo and ogr2ogr have no -if).
constexpr const char* kDriverPrefix = "DORVA:";
// The shelf's open options.
constexpr const char* kLayoutOption = "LAYOUT";
constexpr const char* kMergedLayout = "MERGED";
constexpr const char* kPerDatabaseLayout = "PER_DATABASE";
constexpr const char* kRecursiveOption = "RECURSIVE";
constexpr const char* kTargetSrsOption = "TARGET_SRS";
// Its first layer, and the field that names a feature's database.
constexpr const char* kCatalogLayerName = "catalog";
constexpr const char* kDatabaseField = "database";

// Member datasets kept open after their use, and files open at once: a
// member holds up to two files for each of its readers.
constexpr std::size_t kKeptMembers = 16;
constexpr std::size_t kOpenFiles = 64;

// A merged feature's FID: the member's number (1, 2, ... in the order of
// the names) above bit kMemberFidShift, the member's own FID below it (at
// most 2^31 items x 10000 points, below 2^45).
constexpr int kMemberFidShift = 45;
constexpr std::int64_t kMemberFidMask = (std::int64_t{1} << kMemberFidShift) - 1;
constexpr std::int64_t kMostMembers = (std::int64_t{1} << (62 - kMemberFidShift)) - 1;

enum class ShelfLayout { kMerged, kPerDatabase };

struct ShelfOptions {
  ShelfLayout layout = ShelfLayout::kMerged;
  bool recursive = false;
  std::optional<mapdb::DatabaseKind> kind;  // KIND, for an index that does not say it
  std::string parameters;  // PARAMETERS: for a geodetic member without a file of its own
  std::string targetSrs;   // TARGET_SRS as given, empty without
};

// What a member's coordinates are, known without opening it.
enum class MemberSystem {
  kNone,       // it does not open: its header, its kind or its parameters fail
  kCartesian,  // x and y as stored, in no known system
  kDegrees,    // geodetic without parameters: longitude and latitude
  kProjected,  // geodetic, projected with its parameter file (crs)
};

struct ShelfMember {
  mapdb::ShelfDatabase listed;  // paths relative to the shelf
  std::string name;             // relative to the shelf ("sub/ROADS")
  std::int64_t number = 0;      // 1, 2, ... in the order of the names
  // The files through VSI; the parameter file is the member's own or the
  // shelf's PARAMETERS, empty for none.
  std::string indexPath;
  std::string coordinatePath;
  std::string parametersPath;
  // The header, read once.
  bool probed = false;
  bool readable = false;  // the header reads and the kind is known
  bool kindFromOption = false;
  std::optional<mapdb::DatabaseKind> kind;
  // The system, read once (for a geodetic member, from its parameter file).
  std::optional<MemberSystem> system;
  std::string crs;  // kProjected: the PROJ definition
  // The single open: the parameters it read and checked, and the counts
  // and extents of its one pass, kept for its next open.
  bool openFailed = false;
  std::optional<LoadedParameters> loaded;
  std::optional<std::array<LayerSummary, kLayerCount>> summary;
  std::weak_ptr<Dataset> open;
  std::optional<mapdb::CheckResult> report;
};

class Shelf {
 public:
  // `folder` is the shelf's path through VSI; `listed` its databases;
  // `fileInodes` what its listing tells of each entry (ShelfChecks).
  Shelf(std::string folder, ShelfOptions options, std::vector<mapdb::ShelfDatabase> listed,
        std::vector<std::uint64_t> fileInodes);
  ~Shelf();
  Shelf(const Shelf&) = delete;
  Shelf& operator=(const Shelf&) = delete;

  const ShelfOptions& Options() const { return options_; }
  std::size_t Size() const { return members_.size(); }
  ShelfMember& Member(std::size_t index) { return members_[index]; }
  // By number, 1 to Size(); nullptr for no member.
  ShelfMember* ByNumber(std::int64_t number);

  // Whether its header reads and its kind is known (read once, quietly).
  bool Readable(ShelfMember& member);
  // Its coordinates (the parameter file read once, quietly).
  MemberSystem System(ShelfMember& member);
  // Its check, as --check makes it, made once.
  const mapdb::CheckResult& Report(ShelfMember& member);
  // Its single open, kept while it is used and for the next kKeptMembers
  // opens; nullptr when it does not open (its messages given once).
  std::shared_ptr<Dataset> Open(ShelfMember& member);
  // The feature count and extent of one of its layers, from its one pass;
  // nullptr when it does not open or the pass fails.
  const LayerSummary* Summary(ShelfMember& member, LayerKind layer);

  ShelfMessages& Messages() { return messages_; }

 private:
  void ReadSystem(ShelfMember& member);

  std::string folder_;
  ShelfOptions options_;
  ShelfChecks checks_;
  // The parameter files read, by path: the PROJ definition, empty for a
  // file that gives none (a shared PARAMETERS file is read once).
  std::map<std::string, std::string> definitions_;
  VsiFilePool files_{kOpenFiles};  // before the members: their files close into it
  std::vector<ShelfMember> members_;
  std::deque<std::shared_ptr<Dataset>> kept_;
  ShelfMessages messages_;
};

// Calls into a member's datasets and layers with its messages held and
// given as the shelf's: `call` runs while they are held.
template <class Call>
auto WithMemberMessages(Shelf& shelf, const ShelfMember& member, Call&& call) {
  MemberMessages messages(shelf.Messages(), member.name);
  return call();
}

}  // namespace quintaro::gdal
