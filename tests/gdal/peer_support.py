"""Helpers of the tests that open the samples in other programs through the
plugin (ogr2ogr's reprojection, QGIS): the samples' parameter files read
the way the converter reads them (code, then the two axes in kilometres),
the driver's own view of a sample, and coordinate systems compared."""

import re

import dorva_support

# The axes of a parameter file are in kilometres, projected points in metres.
OUTPUT_SCALE = 1000.0


def sample_path(name, extension="NDX"):
    return str(dorva_support.SAMPLES_DIR / ("%s.%s" % (name, extension)))


def geodetic_samples():
    """(name, parameter file) of every geodetic sample with its parameter file."""
    return [(prj.stem, str(prj)) for prj in sorted(dorva_support.SAMPLES_DIR.glob("GEO*.prj"))
            if (dorva_support.SAMPLES_DIR / (prj.stem + ".NDX")).exists()]


def read_parameter_head(path):
    """code and the two axes (kilometres) of a parameter file: its first three items."""
    with open(path, encoding="ascii", errors="replace") as f:
        items = [t for t in re.split(r"[,\s]+", f.read()) if t]
    return int(float(items[0])), float(items[1]), float(items[2])


def geographic_target(parameter_file):
    """Longitude and latitude on the ellipsoid of a parameter file, as a PROJ string."""
    _, a, b = read_parameter_head(parameter_file)
    return "+proj=longlat +a=%r +b=%r +no_defs" % (a * OUTPUT_SCALE, b * OUTPUT_SCALE)


def open_options(parameter_file=None):
    return ["PARAMETERS=" + parameter_file] if parameter_file else []


def open_dorva(gdal, path, parameter_file=None):
    """The database opened read-only by the DORVA driver alone."""
    ds = gdal.OpenEx(path, gdal.OF_VECTOR | gdal.OF_READONLY | gdal.OF_VERBOSE_ERROR,
                     allowed_drivers=["DORVA"], open_options=open_options(parameter_file))
    assert ds is not None, "the DORVA driver did not open %s: %s" % (path, gdal.GetLastErrorMsg())
    return ds


def converter_crs(converter, parameter_file):
    """The PROJ definition that `quintaro --crs` prints for a parameter file."""
    return dorva_support.run([converter, "--crs", parameter_file]).stdout.strip()



# Two coordinate systems are the same when PROJ finds them equivalent and
# their numbers agree this closely: PROJ's equivalence test lets semi-minor
# axes 14 mm apart pass, and a PROJ string that gives the flattening in place of
# the semi-minor axis carries it to about 1e-8 m.
AXIS_TOLERANCE_M = 1e-6
PARAMETER_TOLERANCE = 1e-9
ELLIPSOID_KEYS = {"a", "b", "rf", "f", "es", "e", "ellps", "R"}


def proj_parameters(srs):
    """{key: value} of the PROJ string of srs, the ellipsoid left out."""
    parameters = {}
    for token in srs.ExportToProj4().split():
        key, _, value = token.lstrip("+").partition("=")
        if key not in ELLIPSOID_KEYS:
            parameters[key] = value
    return parameters


def same_crs(one, other):
    """Whether two osr.SpatialReference objects name the same projection
    with the same numbers."""
    if not one.IsSame(other):
        return False
    if abs(one.GetSemiMajor() - other.GetSemiMajor()) > AXIS_TOLERANCE_M:
        return False
    if abs(one.GetSemiMinor() - other.GetSemiMinor()) > AXIS_TOLERANCE_M:
        return False
    mine, theirs = proj_parameters(one), proj_parameters(other)
    if sorted(mine) != sorted(theirs):
        return False
    for key, value in mine.items():
        try:
            if abs(float(value) - float(theirs[key])) > PARAMETER_TOLERANCE:
                return False
        except ValueError:
            if value != theirs[key]:
                return False
    return True


def small_osm_file(folder):
    """A small OpenStreetMap XML file in `folder`: GDAL's OSM driver only
    reads, as the DORVA driver does."""
    path = folder / "small.osm"
    path.write_text('<?xml version="1.0" encoding="UTF-8"?>\n<osm version="0.6">\n'
                    '  <node id="1" lat="40.0" lon="-105.0" version="1"/>\n'
                    '  <node id="2" lat="40.1" lon="-105.1" version="1"/>\n'
                    '  <way id="3" version="1"><nd ref="1"/><nd ref="2"/>'
                    '<tag k="highway" v="road"/></way>\n</osm>\n')
    return path
