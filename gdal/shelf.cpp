// A shelf's members: read once, opened when asked, kept while used.
#include "gdal/shelf.h"

#include <algorithm>
#include <utility>

#include "cpl_conv.h"
#include "cpl_error.h"
#include "cpl_string.h"
#include "gdal/debug_messages.h"
#include "gdal/parameter_source.h"
#include "gdal/quiet_errors.h"
#include "gdal/shelf_check.h"
#include "gdal/vsi_records.h"
#include "mapdb/database.h"
#include "projlib/parameters.h"
#include "projlib/proj_definition.h"
#include "projlib/projection.h"

namespace quintaro::gdal {

namespace {

std::string PathIn(const std::string& folder, const std::string& relative) {
  // With an empty folder a joining slash would turn a relative path into an absolute one.
  return folder.empty() ? relative : folder + "/" + relative;
}

// The PROJ definition of the parameter file read from `source`, read as a
// single open reads it; empty when it gives none.
std::string Definition(projlib::ParameterSource& source) {
  projlib::ProjectionParameters p;
  try {
    if (projlib::ReadParameterItems(source, p) != projlib::ParameterRead::kRead) return "";
  } catch (const projlib::ParameterFileFailure&) {
    return "";
  }
  projlib::Projection projection(p);
  DebugMessages messages;
  // Only the success of the set-up counts here: the projection is dropped afterwards, and
  // parameters it refuses give no definition.
  if (!projection.SetUp(messages)) return "";
  const projlib::CrsDefinition crs = projlib::ProjDefinition(p);
  return crs.ok ? crs.proj : "";
}

// The same for the parameter file at `path`, through VSI.
std::string Definition(const std::string& path) {
  VsiParameterSource source(path);
  std::string reason;
  if (!source.Open(reason)) return "";
  return Definition(source);
}

}  // namespace

// checks_ is built from the members folder_ and options_, not from the moved-from arguments, so
// those two must stay declared before it in the class.
Shelf::Shelf(std::string folder, ShelfOptions options, std::vector<mapdb::ShelfDatabase> listed,
             std::vector<std::uint64_t> fileInodes)
    : folder_(std::move(folder)),
      options_(std::move(options)),
      checks_(folder_, mapdb::CheckAsked{{}, options_.kind, kCatalogKindHint},
              std::move(fileInodes)) {
  members_.reserve(listed.size());
  std::int64_t number = 0;
  for (mapdb::ShelfDatabase& database : listed) {
    ShelfMember member;
    // Numbers follow the positions in members_, the first being 1; ByNumber relies on this to find
    // a member by index.
    member.number = ++number;
    member.name = database.Name();
    member.indexPath = PathIn(folder_, database.found.index.path);
    member.coordinatePath = PathIn(folder_, database.found.coordinates.path);
    // A database's own parameter file wins over the shared one of the options.
    if (database.found.parameters) {
      member.parametersPath = PathIn(folder_, *database.found.parameters);
    } else {
      member.parametersPath = options_.parameters;
    }
    // Moved last, since the name and the paths above are still taken from `database`.
    member.listed = std::move(database);
    members_.push_back(std::move(member));
  }
}

// The layers' pins go first (their owners), then the kept opens, whose
// files close into the pool.
Shelf::~Shelf() { kept_.clear(); }

ShelfMember* Shelf::ByNumber(std::int64_t number) {
  if (number < 1 || number > static_cast<std::int64_t>(members_.size())) return nullptr;
  // members_ does not grow after the constructor, so the pointer stays valid as long as the shelf.
  return &members_[static_cast<std::size_t>(number - 1)];
}

bool Shelf::Readable(ShelfMember& member) {
  if (member.probed) return member.readable;
  // Set before the first return, so that a failure is remembered as well: readable stays false and
  // later calls do not touch the files again.
  member.probed = true;
  if (!member.listed.Paired()) return false;
  // A check made earlier has already found the kind and the corners, which spares reading the
  // files.
  if (member.report) {
    member.kind = member.report->kind;
    member.readable = member.report->corners.has_value();
    return member.readable;
  }
  // Read quietly ahead of the member's open, which says what fails in its
  // own words.
  const QuietErrors quiet;
  VsiRecords index;
  VsiRecords coordinates;  // not read until the header's second step
  if (!index.Open(member.indexPath)) return false;
  const mapdb::Opened<mapdb::DatabaseIndex> opened = mapdb::ReadIndexHeader(index, coordinates);
  if (opened.status != mapdb::HeaderStatus::kRead) return false;
  member.kind = opened.next->Header().Kind();
  // The header's own kind comes first; the KIND option only fills in for an index that does not
  // tell it.
  if (!member.kind) member.kind = options_.kind;
  if (!member.kind) return false;
  // The title and the four corners.
  VSIStatBufL st;
  if (VSIStatL(member.coordinatePath.c_str(), &st) != 0) return false;
  const auto size = static_cast<std::uint64_t>(st.st_size);
  // Records count from 1, so the last corner's number is also the count of records needed. Were
  // the first corner record 2, four corners would end at record 5, and the file would need five
  // record lengths. Only the size is compared; the coordinate file is not opened.
  const std::uint64_t headerBytes = static_cast<std::uint64_t>(mapdb::kFirstCornerRecord +
                                                               mapdb::kCorners - 1) *
                                    static_cast<std::uint64_t>(
                                        mapdb::CoordinateRecordLength(*member.kind));
  member.readable = size >= headerBytes;
  return member.readable;
}

MemberSystem Shelf::System(ShelfMember& member) {
  if (!member.system) ReadSystem(member);
  return *member.system;
}

void Shelf::ReadSystem(ShelfMember& member) {
  // Stands for every early return below, and gives System a value to dereference even when the
  // member fails.
  member.system = MemberSystem::kNone;
  if (!Readable(member)) return;
  // Tested before the parameters, so a Cartesian member ignores a shared PARAMETERS file.
  if (member.kind == mapdb::DatabaseKind::kCartesian) {
    member.system = MemberSystem::kCartesian;
    return;
  }
  if (member.parametersPath.empty()) {
    member.system = MemberSystem::kDegrees;
    return;
  }
  // The parameter file as the single open reads it; its words for a file
  // that fails come when the member is opened.
  auto known = definitions_.find(member.parametersPath);
  if (known == definitions_.end()) {
    // A database's own file is read as its listing gives it, where it can
    // be; a shared PARAMETERS file, and any other, through VSI.
    const QuietErrors quiet;
    std::string definition;
    const bool own = member.listed.found.parameters.has_value();
    // A member without its own file skips ReadParameters. When that call returns false, the
    // definition is read anew through VSI and replaces whatever the callback may have set.
    if (!own || !checks_.ReadParameters(member.listed, member.parametersPath,
                                        [&](projlib::ParameterSource& source) {
                                          definition = Definition(source);
                                        })) {
      definition = Definition(member.parametersPath);
    }
    // An empty definition is stored too, so a file that fails is not read again for the next
    // member that shares it.
    known = definitions_.emplace(member.parametersPath, std::move(definition)).first;
  }
  if (known->second.empty()) return;
  member.crs = known->second;
  member.system = MemberSystem::kProjected;
}

const mapdb::CheckResult& Shelf::Report(ShelfMember& member) {
  // Kept in the member, so the returned reference lasts as long as the shelf. If made before the
  // first Readable call, it also answers that call.
  if (!member.report) member.report = checks_.Check(member.listed);
  return *member.report;
}

// Reuses the dataset while anyone still holds it, otherwise opens it anew with what earlier opens
// left in the member. A failure is final: openFailed makes later calls return nullptr without
// repeating the messages.
std::shared_ptr<Dataset> Shelf::Open(ShelfMember& member) {
  if (member.openFailed) return nullptr;
  std::shared_ptr<Dataset> dataset = member.open.lock();
  if (!dataset) {
    if (!member.listed.Paired()) {
      member.openFailed = true;
      // When both files are missing, the message names the index.
      const mapdb::NameLookup& missing =
          member.listed.found.index.Exists() ? member.listed.found.coordinates : member.listed.found.index;
      messages_.Give(member.name, CE_Warning,
                     missing.found == mapdb::NameLookup::Found::kSeveral
                         ? missing.first + " and " + missing.second +
                               " both match one file of the database: neither is read"
                         : missing.path + " is missing: a database is both files, NAME.NDX "
                                          "and NAME.LSF");
      return nullptr;
    }
    // Called for member.kind, which decides below whether parameters are passed. Its result is
    // ignored on purpose: a member that does not read still goes to OpenFiles, whose error tells
    // why.
    Readable(member);
    CPLStringList options;
    if (options_.kind) {
      options.SetNameValue(kKindOption, std::string(1, mapdb::KindLetter(*options_.kind)).c_str());
    }
    if (member.kind == mapdb::DatabaseKind::kGeodetic && !member.parametersPath.empty()) {
      options.SetNameValue(kParametersOption, member.parametersPath.c_str());
    }
    Dataset* opened = WithMemberMessages(*this, member, [&] {
      return Dataset::OpenFiles(member.indexPath,
                                DatabasePair{member.indexPath, member.coordinatePath},
                                options.List(), member.loaded ? &*member.loaded : nullptr,
                                &files_);
    });
    if (opened == nullptr) {
      member.openFailed = true;
      return nullptr;
    }
    dataset.reset(opened);
    if (!member.loaded) member.loaded = dataset->Parameters();
    // A weak reference, so the member itself does not keep the dataset open; kept_ and the callers
    // do.
    member.open = dataset;
  }
  // Moves the dataset to the back, so that the front is the one unused for longest. With 16 kept,
  // opening a 17th drops the front one, which closes only once no caller holds it any more.
  const auto kept = std::find(kept_.begin(), kept_.end(), dataset);
  if (kept != kept_.end()) kept_.erase(kept);
  kept_.push_back(dataset);
  if (kept_.size() > kKeptMembers) kept_.pop_front();
  return dataset;
}

const LayerSummary* Shelf::Summary(ShelfMember& member, LayerKind layer) {
  // Once stored, the figures are answered without opening the member, even after its dataset has
  // closed.
  if (!member.summary) {
    const std::shared_ptr<Dataset> dataset = Open(member);
    if (!dataset) return nullptr;
    // Collected in a local array and stored only when all layers have succeeded, so a failed pass
    // leaves no partial summary in the member. The figures are copied because the pointers belong
    // to the dataset, which may close before the member's next use.
    std::array<LayerSummary, kLayerCount> summary{};
    const bool passed = WithMemberMessages(*this, member, [&] {
      for (int i = 0; i < kLayerCount; ++i) {
        const LayerSummary* s = dataset->Summary(static_cast<LayerKind>(i));
        if (s == nullptr) return false;
        summary[i] = *s;
      }
      return true;
    });
    if (!passed) return nullptr;
    member.summary = summary;
  }
  return &(*member.summary)[static_cast<int>(layer)];
}

}  // namespace quintaro::gdal
