// A DORVA database opened as a GDAL dataset: its pair of files loaded, the kind,
// the projection parameters and coordinate system, the metadata and the
// five layers.
#include <memory>
#include <string>
#include <utility>

#include "cpl_string.h"
#include "format/real_text.h"
#include "format/upper.h"
#include "gdal/corner_check.h"
#include "gdal/crs_names.h"
#include "gdal/debug_messages.h"
#include "gdal/ogr_dorva.h"
#include "gdal/parameter_source.h"
#include "gdal/printable.h"
#include "gdal/vsi_records.h"
#include "projlib/codes.h"
#include "projlib/parameters.h"
#include "projlib/proj_definition.h"
#include "projlib/projection.h"

namespace quintaro::gdal {

// The layers go first: each holds a reference to the dataset's
// coordinate system.
Dataset::~Dataset() {
  // Done in the body, which runs before any member is destroyed, so the order in which the members
  // are declared does not matter.
  for (auto& layer : layers_) layer.reset();
}

// Fills the dataset in an order that later steps rely on: paths, kind, header, parameters,
// metadata, layers. False means that opening failed; members set before the failure keep their
// values.
bool Dataset::Load(const char* description, CSLConstList options, const DatabasePair& pair,
                   const LoadedParameters* loaded) {
  files_.indexPath = pair.indexPath;
  files_.coordinatePath = pair.coordinatePath;
  SetDescription(description);

  // The header through a reader of the dataset's own, the kind chosen
  // between its index header and the rest.
  {
    // The kind has to be settled between OpenIndex, which yields the letter in the index, and
    // ReadHeader, since the record length of the coordinate file depends on the kind.
    VsiDatabase reader(files_, damageWarnings_);
    mapdb::IndexHeader index;
    if (!Readable(reader.OpenIndex(index))) return false;
    if (!ChooseKind(options, index.Kind())) return false;
    if (!Readable(reader.ReadHeader())) return false;
    header_ = reader.Database().Header();
    indexItems_ = reader.Database().IndexItems();
    // Comes after header_ and indexItems_ are set, because the warning reads both.
    WarnIndexEnds(reader.Database());
  }

  const char* parameters = CSLFetchNameValue(options, kParametersOption);
  // Parameters loaded earlier win over the open option and skip LoadParameters, so its corner
  // check is not repeated here. For a Cartesian database they are ignored, and the option, if
  // given, gets the warning below.
  if (loaded != nullptr && files_.kind == mapdb::DatabaseKind::kGeodetic) {
    // Read and checked by an earlier open of the same files.
    srs_ = Hold(loaded->srs.get());
    files_.parameters = loaded->parameters;
    parametersPath_ = loaded->path;
  } else if (parameters != nullptr) {
    if (files_.kind == mapdb::DatabaseKind::kGeodetic) {
      if (!LoadParameters(parameters)) return false;
    } else {
      CPLError(CE_Warning, CPLE_IllegalArg,
               "DORVA: %s is Cartesian: its points are used as stored and the %s "
               "open option is not used",
               files_.indexPath.c_str(), kParametersOption);
    }
  }
  SetDatabaseMetadata(*this, files_.kind, header_, indexItems_);
  for (int i = 0; i < kLayerCount; ++i) {
    // Each layer receives the coordinate system when it is made, so this follows the parameter
    // step. The pointer is null for a Cartesian database or when no parameters were given. The
    // index i doubles as the LayerKind value, which GetLayer and Summary count on.
    layers_[i] = std::make_unique<Layer>(*this, static_cast<LayerKind>(i), srs_.get());
  }
  return true;
}

// Turns a header status into go or stop and reports the two cases of a file that is too short. The
// length in the coordinate message needs files_.kind, which Load has set by the time that status
// can come from ReadHeader.
bool Dataset::Readable(mapdb::HeaderStatus status) const {
  switch (status) {
    case mapdb::HeaderStatus::kRead:
      return true;
    case mapdb::HeaderStatus::kIndexEndsBeforeHeader:
      CPLError(CE_Failure, CPLE_OpenFailed,
               "DORVA: %s: the index file ends before its header (record 1, %d bytes): the "
               "database cannot be read",
               files_.indexPath.c_str(), mapdb::kIndexRecordLength);
      return false;
    case mapdb::HeaderStatus::kCoordinatesEndBeforeCorners:
      CPLError(CE_Failure, CPLE_OpenFailed,
               "DORVA: %s: the coordinate file ends before its map corners (records 1 to "
               "%d, %d bytes each: the title and four corners): the database cannot be read",
               files_.coordinatePath.c_str(), mapdb::kFirstCornerRecord + mapdb::kCorners - 1,
               mapdb::CoordinateRecordLength(files_.kind));
      return false;
    case mapdb::HeaderStatus::kReadFailed:
      break;  // reported already
  }
  return false;
}

// Takes exactly one letter in either case: "g" becomes "G" and is looked up, while "" and "GEO"
// fail the length test and give nullopt.
std::optional<mapdb::DatabaseKind> KindOption(const char* text) {
  const std::string upper = format::UpperAscii(text);
  if (upper.size() != 1) return std::nullopt;
  return mapdb::KindFromLetter(upper[0]);
}

void FailKindOption(const char* text) {
  CPLError(CE_Failure, CPLE_IllegalArg,
           "DORVA: the open option %s=%s names no kind: use %s=G (geodetic) or %s=C "
           "(Cartesian)",
           kKindOption, text, kKindOption, kKindOption);
}

// The letter in the index outranks the open option. Index G with option C opens as geodetic with a
// warning; an index without a kind and option "c" opens as Cartesian; with neither, the open
// fails.
bool Dataset::ChooseKind(CSLConstList options, std::optional<mapdb::DatabaseKind> told) {
  const char* option = CSLFetchNameValue(options, kKindOption);
  std::optional<mapdb::DatabaseKind> asked;
  if (option != nullptr) {
    asked = KindOption(option);
    // Tested before the index is consulted, so an unreadable option fails the open even when the
    // index tells the kind.
    if (!asked) {
      FailKindOption(option);
      return false;
    }
  }
  // The letter of the index is exact: only upper-case G and C tell the kind.
  if (told) {
    files_.kind = *told;
    if (asked && *asked != *told) {
      CPLError(CE_Warning, CPLE_IllegalArg,
               "DORVA: the index of %s says the database is %s; the open option %s=%c is "
               "not used",
               files_.indexPath.c_str(),
               *told == mapdb::DatabaseKind::kGeodetic ? "geodetic (G)" : "Cartesian (C)",
               kKindOption, mapdb::KindLetter(*asked));
    }
    return true;
  }
  if (!asked) {
    CPLError(CE_Failure, CPLE_OpenFailed,
             "DORVA: the index of %s does not say whether the database is geodetic or "
             "Cartesian: open it with the open option %s=G or %s=C",
             files_.indexPath.c_str(), kKindOption, kKindOption);
    return false;
  }
  files_.kind = *asked;
  return true;
}

// Reads the parameters, then puts them through three tests: the projection's set-up, the PROJ
// definition and GDAL's import. The members srs_, files_.parameters and parametersPath_ are
// assigned after the last of these, so a failure leaves them as they were.
bool Dataset::LoadParameters(const char* givenPath) {
  // File bytes and names reach the messages printable (valid UTF-8).
  const std::string printablePath = PrintableName(givenPath);
  // Points into printablePath, which must therefore live as long as the messages below use it. The
  // file itself is opened by givenPath, since the printable form may differ from the real name.
  const char* path = printablePath.c_str();
  VsiParameterSource source(givenPath);
  std::string reason;
  if (!source.Open(reason)) {
    CPLError(CE_Failure, CPLE_OpenFailed, "DORVA: %s",
             WithReason(std::string("cannot open the projection parameters ") + path, reason)
                 .c_str());
    return false;
  }
  projlib::ProjectionParameters p;
  try {
    // Bad input arrives in two ways: an invalid code as a return value, a failed read as an
    // exception. Both end here as a CPLError and false, so the exception does not travel on into
    // GDAL.
    if (projlib::ReadParameterItems(source, p) == projlib::ParameterRead::kInvalidCode) {
      CPLError(CE_Failure, CPLE_IllegalArg,
               "DORVA: the projection parameters %s name the invalid projection code %d "
               "(%s are known)",
               path, static_cast<int>(p.code), projlib::KnownCodesText().c_str());
      return false;
    }
  } catch (const projlib::ParameterFileFailure& failure) {
    CPLError(CE_Failure, CPLE_FileIO,
             "DORVA: cannot read the projection parameters %s: %s, at %s", path,
             PrintableBytes(failure.text).c_str(), PrintableBytes(failure.item).c_str());
    return false;
  }

  // The set-up that every point will use must accept the parameters.
  projlib::Projection projection(p);
  DebugMessages messages;
  if (!projection.SetUp(messages)) {
    CPLError(CE_Failure, CPLE_IllegalArg,
             "DORVA: the projection parameters %s cannot be used: %s", path,
             messages.Text().empty() ? "the set-up refuses them"
                                     : PrintableBytes(messages.Text()).c_str());
    return false;
  }
  const projlib::CrsDefinition crs = projlib::ProjDefinition(p);
  if (!crs.ok) {
    CPLError(CE_Failure, CPLE_IllegalArg,
             "DORVA: the projection parameters %s give no coordinate system: %s", path,
             PrintableBytes(crs.reason).c_str());
    return false;
  }
  Held<OGRSpatialReference> srs(new OGRSpatialReference());
  // Keeps coordinates in x, y order (longitude before latitude), whatever axis order the
  // definition implies.
  srs->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  if (srs->importFromProj4(crs.proj.c_str()) != OGRERR_NONE) {
    CPLError(CE_Failure, CPLE_IllegalArg,
             "DORVA: the coordinate system of %s (%s) is not accepted by GDAL", path,
             PrintableBytes(crs.proj).c_str());
    return false;
  }
  // Named after the projection, its parameters and the ellipsoid, with the
  // axes as imported (a sphere stays one).
  const double a = srs->GetSemiMajor();
  // Both figures are read before SetGeogCS, which replaces the ellipsoid and needs them handed
  // back. For a sphere GDAL gives an inverse flattening of 0 and takes 0 to mean a sphere again.
  const double inverseFlattening = srs->GetInvFlattening();
  const CrsNames names = NameCoordinateSystem(p, a, srs->GetSemiMinor());
  srs->SetProjCS(names.projected.c_str());
  srs->SetGeogCS(names.geographic.c_str(), names.datum.c_str(), names.ellipsoid.c_str(), a,
                 inverseFlattening);
  CPLDebug("DORVA", "projection parameters %s: %s", path, crs.proj.c_str());
  // Compares at the corners in header_, so the header must have been read. A disagreement gives a
  // warning and does not stop the load.
  CheckCornersAgree(files_.indexPath.c_str(), p, header_, *srs);
  srs_ = std::move(srs);
  files_.parameters = p;
  parametersPath_ = givenPath;
  return true;
}

// Compares the items found in the index file with the number its header counts. With 500 counted
// and 480 present, the warning names item 480 as the last; equal numbers give none.
void Dataset::WarnIndexEnds(const mapdb::Database& database) {
  // Known at open from the size of the index file: every client sees it,
  // also one that reads no feature.
  if (indexItems_ >= database.CountedItems()) return;
  // Item 0 in the key stands for the database as a whole.
  damageWarnings_.Warn(
      {kIndexEndsWarning, 0},
      "%s: the index file ends after item %lld: its ItemCount is %s, and the items after "
      "item %lld are missing",
      PrintableName(files_.indexPath).c_str(), static_cast<long long>(indexItems_),
      format::ShortestRealText(header_.itemCount).c_str(), static_cast<long long>(indexItems_));
}

// Any layer would do in the call to Summary: one pass fills the summaries of all layers and
// damage_ together. Null means that the pass failed, and then damage_ may hold partial figures.
const DamageFigures* Dataset::Damage() {
  // From the pass over every item that the counts and extents come from.
  if (Summary(LayerKind::kLines) == nullptr) return nullptr;
  return &damage_;
}

void Dataset::FillDamageMetadata() {
  if (damageMetadata_) return;
  // Set before the figures are asked for, so a failed pass is not tried again and its metadata
  // simply stays absent.
  damageMetadata_ = true;
  if (const DamageFigures* damage = Damage()) SetDamageMetadata(*this, *damage);
}

char** Dataset::GetMetadata(const char* domain) {
  // The figures cost a read of every item, so they are worked out when a caller asks for them and
  // not at open.
  if (AsksForDamage(domain)) FillDamageMetadata();
  return GDALDataset::GetMetadata(domain);
}

const char* Dataset::GetMetadataItem(const char* name, const char* domain) {
  if (AsksForDamage(name, domain)) FillDamageMetadata();
  return GDALDataset::GetMetadataItem(name, domain);
}

char** Dataset::GetFileList() {
  CPLStringList list;
  list.AddString(files_.indexPath.c_str());
  list.AddString(files_.coordinatePath.c_str());
  // The path is empty when no parameters were loaded, as for a Cartesian database.
  if (!parametersPath_.empty()) list.AddString(parametersPath_.c_str());
  // Hands the list over to the caller, who must free it with CSLDestroy.
  return list.StealList();
}

void Dataset::WarnTooFewPoints(LayerKind layer, const mapdb::ItemReader& item) {
  const std::string database = PrintableName(files_.indexPath);
  // Keyed by item number, so an item met again by another pass is not reported twice.
  shortItemWarnings_.Warn(
      {0, item.Item()},
      "%s: item %lld has %d point%s, fewer than the %d of a %s: it is left out of the %s layer",
      database.c_str(), static_cast<long long>(item.Item()), item.Kept(),
      item.Kept() == 1 ? "" : "s", FewestPoints(layer), GeometryName(layer),
      kLayerNames[static_cast<int>(layer)]);
}

OGRLayer* Dataset::GetLayer(int index) {
  if (index < 0 || index >= kLayerCount) return nullptr;
  return layers_[index].get();
}

// Makes a separate reader for each call, so that one caller's position does not disturb another's.
// Null means that the files could not be opened.
std::unique_ptr<VsiDatabase> Dataset::NewReader() const {
  auto reader = std::make_unique<VsiDatabase>(files_, damageWarnings_);
  if (!reader->Open()) return nullptr;
  return reader;
}

const LayerSummary* Dataset::Summary(LayerKind layer) {
  // The pass runs at most once: success is kept in summary_, failure in summaryFailed_. Without
  // the second flag, each call after a failure would read the whole database again.
  if (!summary_ && !summaryFailed_) summaryFailed_ = !Summarize();
  if (!summary_) return nullptr;
  return &(*summary_)[static_cast<int>(layer)];
}

// Walks all items once and gathers feature counts, extents and damage figures. A failed step or
// load gives up the whole pass, so no count of a part of the database is published.
bool Dataset::Summarize() {
  std::unique_ptr<VsiDatabase> reader = NewReader();
  if (!reader) return false;
  mapdb::ItemReader& item = reader->Items();
  std::array<LayerSummary, kLayerCount> summary{};
  // The figures are added up in the member itself, so they must start from zero.
  damage_ = DamageFigures{};
  for (;;) {
    const mapdb::ItemReader::Step step = item.Next();
    if (step == mapdb::ItemReader::Step::kFailed) return false;
    if (step == mapdb::ItemReader::Step::kEnd) break;
    // Skipped items are passed over before their points are loaded, so they enter neither the
    // counts nor the damage figures.
    if (step == mapdb::ItemReader::Step::kSkipped) continue;
    const LayerKind layer = LayerOf(item.Class());
    if (!reader->LoadPoints()) return false;
    // Damage is tallied for each loaded item, also one that turns out too short to be a feature.
    damage_.tally.Add(item.Loaded());
    damage_.implausiblePoints += reader->ImplausiblePoints();
    LayerSummary& s = summary[static_cast<int>(layer)];
    const mapdb::PointBuffer& points = item.Points();
    if (IsPointLayer(layer)) {
      // In a point layer each output point is a feature of its own. Points are numbered from 1,
      // which leaves 0 free to mean that there is no further one.
      for (int j = item.FirstOutputPoint(); j != 0; j = item.NextOutputPoint(j)) {
        ++s.featureCount;
        s.extent.Merge(points.X[j], points.Y[j]);
      }
    } else if (item.Kept() >= FewestPoints(layer)) {
      ++s.featureCount;
      for (int j = 1; j <= item.Kept(); ++j) s.extent.Merge(points.X[j], points.Y[j]);
    } else {
      WarnTooFewPoints(layer, item);
    }
  }
  // Stored after the loop has reached the end, so a summary that exists is a complete one.
  summary_ = summary;
  return true;
}

}  // namespace quintaro::gdal
