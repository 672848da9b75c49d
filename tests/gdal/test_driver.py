"""The DORVA driver through GDAL's API: which files it takes, its open
options, metadata, the items and points of each layer, exact counts and
extents, stable FIDs and filters."""

import math

import pytest

from dorva_support import LAYERS, SAMPLES_DIR, run

TM_PARAMETERS = "6\r\n6378.137\r\n6356.752314\r\n105,30,0,W\r\n0.9996\r\n"
MERCATOR_PARAMETERS = "4\r\n6370.997\r\n6370.997\r\n100,0,0,W\r\n"

CORNERS = "corner 0 0\ncorner 100 0\ncorner 100 100\ncorner 0 100\n"

# One item of every class and of none, Cartesian: (type, value, points).
EVERY_CLASS = """kind C
title CLASSES
corner 0 0
corner 100 0
corner 100 100
corner 0 100
item 12 1
point 1 2
point 3 4
point 5 6
item 410 2
point 10 10
point 20 10
point 20 20
point 10 10
item 650 3
point 7 7
item 150 4
point 30 31
item 199.5 5
point 32 33
item 220 6
point 40 41
point 42 43
item 330 7
point 50 51
point 52 53
point 54 55
item 520 8
point 60 61
point 62 63
point 64 65
point 66 67
point 68 69
point 70 71
item 530 9
point 72 73
item 540 10
point 74 75
point 76 77
item 750 11
point 80 81
item 800 12.5
point 90 91
point 92 93
item 0 13
point 94 95
item 20 14 first=0
point 1 1
point 2 2
item 21 15
"""


def features(layer):
    layer.ResetReading()
    return [(f.GetFID(), f.items(), f.GetGeometryRef().ExportToWkt()) for f in layer]


def opened(gdal, path, *options):
    return gdal.OpenEx(str(path), gdal.OF_VECTOR, open_options=list(options))


def test_the_five_layers_hold_the_items_of_their_classes(gdal, make_database):
    dataset = opened(gdal, make_database(EVERY_CLASS))
    assert [dataset.GetLayer(i).GetName() for i in range(dataset.GetLayerCount())] == list(LAYERS)
    got = {name: features(dataset.GetLayerByName(name)) for name in LAYERS}

    def fields(item, type_code, value, count, point=None):
        f = {"item": item, "type_code": type_code, "item_value": value, "point_count": count}
        if point is not None:
            f["point"] = point
        return f

    assert got["lines"] == [(1, fields(1, 12, 1, 3), "LINESTRING (1 2,3 4,5 6)")]
    assert got["boundaries"] == [
        (2, fields(2, 410, 2, 4), "LINESTRING (10 10,20 10,20 20,10 10)")]
    assert got["sites"] == [
        (40001, fields(4, 150, 4, 1, 1), "POINT (30 31)"),
        (60001, fields(6, 220, 6, 2, 1), "POINT (40 41)"),
        (70001, fields(7, 330, 7, 3, 1), "POINT (50 51)"),
        (70002, fields(7, 330, 7, 3, 2), "POINT (52 53)"),
        (70003, fields(7, 330, 7, 3, 3), "POINT (54 55)"),
    ]
    assert got["labels"] == [
        (80003, fields(8, 520, 8, 6, 3), "POINT (64 65)"),
        (80005, fields(8, 520, 8, 6, 5), "POINT (68 69)"),
        (90001, fields(9, 530, 9, 1, 1), "POINT (72 73)"),
        (110001, fields(11, 750, 11, 1, 1), "POINT (80 81)"),
    ]
    assert got["unclassified"] == [
        (5, fields(5, 199.5, 5, 1), "MULTIPOINT (32 33)"),
        (12, fields(12, 800, 12.5, 2), "MULTIPOINT (90 91,92 93)"),
        (13, fields(13, 0, 13, 1), "MULTIPOINT (94 95)"),
    ]
    # Item 3 (a line of one point), the two-point label series 10, the
    # skipped item 14 and the item of no points 15 give no feature.


