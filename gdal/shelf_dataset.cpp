// A shelf opened as a dataset: the options, the layers, and
// the coordinate systems of the merged layers.
#include "gdal/shelf_dataset.h"

#include <algorithm>
#include <utility>

#include "cpl_conv.h"
#include "cpl_string.h"
#include "gdal/printable.h"
#include "gdal/shelf_check.h"
#include "gdal/shelf_listing.h"

namespace quintaro::gdal {

namespace {

// The systems and the names a warning lists at most.
constexpr std::size_t kNamedSystems = 4;
constexpr std::size_t kNamedDatabases = 3;

// A few of `names`, and how many more there are.
std::string SomeNames(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size() && i < kNamedDatabases; ++i) {
    if (i > 0) text += ", ";
    text += PrintableName(names[i]);
  }
  // With ten names the text lists three and ends in "and 7 more".
  if (names.size() > kNamedDatabases) {
    text += " and " + std::to_string(names.size() - kNamedDatabases) + " more";
  }
  return text;
}

}  // namespace

// Null covers both a folder that is declined and a shelf that is refused with an error. Until Load
// succeeds the unique_ptr owns the dataset, so a half-loaded one is destroyed on the way out.
GDALDataset* ShelfDataset::Open(const char* description, const std::string& folder,
                                CSLConstList options, bool forced, bool update, bool verbose) {
  std::unique_ptr<ShelfDataset> dataset(new ShelfDataset());
  dataset->SetDescription(description);
  if (!dataset->Load(folder, options, forced, update, verbose)) return nullptr;
  return dataset.release();
}

// The layers go first: they hold the shelf's members.
ShelfDataset::~ShelfDataset() {
  catalog_.reset();
  merged_.clear();
  perDatabase_.reset();
  shelf_.reset();
}

