// What the driver opens: a database, or a folder as a shelf.
#include <cstring>
#include <string>

#include "cpl_string.h"
#include "cpl_vsi.h"
#include "gdal/ogr_dorva.h"
#include "gdal/printable.h"
#include "gdal/shelf_dataset.h"
#include "gdal/vsi_folder.h"

namespace quintaro::gdal {

namespace {

// A folder's path without the separators after it ("shelf/" is "shelf").
std::string FolderPath(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// A folder named like a database file (X.NDX) is that file, which a
// single open says is a folder; any other folder may be a shelf.
bool ShelfFolder(const std::string& path, bool folder) {
  return folder && !HasDatabaseExtension(FolderPath(path));
}

}  // namespace

int IdentifyDorva(GDALOpenInfo* info) {
  if (STARTS_WITH_CI(info->pszFilename, kDriverPrefix)) return TRUE;
  if (ShelfFolder(info->pszFilename, info->bIsDirectory)) return GDAL_IDENTIFY_UNKNOWN;
  return Dataset::Identify(info);
}

GDALDataset* OpenDorva(GDALOpenInfo* info) {
  const bool update = info->eAccess == GA_Update;
  const bool verbose = (info->nOpenFlags & GDAL_OF_VERBOSE_ERROR) != 0;
  if (STARTS_WITH_CI(info->pszFilename, kDriverPrefix)) {
    const std::string path = info->pszFilename + std::strlen(kDriverPrefix);
    if (ShelfFolder(path, IsVsiFolder(path))) {
      return ShelfDataset::Open(info->pszFilename, FolderPath(path), info->papszOpenOptions,
                                true, update, verbose);
    }
    GDALOpenInfo named(path.c_str(), info->nOpenFlags);
    named.papszOpenOptions = info->papszOpenOptions;
    GDALDataset* dataset = nullptr;
    if (Dataset::Identify(&named)) dataset = Dataset::Open(&named);
    named.papszOpenOptions = nullptr;
    if (dataset == nullptr && CPLGetLastErrorType() != CE_Failure) {
      CPLError(CE_Failure, CPLE_OpenFailed,
               "DORVA: %s is no DORVA database (NAME, NAME.NDX or NAME.LSF) and no folder "
               "of databases",
               PrintableName(path).c_str());
    }
    return dataset;
  }
  if (ShelfFolder(info->pszFilename, info->bIsDirectory)) {
    return ShelfDataset::Open(info->pszFilename, FolderPath(info->pszFilename),
                              info->papszOpenOptions, false, update, verbose);
  }
  return Dataset::Open(info);
}

}  // namespace quintaro::gdal
