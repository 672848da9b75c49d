"""The coordinate system a parameter file gives the layers is the projection
the points were projected with: ogr2ogr -t_srs from each projected sample
back to longitude and latitude on the same ellipsoid must give the stored
longitude and latitude of every point (the database read without a
parameter file, at full precision).

PROJ inverts the projection named by the layers' coordinate system, so this
checks both the definition and our forward formulas against PROJ's inverse.
Closed forms must come back within CLOSED_FORM_TOLERANCE_DEG; the series
forms (transverse Mercator, polyconic, equidistant conic) within the bound
of their series on the ellipsoid, the one the projection tests use."""

import math

import pytest
from osgeo import ogr, osr

import dorva_support
import peer_support as peers

CLOSED_FORM_CODES = {2, 3, 4, 7}  # Albers, Lambert conformal, Mercator, oblique Mercator
SERIES_CODES = {1, 5, 6, 8}       # transverse Mercator (two codes), polyconic, equidistant conic
CLOSED_FORM_TOLERANCE_DEG = 1e-7
# The series forms agree with the exact projection within 3 cm on the
# ellipsoid (about 3e-7 degrees of latitude).
SERIES_BOUND_M = 0.03


def points_by_key(ds):
    """{(layer, item, point): (x, y)} of every point of every layer. Point
    layers carry the point's number in the item; lines and multipoints are
    keyed by the vertex's place in the geometry."""
    points = {}
    for i in range(ds.GetLayerCount()):
        layer = ds.GetLayer(i)
        name = layer.GetName()
        has_point_field = layer.GetLayerDefn().GetFieldIndex("point") >= 0
        for feature in layer:
            item = feature.GetField("item")
            geometry = feature.GetGeometryRef()
            flat = ogr.GT_Flatten(geometry.GetGeometryType())
            if flat == ogr.wkbPoint:
                number = feature.GetField("point") if has_point_field else 1
                points[(name, item, number)] = (geometry.GetX(), geometry.GetY())
            elif flat == ogr.wkbLineString:
                for k in range(geometry.GetPointCount()):
                    points[(name, item, k)] = (geometry.GetX(k), geometry.GetY(k))
            else:
                for k in range(geometry.GetGeometryCount()):
                    part = geometry.GetGeometryRef(k)
                    points[(name, item, k)] = (part.GetX(), part.GetY())
    return points


def ground_distance(a, b, lon_lat, other):
    """Metres between two nearby points on the ellipsoid (a, b in metres),
    from the meridian and prime vertical radii at the first one."""
    e2 = 1 - (b / a) ** 2
    phi = math.radians(lon_lat[1])
    w = math.sqrt(1 - e2 * math.sin(phi) ** 2)
    meridian = a * (1 - e2) / w ** 3
    prime_vertical = a / w
    d_phi = math.radians(other[1] - lon_lat[1])
    d_lambda = math.radians(other[0] - lon_lat[0])
    return math.hypot(meridian * d_phi, prime_vertical * math.cos(phi) * d_lambda)


# Every geodetic sample with its parameter file; and the transverse
# Mercator sample under code 1, the other code of that projection (no
# sample has it): its parameter file with the code changed.
CASES = [(name, prj, None) for name, prj in peers.geodetic_samples()] + [("GEOTM", None, 1)]


def case_id(case):
    name, _, code = case
    return name + ("-code%d" % code if code else "")


def parameter_file_of(case, directory):
    name, prj, code = case
    if prj:
        return prj
    with open(peers.sample_path(name, "prj"), encoding="ascii", newline="") as f:
        lines = f.read().split("\r\n")
    lines[0] = str(code)
    path = str(directory / ("%s-code%d.prj" % (name, code)))
    with open(path, "w", encoding="ascii", newline="") as f:
        f.write("\r\n".join(lines))
    return path


def check_round_trip(gdal, database, parameter_file, tmp_path, label):
    """ogr2ogr -t_srs of the projected database back to longitude and
    latitude, compared point by point with the stored values."""
    code, a_km, b_km = peers.read_parameter_head(parameter_file)
    assert code in CLOSED_FORM_CODES | SERIES_CODES
    a, b = a_km * peers.OUTPUT_SCALE, b_km * peers.OUTPUT_SCALE
    target = peers.geographic_target(parameter_file)
    back_file = str(tmp_path / (label + "-lonlat.gpkg"))
    dorva_support.run(["ogr2ogr", "-f", "GPKG", back_file, database,
                       "-oo", "PARAMETERS=" + parameter_file, "-t_srs", target])

    stored_ds = peers.open_dorva(gdal, database)
    for i in range(stored_ds.GetLayerCount()):
        assert stored_ds.GetLayer(i).GetSpatialRef() is None
    stored = points_by_key(stored_ds)
    back_ds = gdal.OpenEx(back_file, gdal.OF_VECTOR)
    wanted = osr.SpatialReference()
    wanted.ImportFromProj4(target)
    for i in range(back_ds.GetLayerCount()):
        srs = back_ds.GetLayer(i).GetSpatialRef()
        assert srs is not None and peers.same_crs(srs, wanted), back_ds.GetLayer(i).GetName()
    back = points_by_key(back_ds)

    assert stored, "%s holds no points" % label
    assert sorted(back) == sorted(stored), "points left out or added on the way"
    worst_deg = max(max(abs(back[k][0] - p[0]), abs(back[k][1] - p[1]))
                    for k, p in stored.items())
    worst_m = max(ground_distance(a, b, p, back[k]) for k, p in stored.items())
    print("%s (code %d): %d points, largest difference %.3g degrees, %.3g m"
          % (label, code, len(stored), worst_deg, worst_m))
    if code in CLOSED_FORM_CODES:
        assert worst_deg <= CLOSED_FORM_TOLERANCE_DEG
    else:
        assert worst_m <= SERIES_BOUND_M


@pytest.mark.parametrize("case", CASES, ids=case_id)
def test_projected_samples_come_back_to_the_stored_longitude_and_latitude(gdal, case, tmp_path):
    check_round_trip(gdal, peers.sample_path(case[0]), parameter_file_of(case, tmp_path),
                     tmp_path, case_id(case))


# The samples cover one sheet of a degree. A wider grid, 36 to 43 N and
# 109 to 102 W (up to 3.5 degrees from the transverse Mercator's central
# meridian, 13 from the Albers'), as one site series of every point and one
# line through a row of them, tried with each sample's parameter file.
GRID_LATITUDES = [36 + 0.5 * i for i in range(15)]
GRID_LONGITUDES = [-109 + 0.5 * i for i in range(15)]


def grid_description():
    lines = ["kind G", "title WIDE GRID", "corner 36 -109", "corner 36 -102",
             "corner 43 -102", "corner 43 -109", "item 330 1"]
    lines += ["point %r %r" % (lat, lon) for lat in GRID_LATITUDES for lon in GRID_LONGITUDES]
    lines.append("item 12 2")
    lines += ["point %r %r" % (GRID_LATITUDES[7], lon) for lon in GRID_LONGITUDES]
    return "\n".join(lines) + "\n"


@pytest.mark.parametrize("case", CASES, ids=case_id)
def test_a_wide_grid_comes_back_to_the_stored_longitude_and_latitude(
        gdal, make_database, case, tmp_path):
    database = str(make_database(grid_description(), "GRID"))
    check_round_trip(gdal, database, parameter_file_of(case, tmp_path), tmp_path,
                     "grid-" + case_id(case))