// The order of the steps matters: options are read first but judged only after the folder has
// proved to be a shelf. A wrong option or an update request on a folder of another driver
// therefore raises no error about it here.
bool ShelfDataset::Load(const std::string& folder, CSLConstList options, bool forced,
                        bool update, bool verbose) {
  folder_ = folder;
  ShelfOptions o;
  o.recursive = CPLTestBool(CSLFetchNameValueDef(options, kRecursiveOption, "NO"));
  const char* parameters = CSLFetchNameValue(options, kParametersOption);
  if (parameters != nullptr) o.parameters = parameters;
  const char* kind = CSLFetchNameValue(options, kKindOption);
  // A text that names no kind leaves o.kind unset, which is reported further down.
  if (kind != nullptr) o.kind = KindOption(kind);
  const char* layout = CSLFetchNameValue(options, kLayoutOption);
  // Any other layout text leaves the default in place for now and is reported once the folder is
  // known to be a shelf.
  if (layout != nullptr && EQUAL(layout, kPerDatabaseLayout)) o.layout = ShelfLayout::kPerDatabase;
  const char* target = CSLFetchNameValue(options, kTargetSrsOption);
  if (target != nullptr) o.targetSrs = target;

  // A folder is the driver's when it holds a database whose files pair up
  // and whose header reads; any other is left to the other drivers,
  // without a word.
  const auto decline = [&]() {
    if (forced) {
      CPLError(CE_Failure, CPLE_OpenFailed,
               "DORVA: %s holds no DORVA database: no index file NAME.NDX with its "
               "coordinate file NAME.LSF beside it whose header reads%s",
               PrintableName(folder).c_str(),
               o.recursive ? "" : " (RECURSIVE=YES looks in its subfolders too)");
    }
    return false;
  };
  std::optional<ShelfListing> listing = ListShelf(folder, o.recursive);
  if (!listing) return decline();
  std::vector<mapdb::ShelfDatabase> databases =
      mapdb::ShelfDatabases(listing->entries, o.recursive);
  // This test needs the listing alone, so a folder without a paired database is declined before
  // the shelf is made and a header is read.
  if (std::none_of(databases.begin(), databases.end(),
                   [](const mapdb::ShelfDatabase& d) { return d.Paired(); })) {
    return decline();
  }
  if (static_cast<std::int64_t>(databases.size()) > kMostMembers) {
    CPLError(CE_Warning, CPLE_AppDefined,
             "DORVA: %s holds %zu databases: the shelf reads the first %lld by name",
             PrintableName(folder).c_str(), databases.size(),
             static_cast<long long>(kMostMembers));
    // Cut before the Shelf is built, so the databases beyond the limit never become members.
    databases.resize(static_cast<std::size_t>(kMostMembers));
  }
  // The inode numbers of the whole listing go along even when databases were cut, because a
  // database refers to its files by their places in that listing.
  shelf_ = std::make_unique<Shelf>(folder, o, std::move(databases),
                                   std::move(listing->fileInodes));
  bool readable = false;
  // One readable member is enough to accept the folder, so the loop stops at the first. Members
  // that do not read stay in the shelf and still get a catalog feature.
  for (std::size_t i = 0; i < shelf_->Size() && !readable; ++i) {
    readable = shelf_->Readable(shelf_->Member(i));
  }
  if (!readable) return decline();
  // Refused only now, when the folder is known to be a shelf, so that a folder of another driver
  // is not refused on its behalf. Without `verbose` the refusal is silent.
  if (update) {
    if (verbose) {
      CPLError(CE_Failure, CPLE_NotSupported,
               "DORVA: the driver reads databases only: open %s read-only",
               PrintableName(folder).c_str());
    }
    return false;
  }

  // The folder is a shelf: its options must be right.
  if (layout != nullptr && !EQUAL(layout, kMergedLayout) && !EQUAL(layout, kPerDatabaseLayout)) {
    CPLError(CE_Failure, CPLE_IllegalArg,
             "DORVA: the open option %s=%s names no layout: use %s=%s (the default) or %s=%s",
             kLayoutOption, layout, kLayoutOption, kMergedLayout, kLayoutOption,
             kPerDatabaseLayout);
    return false;
  }
  if (kind != nullptr && !o.kind) {
    FailKindOption(kind);
    return false;
  }
  // Made with or without a target: it is the source system of members in degrees when
  // TransformationOf builds their transformation.
  crs84_.reset(new OGRSpatialReference());
  crs84_->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  crs84_->SetFromUserInput("OGC:CRS84");
  if (target != nullptr) {
    if (o.layout == ShelfLayout::kPerDatabase) {
      CPLError(CE_Warning, CPLE_IllegalArg,
               "DORVA: the open option %s is used with %s=%s only: with %s=%s each "
               "database's layers keep its own coordinate system",
               kTargetSrsOption, kLayoutOption, kMergedLayout, kLayoutOption,
               kPerDatabaseLayout);
    } else {
      target_.reset(new OGRSpatialReference());
      // Coordinates come out with x as longitude or easting, even for a target such as EPSG:4326
      // whose definition puts latitude first.
      target_->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
      if (target_->SetFromUserInput(target) != OGRERR_NONE) {
        CPLError(CE_Failure, CPLE_IllegalArg,
                 "DORVA: the open option %s=%s names no coordinate system that GDAL knows",
                 kTargetSrsOption, target);
        return false;
      }
    }
  }
  // The other layers wait for GetLayer or GetLayerCount, as making them asks each member for its
  // system.
  catalog_ = std::make_unique<CatalogLayer>(*this);
  return true;
}

// The merged layout has a fixed count. The other one must make its layers to know it, since
// members without a system get none: three members, one of them without, give 1 + 2 * kLayerCount.
int ShelfDataset::GetLayerCount() {
  if (shelf_->Options().layout == ShelfLayout::kMerged) return 1 + kLayerCount;
  MakePerDatabaseLayers();
  return 1 + static_cast<int>(perDatabase_->size());
}

OGRLayer* ShelfDataset::GetLayer(int index) {
  if (index == 0) return catalog_.get();
  // The call to GetLayerCount also makes the per-database layers, so perDatabase_ is set when it
  // is read below.
  if (index < 0 || index >= GetLayerCount()) return nullptr;
  if (shelf_->Options().layout == ShelfLayout::kPerDatabase) {
    return (*perDatabase_)[static_cast<std::size_t>(index - 1)].get();
  }
  if (merged_.empty()) {
    // Must come before the layers are made, as it sets mergedSrs_, which each of them is given. It
    // may stay null, and then the merged layers carry no system.
    DecideSystems();
    for (int i = 0; i < kLayerCount; ++i) {
      merged_.push_back(
          std::make_unique<MergedLayer>(*this, static_cast<LayerKind>(i), mergedSrs_.get()));
    }
  }
  return merged_[static_cast<std::size_t>(index - 1)].get();
}