def test_counts_extents_and_fids_are_exact_and_stable(gdal, make_database):
    dataset = opened(gdal, make_database(EVERY_CLASS))
    # The count is fast (Fiona's len() asks first), and exact unforced;
    # with a filter it is neither.
    lines = dataset.GetLayerByName("lines")
    assert lines.TestCapability("FastFeatureCount")
    assert lines.GetFeatureCount(force=0) == 1
    assert dataset.GetLayerByName("sites").GetFeatureCount(force=0) == 5
    lines.SetAttributeFilter("item > 0")
    assert not lines.TestCapability("FastFeatureCount")
    lines.SetAttributeFilter(None)
    for name in LAYERS:
        layer = dataset.GetLayerByName(name)
        first = features(layer)
        assert layer.GetFeatureCount() == len(first)
        assert features(layer) == first, "a second read differs"
        xs, ys = [], []
        for fid, _, wkt in first:
            feature = layer.GetFeature(fid)
            assert feature is not None and feature.GetGeometryRef().ExportToWkt() == wkt
            geometry = feature.GetGeometryRef()
            envelope = geometry.GetEnvelope()
            xs += envelope[0:2]
            ys += envelope[2:4]
        assert layer.GetExtent() == (min(xs), max(xs), min(ys), max(ys))
        # FIDs that name no feature of the layer.
        for fid in (0, -1, 3, 10, 14, 40002, 80004, 10**12):
            assert layer.GetFeature(fid) is None
    # GetFeature does not move the reading position.
    sites = dataset.GetLayerByName("sites")
    sites.ResetReading()
    assert sites.GetNextFeature().GetFID() == 40001
    sites.GetFeature(70003)
    assert sites.GetNextFeature().GetFID() == 60001


def test_attribute_and_spatial_filters(gdal, make_database):
    dataset = opened(gdal, make_database(EVERY_CLASS))
    sites = dataset.GetLayerByName("sites")
    sites.SetAttributeFilter("type_code >= 300")
    assert [f.GetFID() for f in sites] == [70001, 70002, 70003]
    assert sites.GetFeatureCount() == 3
    sites.SetAttributeFilter(None)
    sites.SetSpatialFilterRect(39, 40, 53, 54)
    assert [f.GetFID() for f in sites] == [60001, 70001, 70002]
    assert sites.GetFeatureCount() == 3
    sites.SetSpatialFilter(None)
    assert sites.GetFeatureCount() == 5
    result = dataset.ExecuteSQL("SELECT item FROM labels WHERE point = 1")
    assert [f.GetField(0) for f in result] == [9, 11]
    dataset.ReleaseResultSet(result)


def test_metadata_kind_count_title_and_stored_corners(gdal, make_database):
    description = EVERY_CLASS.replace("kind C", "kind G").replace(
        "corner 100 0", "corner 39.5 -105.25").replace("title CLASSES", "title SHEET 7  ")
    description += "items 15.5\n"
    dataset = opened(gdal, make_database(description))
    metadata = dataset.GetMetadata()
    assert metadata["KIND"] == "G"
    assert metadata["ITEM_COUNT"] == "15.5"
    assert metadata["TITLE"] == "SHEET 7"
    assert metadata["CORNER_2_LATITUDE"] == "39.5"
    assert metadata["CORNER_2_LONGITUDE"] == "-105.25"
    assert metadata["CORNER_3_LATITUDE"] == "100"
    cartesian = opened(gdal, make_database(EVERY_CLASS, "CART")).GetMetadata()
    assert cartesian["KIND"] == "C" and cartesian["CORNER_3_Y"] == "100"


