// A DORVA database opened as a GDAL dataset: the pair of files, the kind,
// the projection parameters and coordinate system, the metadata and the
// five layers.
#include <charconv>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "cpl_string.h"
#include "format/upper.h"
#include "gdal/code_page_437.h"
#include "gdal/corner_check.h"
#include "gdal/crs_names.h"
#include "gdal/database_pair.h"
#include "gdal/debug_messages.h"
#include "gdal/ogr_dorva.h"
#include "gdal/parameter_source.h"
#include "gdal/printable.h"
#include "mapdb/database_files.h"
#include "projlib/codes.h"
#include "projlib/parameters.h"
#include "projlib/proj_definition.h"
#include "projlib/projection.h"

namespace quintaro::gdal {

namespace {

// Reals in the metadata: the shortest text that reads back as the same
// value, in fixed notation within the range where it stays short.
constexpr double kFixedFrom = 1e-5;
constexpr double kFixedBelow = 1e15;

std::string Number(double value) {
  char text[64];
  const double magnitude = std::fabs(value);
  const bool fixed = value == 0 || (magnitude >= kFixedFrom && magnitude < kFixedBelow);
  const auto result = fixed ? std::to_chars(text, text + sizeof text, value,
                                            std::chars_format::fixed)
                            : std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}


}  // namespace

int Dataset::Identify(GDALOpenInfo* info) {
  if (info->bIsDirectory) return FALSE;
  // A file named NAME.NDX or NAME.LSF is the driver's even without its
  // partner: Open then says which file is missing.
  if (info->bStatOK || info->fpL != nullptr) {
    return HasDatabaseExtension(info->pszFilename) ? TRUE : FALSE;
  }
  if (HasDatabaseExtension(info->pszFilename)) return FALSE;
  // A name that is no file: the database's own name when NAME.NDX is there.
  return LookUpDatabasePair(info->pszFilename, info->GetSiblingFiles(), true).status !=
                 PairLookup::Status::kNoDatabase
             ? TRUE
             : FALSE;
}

GDALDataset* Dataset::Open(GDALOpenInfo* info) {
  if (!Identify(info)) return nullptr;
  if (info->eAccess == GA_Update) {
    CPLError(CE_Failure, CPLE_NotSupported, "DORVA: the driver reads databases only");
    return nullptr;
  }
  const PairLookup lookup = LookUpDatabasePair(info->pszFilename, info->GetSiblingFiles(),
                                               !info->bStatOK && info->fpL == nullptr);
  if (lookup.status == PairLookup::Status::kMissingPartner) {
    const bool indexPresent = mapdb::DatabaseFileOf(CPLGetFilename(lookup.present.c_str())) ==
                              mapdb::DatabaseFile::kIndex;
    CPLError(CE_Failure, CPLE_OpenFailed,
             "DORVA: the %s file %s has no %s file beside it: %s is missing (a database "
             "is both files, NAME.NDX and NAME.LSF)",
             indexPresent ? "index" : "coordinate", PrintableName(lookup.present).c_str(),
             indexPresent ? "coordinate" : "index", PrintableName(lookup.missing).c_str());
    return nullptr;
  }
  if (lookup.status != PairLookup::Status::kFound) return nullptr;
  std::unique_ptr<Dataset> dataset(new Dataset());
  if (!dataset->Load(info->pszFilename, info->papszOpenOptions, lookup.pair, nullptr)) {
    return nullptr;
  }
  return dataset.release();
}

Dataset* Dataset::OpenFiles(const std::string& description, const DatabasePair& pair,
                            CSLConstList options, const LoadedParameters* loaded,
                            VsiFilePool* pool) {
  std::unique_ptr<Dataset> dataset(new Dataset());
  dataset->files_.pool = pool;
  if (!dataset->Load(description.c_str(), options, pair, loaded)) return nullptr;
  return dataset.release();
}

std::optional<LoadedParameters> Dataset::Parameters() const {
  if (!files_.parameters) return std::nullopt;
  return LoadedParameters{*files_.parameters, Hold(srs_.get()), parametersPath_};
}

// The layers go first: each holds a reference to the dataset's
// coordinate system.
Dataset::~Dataset() {
  for (auto& layer : layers_) layer.reset();
}

bool Dataset::Load(const char* description, CSLConstList options, const DatabasePair& pair,
                   const LoadedParameters* loaded) {
  files_.indexPath = pair.indexPath;
  files_.coordinatePath = pair.coordinatePath;
  SetDescription(description);

  // The header through a reader of the dataset's own, the kind chosen
  // between its index header and the rest.
  {
    VsiDatabase reader(files_, damageWarnings_);
    mapdb::IndexHeader index;
    if (!Readable(reader.OpenIndex(index))) return false;
    if (!ChooseKind(options, index.Kind())) return false;
    if (!Readable(reader.ReadHeader())) return false;
    header_ = reader.Database().Header();
    indexItems_ = reader.Database().IndexItems();
  }

  const char* parameters = CSLFetchNameValue(options, kParametersOption);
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
  SetDatabaseMetadata();
  for (int i = 0; i < kLayerCount; ++i) {
    layers_[i] = std::make_unique<Layer>(*this, static_cast<LayerKind>(i), srs_.get());
  }
  return true;
}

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

bool Dataset::ChooseKind(CSLConstList options, std::optional<mapdb::DatabaseKind> told) {
  const char* option = CSLFetchNameValue(options, kKindOption);
  std::optional<mapdb::DatabaseKind> asked;
  if (option != nullptr) {
    const std::string upper = format::UpperAscii(option);
    if (upper.size() == 1) asked = mapdb::KindFromLetter(upper[0]);
    if (!asked) {
      CPLError(CE_Failure, CPLE_IllegalArg,
               "DORVA: the open option %s=%s names no kind: use %s=G (geodetic) or %s=C "
               "(Cartesian)",
               kKindOption, option, kKindOption, kKindOption);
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

bool Dataset::LoadParameters(const char* givenPath) {
  // File bytes and names reach the messages printable (valid UTF-8).
  const std::string printablePath = PrintableName(givenPath);
  const char* path = printablePath.c_str();
  VsiParameterSource source(givenPath);
  if (!source.Open()) {
    CPLError(CE_Failure, CPLE_OpenFailed, "DORVA: cannot open the projection parameters %s",
             path);
    return false;
  }
  projlib::ProjectionParameters p;
  try {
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
  const double inverseFlattening = srs->GetInvFlattening();
  const CrsNames names = NameCoordinateSystem(p, a, srs->GetSemiMinor());
  srs->SetProjCS(names.projected.c_str());
  srs->SetGeogCS(names.geographic.c_str(), names.datum.c_str(), names.ellipsoid.c_str(), a,
                 inverseFlattening);
  CPLDebug("DORVA", "projection parameters %s: %s", path, crs.proj.c_str());
  CheckCornersAgree(files_.indexPath.c_str(), p, header_, *srs);
  srs_ = std::move(srs);
  files_.parameters = p;
  parametersPath_ = givenPath;
  return true;
}

void Dataset::SetDatabaseMetadata() {
  SetMetadataItem("KIND", std::string(1, mapdb::KindLetter(files_.kind)).c_str());
  SetMetadataItem("ITEM_COUNT", Number(header_.itemCount).c_str());
  // The title's bytes as DOS media hold them, in code page 437.
  SetMetadataItem("TITLE", CodePage437ToUtf8(header_.title).c_str());
  SetMetadataItem("TITLE_ENCODING", kCodePage437Name);
  SetMetadataItem("INDEX_ITEMS", std::to_string(indexItems_).c_str());
  // The corners as stored: latitude and longitude in degrees for a geodetic
  // database, x and y for a Cartesian one.
  const bool geodetic = files_.kind == mapdb::DatabaseKind::kGeodetic;
  const char* first = geodetic ? "LATITUDE" : "X";
  const char* second = geodetic ? "LONGITUDE" : "Y";
  for (int i = 1; i <= mapdb::kCorners; ++i) {
    SetMetadataItem(CPLSPrintf("CORNER_%d_%s", i, first),
                    Number(header_.storedCorner[i][1]).c_str());
    SetMetadataItem(CPLSPrintf("CORNER_%d_%s", i, second),
                    Number(header_.storedCorner[i][2]).c_str());
  }
}

void Dataset::SetDamageMetadata() {
  if (damageMetadata_) return;
  damageMetadata_ = true;
  // From the pass over every item that the counts and extents come from.
  if (Summary(LayerKind::kLines) == nullptr) return;
  SetMetadataItem(kDamagedItemsItem, std::to_string(damage_.damagedItems).c_str());
  SetMetadataItem(kMissingPointsItem, std::to_string(damage_.missingPoints).c_str());
}

char** Dataset::GetMetadata(const char* domain) {
  if (domain == nullptr || domain[0] == '\0') SetDamageMetadata();
  return GDALDataset::GetMetadata(domain);
}

const char* Dataset::GetMetadataItem(const char* name, const char* domain) {
  if ((domain == nullptr || domain[0] == '\0') && name != nullptr &&
      (EQUAL(name, kDamagedItemsItem) || EQUAL(name, kMissingPointsItem))) {
    SetDamageMetadata();
  }
  return GDALDataset::GetMetadataItem(name, domain);
}

char** Dataset::GetFileList() {
  CPLStringList list;
  list.AddString(files_.indexPath.c_str());
  list.AddString(files_.coordinatePath.c_str());
  if (!parametersPath_.empty()) list.AddString(parametersPath_.c_str());
  return list.StealList();
}

void Dataset::WarnTooFewPoints(LayerKind layer, const mapdb::ItemReader& item) {
  const std::string database = PrintableName(files_.indexPath);
  shortItemWarnings_.Warn(
      item.Item(),
      "%s: item %lld has %d point%s, fewer than the %d of a line string: it is left out of "
      "the %s layer",
      database.c_str(), static_cast<long long>(item.Item()), item.Kept(),
      item.Kept() == 1 ? "" : "s", FewestPoints(layer), kLayerNames[static_cast<int>(layer)]);
}

OGRLayer* Dataset::GetLayer(int index) {
  if (index < 0 || index >= kLayerCount) return nullptr;
  return layers_[index].get();
}

std::unique_ptr<VsiDatabase> Dataset::NewReader() const {
  auto reader = std::make_unique<VsiDatabase>(files_, damageWarnings_);
  if (!reader->Open()) return nullptr;
  return reader;
}

const LayerSummary* Dataset::Summary(LayerKind layer) {
  if (!summary_ && !summaryFailed_) summaryFailed_ = !Summarize();
  if (!summary_) return nullptr;
  return &(*summary_)[static_cast<int>(layer)];
}

bool Dataset::Summarize() {
  std::unique_ptr<VsiDatabase> reader = NewReader();
  if (!reader) return false;
  mapdb::ItemReader& item = reader->Items();
  std::array<LayerSummary, kLayerCount> summary{};
  damage_ = mapdb::DamageTally{};
  for (;;) {
    const mapdb::ItemReader::Step step = item.Next();
    if (step == mapdb::ItemReader::Step::kFailed) return false;
    if (step == mapdb::ItemReader::Step::kEnd) break;
    if (step == mapdb::ItemReader::Step::kSkipped) continue;
    const LayerKind layer = LayerOf(item.Class());
    if (!reader->LoadPoints()) return false;
    damage_.Add(item.Loaded());
    LayerSummary& s = summary[static_cast<int>(layer)];
    const mapdb::PointBuffer& points = item.Points();
    if (IsPointLayer(layer)) {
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
  summary_ = summary;
  return true;
}

}  // namespace quintaro::gdal