void ShelfDataset::MakePerDatabaseLayers() {
  if (perDatabase_) return;
  // Set before the loop, so that a shelf whose members all lack a system ends with an empty list
  // and is not gone through again.
  perDatabase_.emplace();
  std::set<std::string> taken;
  for (std::size_t i = 0; i < shelf_->Size(); ++i) {
    ShelfMember& member = shelf_->Member(i);
    // Such a member has no layers of its own and shows in the catalog only.
    if (shelf_->System(member) == MemberSystem::kNone) continue;
    std::string prefix = ShelfLayerPrefix(member.name);
    // Two names that come out alike: the later takes its number too.
    if (!taken.insert(prefix).second) prefix += "_" + std::to_string(member.number);
    for (int k = 0; k < kLayerCount; ++k) {
      perDatabase_->push_back(std::make_unique<MemberLayer>(
          *this, member, static_cast<LayerKind>(k), prefix + "_" + kLayerNames[k]));
    }
  }
}

// The set drops repeats, such as a parameter file that several databases share, while the list
// keeps the order of the members. The caller owns the returned list.
char** ShelfDataset::GetFileList() {
  CPLStringList list;
  std::set<std::string> listed;
  const auto add = [&](const std::string& path) {
    if (!path.empty() && listed.insert(path).second) list.AddString(path.c_str());
  };
  for (std::size_t i = 0; i < shelf_->Size(); ++i) {
    const ShelfMember& member = shelf_->Member(i);
    if (member.listed.found.index.Exists()) add(member.indexPath);
    if (member.listed.found.coordinates.Exists()) add(member.coordinatePath);
    // A parameter file counts only for a database with both its files, and `add` passes over an
    // empty path.
    if (member.listed.Paired()) add(member.parametersPath);
  }
  return list.StealList();
}

// The transformation from a member's own system into the target, made once per system and owned by
// transformations_. Null means that the member is not reprojected: there is no target, its system
// is Cartesian or unknown, or GDAL offers no transformation.
OGRCoordinateTransformation* ShelfDataset::TransformationOf(ShelfMember& member) {
  const MemberSystem system = shelf_->System(member);
  if (target_ == nullptr ||
      (system != MemberSystem::kDegrees && system != MemberSystem::kProjected)) {
    return nullptr;
  }
  // Degrees are taken as OGC:CRS84, as the catalog's footprints are.
  const std::string& key = system == MemberSystem::kDegrees ? std::string() : member.crs;
  // Failures are remembered as well, so a system that cannot be transformed is tried and warned
  // about once, however many members use it.
  if (untransformable_.count(key) != 0) return nullptr;
  auto it = transformations_.find(key);
  if (it == transformations_.end()) {
    OGRSpatialReference source;
    source.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    OGRCoordinateTransformation* transformation = nullptr;
    // For degrees the empty key skips the import, and crs84_ serves as the source in place of the
    // local one.
    if (key.empty() || source.importFromProj4(key.c_str()) == OGRERR_NONE) {
      transformation =
          OGRCreateCoordinateTransformation(key.empty() ? crs84_.get() : &source, target_.get());
    }
    if (transformation == nullptr) {
      untransformable_.insert(key);
      CPLError(CE_Warning, CPLE_AppDefined,
               "DORVA: GDAL cannot transform %s into %s=%s: the databases in it are left out",
               key.empty() ? "OGC:CRS84" : key.c_str(), kTargetSrsOption,
               shelf_->Options().targetSrs.c_str());
      return nullptr;
    }
    it = transformations_.emplace(key, transformation).first;
  }
  return it->second.get();
}

// Not a mere lookup: the first question about a system builds its transformation and may raise the
// warning.
bool ShelfDataset::Reprojected(ShelfMember& member) {
  return TransformationOf(member) != nullptr;
}

