// What the driver opens: a database, or a folder as a shelf.
#include <cstring>
#include <string>

#include "cpl_string.h"
#include "cpl_vsi.h"
#include "gdal/ogr_dorva.h"
#include "gdal/printable.h"
#include "gdal/shelf_dataset.h"

namespace quintaro::gdal {

namespace {

bool IsFolder(const std::string& path) {
  VSIStatBufL st;
  return VSIStatL(path.c_str(), &st) == 0 && VSI_ISDIR(st.st_mode);
}

// A folder's path without the separators after it ("shelf/" is "shelf").
std::string FolderPath(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

int IdentifyDorva(GDALOpenInfo* info) {
  if (STARTS_WITH_CI(info->pszFilename, kDriverPrefix)) return TRUE;
  if (info->bIsDirectory) return GDAL_IDENTIFY_UNKNOWN;
  return Dataset::Identify(info);
}

GDALDataset* OpenDorva(GDALOpenInfo* info) {
  // The driver reads only: a folder opened for update is left to the
  // caller's next try, read only.
  if (STARTS_WITH_CI(info->pszFilename, kDriverPrefix)) {
    const std::string path = info->pszFilename + std::strlen(kDriverPrefix);
    if (IsFolder(path)) {
      if (info->eAccess == GA_Update) return nullptr;
      return ShelfDataset::Open(info->pszFilename, FolderPath(path), info->papszOpenOptions,
                                true);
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
  if (info->bIsDirectory) {
    if (info->eAccess == GA_Update) return nullptr;
    return ShelfDataset::Open(info->pszFilename, FolderPath(info->pszFilename),
                              info->papszOpenOptions, false);
  }
  return Dataset::Open(info);
}

}  // namespace quintaro::gdal
