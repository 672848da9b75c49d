// Registration of the DORVA driver: its names, capabilities and open
// options, and the entry points by which GDAL loads it as a plugin.
#include "gdal/ogr_dorva.h"
#include "gdal/shelf_dataset.h"

namespace {

constexpr const char* kOpenOptions =
    "<OpenOptionList>"
    "  <Option name='KIND' type='string-select' description='Kind of a database whose "
    "index does not say it: G for geodetic, C for Cartesian'>"
    "    <Value>G</Value>"
    "    <Value>C</Value>"
    "  </Option>"
    "  <Option name='PARAMETERS' type='string' description='Projection-parameter file: "
    "the geodetic points are projected with it, in metres, and the layers carry its "
    "coordinate system (a shelf: for its geodetic databases without NAME.prj or NAME.par "
    "beside them)'/>"
    "  <Option name='LAYOUT' type='string-select' description='A shelf (a folder of "
    "databases): its layers after the catalog' default='MERGED'>"
    "    <Value>MERGED</Value>"
    "    <Value>PER_DATABASE</Value>"
    "  </Option>"
    "  <Option name='RECURSIVE' type='boolean' description='A shelf: its subfolders too' "
    "default='NO'/>"
    "  <Option name='TARGET_SRS' type='string' description='A shelf with LAYOUT=MERGED: "
    "the coordinate system every database whose system is known is reprojected to'/>"
    "</OpenOptionList>";

}  // namespace

extern "C" __attribute__((visibility("default"))) void GDALRegister_DORVA() {
  if (!GDAL_CHECK_VERSION("DORVA")) return;
  if (GDALGetDriverByName(quintaro::gdal::kDriverName) != nullptr) return;

  auto* driver = new GDALDriver();
  driver->SetDescription(quintaro::gdal::kDriverName);
  driver->SetMetadataItem(GDAL_DCAP_VECTOR, "YES");
  driver->SetMetadataItem(GDAL_DMD_LONGNAME, quintaro::gdal::kDriverLongName);
  driver->SetMetadataItem(GDAL_DMD_EXTENSIONS, "ndx lsf");
  driver->SetMetadataItem(GDAL_DCAP_VIRTUALIO, "YES");
  driver->SetMetadataItem(GDAL_DMD_OPENOPTIONLIST, kOpenOptions);
  driver->pfnIdentify = quintaro::gdal::IdentifyDorva;
  driver->pfnOpen = quintaro::gdal::OpenDorva;
  GetGDALDriverManager()->RegisterDriver(driver);
}

extern "C" __attribute__((visibility("default"))) void GDALRegisterMe() { GDALRegister_DORVA(); }

// GDAL looks for RegisterOGR<NAME> in a plugin named ogr_<NAME> first (and
// reports an error when it is missing), then for GDALRegisterMe.
extern "C" __attribute__((visibility("default"))) void RegisterOGRDORVA() {
  GDALRegister_DORVA();
}