def test_names_match_ignoring_case_and_either_file_opens(gdal, make_database, tmp_path):
    ndx = make_database(EVERY_CLASS, "Mixed")
    (tmp_path / "Mixed.LSF").rename(tmp_path / "mixed.lsf")
    for path in (ndx, tmp_path / "mixed.lsf"):
        dataset = opened(gdal, path)
        assert dataset.GetDriver().ShortName == "DORVA"
        assert dataset.GetLayerByName("sites").GetFeatureCount() == 5
    # A second candidate of the other case: no guess between the two.
    (tmp_path / "mixed.lsf").rename(tmp_path / "MIXED.LSF")
    (tmp_path / "mixed.LSF").write_bytes((tmp_path / "MIXED.LSF").read_bytes())
    with pytest.raises(RuntimeError):
        opened(gdal, ndx)


def test_without_directory_listings_the_pair_is_found_by_its_name(gdal, make_database):
    ndx = make_database(EVERY_CLASS)
    gdal.SetConfigOption("GDAL_DISABLE_READDIR_ON_OPEN", "EMPTY_DIR")
    try:
        dataset = opened(gdal, ndx)
        assert dataset.GetLayerByName("sites").GetFeatureCount() == 5
    finally:
        gdal.SetConfigOption("GDAL_DISABLE_READDIR_ON_OPEN", None)


@pytest.mark.parametrize("kind", ["C", "G"])
def test_long_items_read_across_the_read_ahead_blocks(gdal, make_database, kind):
    """Three items of 5000 points, each point holding its own number: the
    reads cross the driver's read-ahead blocks at every record length."""
    description = f"kind {kind}\n" + CORNERS + "".join(
        f"item 330 {k}\n" + "".join(f"point {n} {-n}\n" for n in range(k * 5000, k * 5000 + 5000))
        for k in range(3))
    dataset = opened(gdal, make_database(description))
    layer = dataset.GetLayerByName("sites")
    seen = 0
    for feature in layer:
        k = feature["item"] - 1
        n = k * 5000 + feature["point"] - 1
        want = (n, -n) if kind == "C" else (-n, n)  # geodetic: x the longitude
        assert feature.GetGeometryRef().GetPoint_2D(0) == want
        seen += 1
    assert seen == 15000 == layer.GetFeatureCount()
    last = layer.GetFeature(20000 + 5000)  # item 2, point 5000: point number 9999
    assert last.GetGeometryRef().GetPoint_2D(0) == ((9999, -9999) if kind == "C" else (-9999, 9999))


def test_other_files_are_left_to_other_drivers(gdal, tmp_path):
    csv = tmp_path / "points.csv"
    csv.write_text("x,y\n1,2\n")
    assert gdal.OpenEx(str(csv), gdal.OF_VECTOR).GetDriver().ShortName == "CSV"
    other = tmp_path / "DB.LSF.txt"
    other.write_text("x")
    assert gdal.IdentifyDriverEx(str(other)) is None or \
        gdal.IdentifyDriverEx(str(other)).ShortName != "DORVA"


def test_the_driver_is_read_only(gdal, make_database):
    with pytest.raises(RuntimeError, match="reads databases only"):
        gdal.OpenEx(str(make_database(EVERY_CLASS)), gdal.OF_VECTOR | gdal.OF_UPDATE)


@pytest.mark.parametrize("letter", ["0x00", "g", "X"])
def test_kind_option_for_an_index_that_does_not_say(gdal, make_database, letter):
    description = EVERY_CLASS.replace("kind C", f"kind {letter}\nlayout cartesian")
    ndx = make_database(description)
    with pytest.raises(RuntimeError, match="KIND=G or KIND=C"):
        opened(gdal, ndx)
    dataset = opened(gdal, ndx, "KIND=c")
    assert dataset.GetMetadataItem("KIND") == "C"
    assert dataset.GetLayerByName("sites").GetFeatureCount() == 5
    with pytest.raises(RuntimeError, match="names no kind"):
        opened(gdal, ndx, "KIND=GEO")
    # Read as geodetic, the 8-byte records are taken 16 at a time: it opens.
    assert opened(gdal, ndx, "KIND=G").GetMetadataItem("KIND") == "G"


