// Which names the DORVA driver takes (Identify) and the open of one
// (Open): the pair of files found, or a message that says why there is
// none to read: a file that is a folder, a missing or doubled partner, a
// request for update access. A shelf's member opens its pair of files
// found already (OpenFiles).
#include <initializer_list>
#include <memory>
#include <string>

#include "cpl_conv.h"
#include "cpl_error.h"
#include "cpl_vsi.h"
#include "gdal/database_pair.h"
#include "gdal/ogr_dorva.h"
#include "gdal/printable.h"
#include "mapdb/database_files.h"

namespace quintaro::gdal {

namespace {

bool IsFolder(const std::string& path) {
  VSIStatBufL st;
  return VSIStatExL(path.c_str(), &st, VSI_STAT_EXISTS_FLAG | VSI_STAT_NATURE_FLAG) == 0 &&
         VSI_ISDIR(st.st_mode);
}

// A CPLError for a file of the pair that is a folder; false when neither is.
bool FolderNamed(std::initializer_list<const std::string*> paths) {
  for (const std::string* path : paths) {
    if (path->empty() || !IsFolder(*path)) continue;
    CPLError(CE_Failure, CPLE_OpenFailed, "DORVA: %s is a folder, not a file",
             PrintableName(*path).c_str());
    return true;
  }
  return false;
}

// A CPLError that says why `lookup` found no pair to open.
void ReportNoPair(const PairLookup& lookup) {
  if (lookup.status == PairLookup::Status::kAmbiguous) {
    CPLError(CE_Failure, CPLE_OpenFailed,
             "DORVA: two files match %s ignoring case, %s and %s: rename one of them",
             PrintableName(lookup.missing).c_str(), PrintableName(lookup.first).c_str(),
             PrintableName(lookup.second).c_str());
    return;
  }
  const bool indexPresent = mapdb::DatabaseFileOf(CPLGetFilename(lookup.present.c_str())) ==
                            mapdb::DatabaseFile::kIndex;
  CPLError(CE_Failure, CPLE_OpenFailed,
           "DORVA: the %s file %s has no %s file beside it: %s is missing (a database "
           "is both files, NAME.NDX and NAME.LSF)",
           indexPresent ? "index" : "coordinate", PrintableName(lookup.present).c_str(),
           indexPresent ? "coordinate" : "index", PrintableName(lookup.missing).c_str());
}

}  // namespace

int Dataset::Identify(GDALOpenInfo* info) {
  // A file named NAME.NDX or NAME.LSF is the driver's even without its
  // partner, and so is a folder so named: Open then says what is wrong.
  if (info->bStatOK || info->fpL != nullptr) {
    return HasDatabaseExtension(info->pszFilename) ? TRUE : FALSE;
  }
  if (HasDatabaseExtension(info->pszFilename)) return FALSE;
  // A name that is no file: the database's own name when NAME.NDX or
  // NAME.LSF is there.
  return LookUpDatabasePair(info->pszFilename, info->GetSiblingFiles(), true).status !=
                 PairLookup::Status::kNoDatabase
             ? TRUE
             : FALSE;
}

GDALDataset* Dataset::Open(GDALOpenInfo* info) {
  if (!Identify(info)) return nullptr;
  if (info->eAccess == GA_Update) {
    // Declined as GDAL's own read-only drivers (OSM) decline it, without
    // an error, so that a program that asks for update first and then
    // reads (QGIS) logs nothing. A caller that asks to be told why an open
    // fails (GDAL_OF_VERBOSE_ERROR: the Python bindings with exceptions)
    // is told.
    if ((info->nOpenFlags & GDAL_OF_VERBOSE_ERROR) != 0) {
      CPLError(CE_Failure, CPLE_NotSupported,
               "DORVA: the driver reads databases only: open %s read-only",
               PrintableName(info->pszFilename).c_str());
    }
    return nullptr;
  }
  const PairLookup lookup = LookUpDatabasePair(info->pszFilename, info->GetSiblingFiles(),
                                               !info->bStatOK && info->fpL == nullptr);
  switch (lookup.status) {
    case PairLookup::Status::kNoDatabase:
      return nullptr;
    case PairLookup::Status::kMissingPartner:
    case PairLookup::Status::kAmbiguous:
      if (!FolderNamed({&lookup.present})) ReportNoPair(lookup);
      return nullptr;
    case PairLookup::Status::kFound:
      break;
  }
  if (FolderNamed({&lookup.pair.indexPath, &lookup.pair.coordinatePath})) return nullptr;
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

}  // namespace quintaro::gdal
