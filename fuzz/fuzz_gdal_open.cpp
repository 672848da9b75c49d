// The GDAL driver on arbitrary NAME.NDX and NAME.LSF bytes in /vsimem/.
// Input, as for fuzz_database: one byte of choices, two bytes giving the
// length of the index file, the index file, then the coordinate file. The
// choices pick the KIND open option, a projection-parameter file (or none),
// and whether the index or the coordinate file is opened, or their folder
// as a shelf of one database. Every feature of every layer is read,
// counted against GetFeatureCount, checked against the extent, and fetched
// again by its FID; every layer's damage figures are the dataset's; a
// shelf's catalog holds its one database.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cpl_conv.h"
#include "cpl_error.h"
#include "cpl_vsi.h"
#include "fuzz/support/fuzz_support.h"
#include "gdal_priv.h"
#include "ogrsf_frmts.h"

extern "C" void GDALRegister_DORVA();

namespace {

using quintaro::fuzz::Require;

constexpr const char* kIndex = "/vsimem/fuzz_gdal/DB.NDX";
constexpr const char* kCoordinates = "/vsimem/fuzz_gdal/db.lsf";
constexpr const char* kParameters = "/vsimem/fuzz_gdal/DB.prj";
constexpr const char* kFolder = "/vsimem/fuzz_gdal";
constexpr std::uint8_t kOpenFolder = 0x40;
constexpr std::uint8_t kOpenCoordinates = 0x80;

// Parameter files of several codes, usable and refused; 0 is none.
constexpr const char* kParameterFiles[] = {
    nullptr,
    "6\r\n6378.137\r\n6356.752314\r\n105,30,0,W\r\n0.9996\r\n",
    "2\r\n6378.206\r\n6356.584\r\n29,30,0,N\r\n45,30,0,N\r\n96,0,0,W\r\n",
    "3\r\n6378.206\r\n6356.584\r\n33,0,0,N\r\n45,0,0,N\r\n100,0,0,W\r\n",
    "4\r\n6370.997\r\n6370.997\r\n100,0,0,W\r\n",
    "5\r\n6378.206\r\n6356.584\r\n96,0,0,W\r\n",
    "7\r\n6378.206\r\n6356.584\r\n0.9996\r\n40,0,0,N\r\n0,0,0,E\r\n38,0,0,N\r\n110,0,0,W\r\n"
    "42,0,0,N\r\n100,0,0,W\r\n",
    "8\r\n6378.206\r\n6356.584\r\n29,30,0,N\r\n45,30,0,N\r\n96,0,0,W\r\n",
};

void Put(const char* path, const std::uint8_t* bytes, std::size_t size) {
  // VSIFileFromMemBuffer keeps the buffer: give it a copy it owns.
  auto* copy = static_cast<GByte*>(CPLMalloc(std::max<std::size_t>(size, 1)));
  if (size > 0) std::copy(bytes, bytes + size, copy);
  VSIFCloseL(VSIFileFromMemBuffer(path, copy, size, TRUE));
}

// `geometries`: every feature has one (the catalog's need not).
void CheckLayer(OGRLayer* layer, bool geometries = true) {
  OGREnvelope extent;
  const bool haveExtent = layer->GetExtent(&extent, TRUE) == OGRERR_NONE;
  GIntBig read = 0;
  GIntBig firstFid = OGRNullFID;
  GIntBig lastFid = OGRNullFID;
  layer->ResetReading();
  for (OGRFeatureUniquePtr feature(layer->GetNextFeature()); feature;
       feature.reset(layer->GetNextFeature())) {
    ++read;
    Require(feature->GetFID() > lastFid, "FIDs out of order");
    if (firstFid == OGRNullFID) firstFid = feature->GetFID();
    lastFid = feature->GetFID();
    const OGRGeometry* geometry = feature->GetGeometryRef();
    Require(geometry != nullptr || !geometries, "a feature without a geometry");
    if (geometry == nullptr) continue;
    OGREnvelope own;
    geometry->getEnvelope(&own);
    Require(std::isfinite(own.MinX) && std::isfinite(own.MaxX) && std::isfinite(own.MinY) &&
                std::isfinite(own.MaxY),
            "a coordinate that is not finite");
    Require(haveExtent && extent.Contains(own), "a feature outside the layer's extent");
  }
  const GIntBig count = layer->GetFeatureCount(TRUE);
  // A file that fails part way (only /vsimem/ here, which does not) would
  // end the layer early; every read must agree.
  Require(count == read, "GetFeatureCount differs from the features read");
  for (GIntBig fid : {firstFid, lastFid}) {
    if (fid == OGRNullFID) continue;
    const OGRFeatureUniquePtr again(layer->GetFeature(fid));
    Require(again != nullptr && again->GetFID() == fid, "GetFeature misses a feature read");
  }
  const OGRFeatureUniquePtr none(layer->GetFeature(-1));
  Require(none == nullptr, "GetFeature(-1) gave a feature");
}

// The figures of the header and of the pass over the items, on the dataset
// and on every layer alike.
void CheckFigures(GDALDataset& dataset) {
  for (const char* name : {"ITEM_COUNT", "INDEX_ITEMS", "DAMAGED_ITEMS", "MISSING_POINTS",
                           "IMPLAUSIBLE_POINTS"}) {
    const char* own = dataset.GetMetadataItem(name);
    Require(own != nullptr, "a damage figure missing from the dataset");
    for (int i = 0; i < dataset.GetLayerCount(); ++i) {
      const char* layer = dataset.GetLayer(i)->GetMetadataItem(name);
      Require(layer != nullptr && std::string(layer) == own,
              "a layer's damage figure differs from the dataset's");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  CPLSetErrorHandler(CPLQuietErrorHandler);
  GDALRegister_DORVA();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::uint8_t choice = data[0];
  const std::size_t rest = size - 3;
  const std::size_t indexLength = std::min<std::size_t>(data[1] | data[2] << 8, rest);
  Put(kIndex, data + 3, indexLength);
  Put(kCoordinates, data + 3 + indexLength, rest - indexLength);
  const char* parameters = kParameterFiles[(choice >> 1) % std::size(kParameterFiles)];
  if (parameters != nullptr) {
    Put(kParameters, reinterpret_cast<const std::uint8_t*>(parameters),
        std::char_traits<char>::length(parameters));
  }

  CPLStringList options;
  options.SetNameValue("KIND", (choice & 1) ? "G" : "C");
  if (parameters != nullptr) options.SetNameValue("PARAMETERS", kParameters);
  const char* drivers[] = {"DORVA", nullptr};
  const bool shelf = (choice & kOpenFolder) != 0;
  const char* path = shelf ? kFolder : (choice & kOpenCoordinates) ? kCoordinates : kIndex;
  const GDALDatasetUniquePtr dataset(GDALDataset::Open(
      path, GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, options.List(), nullptr));
  if (dataset != nullptr && shelf) {
    Require(dataset->GetLayerCount() == 6, "not the catalog and five layers");
    Require(dataset->GetLayer(0)->GetFeatureCount(TRUE) == 1, "not one database in the catalog");
    CheckLayer(dataset->GetLayer(0), false);
    for (int i = 1; i < dataset->GetLayerCount(); ++i) CheckLayer(dataset->GetLayer(i));
  } else if (dataset != nullptr) {
    Require(dataset->GetLayerCount() == 5, "not five layers");
    for (int i = 0; i < dataset->GetLayerCount(); ++i) CheckLayer(dataset->GetLayer(i));
    CheckFigures(*dataset);
  }
  VSIUnlink(kIndex);
  VSIUnlink(kCoordinates);
  VSIUnlink(kParameters);
  return 0;
}