def test_the_index_letter_wins_over_the_kind_option(gdal, make_database):
    gdal.PushErrorHandler("CPLQuietErrorHandler")
    try:
        dataset = opened(gdal, make_database(EVERY_CLASS), "KIND=G")
        message = gdal.GetLastErrorMsg()
    finally:
        gdal.PopErrorHandler()
    assert "KIND=G is not used" in message
    assert dataset.GetMetadataItem("KIND") == "C"


GEODETIC = """kind G
title GEO
corner 39 -106
corner 39 -105
corner 40 -105
corner 40 -106
item 12 1
point 39.5 -105.5
point 90 -105.5
point 39.6 -105.4
item 12 2
point 90 -100
point 39.7 -105.3
item 150 3
point 90 -100
item 330 4
point 89 -100
point 90 -100
point 88 -100
"""


def projected_sheet():
    """A site, then 40 lines of 7 points on the sheet of the TM parameters."""
    text = "kind G\ntitle SHEET\ncorner 39 -106\ncorner 39 -105\ncorner 40 -105\n" \
           "corner 40 -106\nitem 150 1\npoint 39.5 -105.5\n"
    for k in range(40):
        text += f"item 12 {k + 2}\n"
        for j in range(7):
            text += f"point {39.01 + 0.0237 * k + 0.00113 * j:.6f} " \
                    f"{-105.99 + 0.0241 * k + 0.0117 * j:.6f}\n"
    return text


def test_projected_points_do_not_depend_on_which_item_a_reader_loads_first(
        gdal, make_database, tmp_path):
    prj = tmp_path / "TM.prj"
    prj.write_text(TM_PARAMETERS)
    ndx = make_database(projected_sheet())
    dataset = opened(gdal, ndx, f"PARAMETERS={prj}")
    lines = dataset.GetLayerByName("lines")
    lines.ResetReading()
    read = {f.GetFID(): f.GetGeometryRef().GetPoints() for f in lines}
    assert len(read) == 40
    xs = [x for points in read.values() for x, _ in points]
    ys = [y for points in read.values() for _, y in points]
    assert lines.GetExtent() == (min(xs), max(xs), min(ys), max(ys))
    # Each item as the first one a fresh reader loads: the very same numbers.
    for fid, points in read.items():
        fresh = opened(gdal, ndx, f"PARAMETERS={prj}")
        assert fresh.GetLayerByName("lines").GetFeature(fid).GetGeometryRef().GetPoints() == points, fid


def test_points_the_projection_refuses_are_left_out(gdal, make_database, tmp_path):
    prj = tmp_path / "MERC.prj"
    prj.write_text(MERCATOR_PARAMETERS)
    dataset = opened(gdal, make_database(GEODETIC), f"PARAMETERS={prj}")
    lines = features(dataset.GetLayerByName("lines"))
    # Item 1 keeps its two points off the pole; item 2 keeps one: no feature.
    assert [(fid, f["point_count"]) for fid, f, _ in lines] == [(1, 3)]
    assert lines[0][2].count(",") == 1
    assert features(dataset.GetLayerByName("sites")) and \
        [fid for fid, _, _ in features(dataset.GetLayerByName("sites"))] == [40001, 40002]
    # Mercator on a sphere of 6370.997 km, metres, central meridian 100 W.
    x = 6370997.0 * math.radians(-105.5 + 100)
    assert float(lines[0][2].split("(")[1].split()[0]) == pytest.approx(x, abs=1e-6)
    srs = dataset.GetLayer(0).GetSpatialRef()
    assert srs.IsProjected() and srs.GetAttrValue("PROJECTION") == "Mercator_1SP"


