"""The generated shelf of the shelf tests (test_shelf.py,
test_shelf_edges.py) and their helpers. The shelf holds, in the order of
their names: BADPRJ (geodetic, its parameter file unusable), CARTE
(Cartesian), DAMAGED (geodetic with parameters, its coordinate file cut
inside an item), GEOTM (with GEOTM.prj), Mixed (Mixed.ndx with MIXED.LSF and
mixed.PAR), NOPRJ (geodetic, no parameter file: degrees), UNREAD (its index
cut inside its header) and, in a subfolder, sub/GEOSUB (with its parameter
file)."""

import contextlib
import shutil

import pytest

from dorva_support import SAMPLES_DIR

MEMBER_SHIFT = 45
MEMBER_MASK = (1 << MEMBER_SHIFT) - 1
INDEX_RECORD = 20
GEODETIC_RECORD = 16
HEADER_RECORDS = 5
# TARGET_SRS against ogr2ogr -t_srs: the same transformation, within 1 mm.
TARGET = "EPSG:32613"
TARGET_TOLERANCE = 1e-3

# name: (sample, index name, coordinate name, parameter file name or None)
MEMBERS = {
    "BADPRJ": ("GEOOBL", "BADPRJ.NDX", "BADPRJ.LSF", "BADPRJ.prj"),
    "CARTE": ("CARTE", "CARTE.NDX", "CARTE.LSF", None),
    "DAMAGED": ("GEOMERC", "DAMAGED.NDX", "DAMAGED.LSF", "DAMAGED.prj"),
    "GEOTM": ("GEOTM", "GEOTM.NDX", "GEOTM.LSF", "GEOTM.prj"),
    "Mixed": ("GEOLCC", "Mixed.ndx", "MIXED.LSF", "mixed.PAR"),
    "NOPRJ": ("GEOALB", "NOPRJ.NDX", "NOPRJ.LSF", None),
    "UNREAD": ("GEOPOLY", "UNREAD.NDX", "UNREAD.LSF", None),
    "sub/GEOSUB": ("GEOEQC", "sub/GEOSUB.NDX", "sub/GEOSUB.LSF", "sub/GEOSUB.prj"),
}
NAMES = list(MEMBERS)  # the order of their names
TOP_NAMES = [n for n in NAMES if "/" not in n]
# The databases whose single open succeeds.
OPENING = ["CARTE", "DAMAGED", "GEOTM", "Mixed", "NOPRJ", "sub/GEOSUB"]


def write_shelf(shelf):
    (shelf / "sub").mkdir(parents=True)
    for name, (sample, ndx, lsf, prj) in MEMBERS.items():
        shutil.copy(SAMPLES_DIR / f"{sample}.NDX", shelf / ndx)
        shutil.copy(SAMPLES_DIR / f"{sample}.LSF", shelf / lsf)
        if prj:
            shutil.copy(SAMPLES_DIR / f"{sample}.prj", shelf / prj)
    (shelf / "BADPRJ.prj").write_text("99\r\n")
    with open(shelf / "DAMAGED.LSF", "r+b") as f:
        f.truncate((HEADER_RECORDS + 2) * GEODETIC_RECORD)
    with open(shelf / "UNREAD.NDX", "r+b") as f:
        f.truncate(INDEX_RECORD // 2)
    return shelf


@contextlib.contextmanager
def messages(gdal, debug=False):
    """GDAL's messages while the block runs: (level, text)."""
    said = []
    if debug:
        gdal.SetConfigOption("CPL_DEBUG", "ON")
    gdal.PushErrorHandler(lambda level, number, text: said.append((level, text)))
    try:
        yield said
    finally:
        gdal.PopErrorHandler()
        if debug:
            gdal.SetConfigOption("CPL_DEBUG", None)


@pytest.fixture(autouse=True)
def keep_open():
    """The datasets a test opened stay open while it runs: GDAL's Python
    layers do not hold their dataset, which would close under them (a test
    module imports this fixture)."""
    yield
    _OPENED.clear()


_OPENED = []


def open_shelf(gdal, path, *options):
    _OPENED.append(gdal.OpenEx(str(path), gdal.OF_VECTOR, open_options=list(options)))
    return _OPENED[-1]


def open_single(gdal, shelf, name):
    _, ndx, _, prj = MEMBERS[name]
    options = [f"PARAMETERS={shelf / prj}"] if prj else []
    _OPENED.append(gdal.OpenEx(str(shelf / ndx), gdal.OF_VECTOR, open_options=options))
    return _OPENED[-1]


def rows(layer, drop=()):
    """(FID, fields, geometry) of every feature."""
    out = []
    for f in layer:
        fields = {k: v for k, v in f.items().items() if k not in drop}
        g = f.GetGeometryRef()
        out.append((f.GetFID(), fields, g.ExportToIsoWkt() if g else None))
    return out


def relative(report):
    """A report of --check run in the shelf with its paths relative to it
    ("./sub/ROADS" is "sub/ROADS")."""
    for key in ("database", "location", "parameters", "reason"):
        if isinstance(report.get(key), str):
            report[key] = report[key].replace("./", "")
    return report


def catalog_rows(dataset):
    layer = dataset.GetLayerByName("catalog")
    return {f["database"]: f for f in layer}