void ShelfDataset::DecideSystems() {
  if (systemsDecided_) return;
  // Set at the start, so the warnings below appear at most once for a dataset.
  systemsDecided_ = true;
  // The members by system, in the order of their names.
  std::vector<std::pair<std::string, std::vector<std::string>>> systems;
  std::vector<std::string> cartesian;
  ShelfMember* projected = nullptr;
  for (std::size_t i = 0; i < shelf_->Size(); ++i) {
    ShelfMember& member = shelf_->Member(i);
    // The key both groups the members and serves as the name of their system in the warning, so
    // two projected members share a system only when their crs texts are equal.
    std::string key;
    switch (shelf_->System(member)) {
      case MemberSystem::kNone:
        continue;
      case MemberSystem::kCartesian:
        // Kept apart as well, because with a target these are the members to warn about.
        cartesian.push_back(member.name);
        key = "no known system (Cartesian, x and y as stored)";
        break;
      case MemberSystem::kDegrees:
        key = "longitude and latitude in degrees (geodetic, no parameter file)";
        break;
      case MemberSystem::kProjected:
        // The first projected member stands for its system if that turns out to be the only one.
        if (projected == nullptr) projected = &member;
        key = member.crs;
        break;
    }
    auto it = std::find_if(systems.begin(), systems.end(),
                           [&](const auto& s) { return s.first == key; });
    if (it == systems.end()) {
      systems.emplace_back(key, std::vector<std::string>());
      // Adding to the vector may move its elements, so the iterator is taken anew.
      it = systems.end() - 1;
    }
    it->second.push_back(member.name);
  }

  if (target_ != nullptr) {
    // With a target the merged layers carry it however many systems the members have. Only
    // Cartesian members are reported here; a system that GDAL cannot transform is reported by
    // TransformationOf.
    mergedSrs_ = Hold(target_.get());
    if (!cartesian.empty()) {
      CPLError(CE_Warning, CPLE_AppDefined,
               "DORVA: %zu Cartesian database%s of the shelf (%s) %s no known coordinate "
               "system: %s left out of the layers reprojected to %s=%s (the catalog's "
               "reprojected field is 0 for %s)",
               cartesian.size(), cartesian.size() == 1 ? "" : "s", SomeNames(cartesian).c_str(),
               cartesian.size() == 1 ? "has" : "have", cartesian.size() == 1 ? "it is" : "they are",
               kTargetSrsOption, shelf_->Options().targetSrs.c_str(),
               cartesian.size() == 1 ? "it" : "them");
    }
    return;
  }
  if (systems.size() == 1) {
    // One system for all: a projected one is the single opens' own.
    if (projected != nullptr) {
      // The shared pointer keeps the database open while its system is taken from its first layer.
      // If the open fails, the merged layers carry no system.
      const std::shared_ptr<Dataset> open = shelf_->Open(*projected);
      if (open) mergedSrs_ = Hold(open->GetLayer(0)->GetSpatialRef());
    }
    return;
  }
  // No system at all, when no member has one, passes without a warning.
  if (systems.size() > 1) {
    std::string named;
    for (std::size_t i = 0; i < systems.size() && i < kNamedSystems; ++i) {
      if (i > 0) named += "; ";
      named += systems[i].first + " (" + SomeNames(systems[i].second) + ")";
    }
    // Six systems give four by name, then "; and 2 more".
    if (systems.size() > kNamedSystems) {
      named += "; and " + std::to_string(systems.size() - kNamedSystems) + " more";
    }
    CPLError(CE_Warning, CPLE_AppDefined,
             "DORVA: the databases of the shelf are in %zu coordinate systems: %s. The merged "
             "layers carry none: give the open option %s (for example %s=OGC:CRS84) to "
             "reproject them into one, or %s=%s to read each database in its own",
             systems.size(), named.c_str(), kTargetSrsOption, kTargetSrsOption, kLayoutOption,
             kPerDatabaseLayout);
  }
}

// Turns the path of a database in the shelf into a flat name: "north/city" becomes "north_city".
// Different names can give the same prefix, which MakePerDatabaseLayers sorts out.
std::string ShelfLayerPrefix(const std::string& name) {
  std::string prefix = name;
  std::replace(prefix.begin(), prefix.end(), '/', '_');
  return prefix;
}

}  // namespace quintaro::gdal