def test_a_line_left_with_fewer_than_two_points_is_named_in_a_warning(
        gdal, make_database, tmp_path):
    prj = tmp_path / "MERC.prj"
    prj.write_text(MERCATOR_PARAMETERS)
    ndx = make_database(GEODETIC)
    result = run(["ogrinfo", "-ro", "-al", "-q", "--debug", "on", "-oo", f"PARAMETERS={prj}",
                  ndx, "lines"])
    assert f"Warning 1: DORVA: {ndx}: item 2 has 1 point, fewer than the 2 of a line string: " \
           "it is left out of the lines layer" in result.stderr
    assert "TRANSFORMATION CANNOT BE COMPUTED AT THE POLES" in result.stderr


def test_geodetic_without_parameters_is_longitude_then_latitude(gdal, make_database):
    dataset = opened(gdal, make_database(GEODETIC))
    assert dataset.GetLayer(0).GetSpatialRef() is None
    lines = features(dataset.GetLayerByName("lines"))
    assert lines[0][2] == "LINESTRING (-105.5 39.5,-105.5 90.0,-105.4 39.6)"


@pytest.mark.parametrize("content, message", [
    (None, "cannot open the projection parameters"),
    ("6\r\n6378.137\r\n", "Input past end of file"),
    ("6\r\n6378.137\r\nsix\r\n", "NOT A NUMBER"),
    ("9\r\n6378.137\r\n6356.75\r\n", "invalid projection code 9"),
    ("2\r\n6378.206\r\n6356.584\r\n30,0,0,N\r\n30,0,0,S\r\n96,0,0,W\r\n",
     "EQUAL LATITUDES FOR ST. PARALLELS"),
    ("7\r\n6378.206\r\n6356.584\r\n1\r\n90,0,0,N\r\n0,0,0,E\r\n45,0,0,N\r\n10,0,0,E\r\n"
     "45,0,0,N\r\n10,0,0,E\r\n", "IMPROPER PARAMETER"),
])
def test_parameter_files_that_fail_the_open(gdal, make_database, tmp_path, content, message):
    prj = tmp_path / "BAD.prj"
    if content is not None:
        prj.write_text(content)
    with pytest.raises(RuntimeError, match=message):
        opened(gdal, make_database(GEODETIC), f"PARAMETERS={prj}")


def test_an_item_longer_than_5000_points_keeps_its_first_5000(gdal, make_database):
    description = "kind C\nitem 12 1 last=6009\n" + "".join(
        f"point {i} {i}\n" for i in range(6000))
    dataset = opened(gdal, make_database(description))
    layer = dataset.GetLayerByName("lines")
    feature = layer.GetNextFeature()
    assert feature["point_count"] == 5000
    line = feature.GetGeometryRef()
    assert line.GetPointCount() == 5000 and line.GetPoint_2D(4999) == (4999, 4999)


def test_open_options_are_declared(gdal):
    options = gdal.GetDriverByName("DORVA").GetMetadataItem("DMD_OPENOPTIONLIST")
    assert "name='KIND'" in options.replace('"', "'")
    assert "name='PARAMETERS'" in options.replace('"', "'")
    assert gdal.GetDriverByName("DORVA").GetMetadataItem("DMD_LONGNAME") == "DORVA map database"


def test_the_plugin_needs_no_console_and_the_converter_no_gdal(plugin_dir, converter):
    plugin = run(["ldd", plugin_dir / "ogr_DORVA.so"]).stdout
    assert "libgdal" in plugin
    assert "ncurses" not in plugin and "libtinfo" not in plugin
    assert "libgdal" not in run(["ldd", converter]).stdout
    exported = run(["nm", "-D", "--defined-only", plugin_dir / "ogr_DORVA.so"]).stdout.split()
    assert {"GDALRegisterMe", "GDALRegister_DORVA", "RegisterOGRDORVA"} <= set(exported)
    assert not any("quintaro" in symbol for symbol in exported)
