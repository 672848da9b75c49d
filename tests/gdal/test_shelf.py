"""A folder of databases opened as one dataset, a shelf: its catalog against
`quintaro --check --json`, its merged and per-database layers against the
single opens of its databases, TARGET_SRS against ogr2ogr's own -t_srs, the
warnings of its databases, what it declines, and a shelf of 10,000
databases under a limit of 256 open files.

The generated shelf holds, in the order of their names: BADPRJ (geodetic,
its parameter file unusable), CARTE (Cartesian), DAMAGED (geodetic with
parameters, its coordinate file cut inside an item), GEOTM (with GEOTM.prj),
Mixed (Mixed.ndx with MIXED.LSF and mixed.PAR), NOPRJ (geodetic, no
parameter file: degrees), UNREAD (its index cut inside its header) and, in a
subfolder, sub/GEOSUB (with its parameter file)."""

import contextlib
import json
import os
import shutil
import subprocess
import sys
import zipfile

import pytest

from dorva_support import LAYERS, SAMPLES_DIR, run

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


@pytest.fixture(scope="module")
def shelf(tmp_path_factory):
    return write_shelf(tmp_path_factory.mktemp("shelves") / "shelf")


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
    layers do not hold their dataset, which would close under them."""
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


def test_the_catalog_holds_the_check_of_every_database(gdal, converter, shelf):
    with messages(gdal):
        dataset = open_shelf(gdal, shelf, "RECURSIVE=YES")
        catalog = dataset.GetLayer(0)
        assert catalog.GetName() == "catalog"
        features = list(catalog)
    assert [f["database"] for f in features] == NAMES
    assert [f.GetFID() for f in features] == list(range(1, len(NAMES) + 1))
    # The same check as --check of the folder: every key, database for
    # database, the paths relative to the shelf.
    check = run([converter, "--check", "--json", "--recursive", "."], cwd=shelf, check=False)
    reports = [json.loads(line, object_hook=relative) for line in check.stdout.splitlines()]
    assert [r["database"] for r in reports] == NAMES
    for feature, report in zip(features, reports):
        fields = feature.items()
        fields["corners"] = json.loads(fields["corners"]) if fields["corners"] else None
        if fields["index_ends_early"] is not None:
            fields["index_ends_early"] = bool(fields["index_ends_early"])
        for key, value in report.items():
            assert fields[key] == value, (report["database"], key)
        assert set(fields) - set(report) <= {"reason", "crs", "reprojected"}
        assert "reason" in report or fields["reason"] is None
    statuses = {f["database"]: f["status"] for f in features}
    assert statuses["DAMAGED"] == "damaged" and statuses["UNREAD"] == "unreadable"
    assert statuses["CARTE"] == statuses["BADPRJ"] == "clean"

    for feature in features:
        name = feature["database"]
        _, ndx, _, prj = MEMBERS[name]
        assert feature["location"] == ndx
        assert feature["parameters"] == prj
        assert feature["reprojected"] is None  # no TARGET_SRS
        expected_crs = "" if name in ("BADPRJ", "CARTE", "NOPRJ", "UNREAD") else run(
            [converter, "--crs", shelf / prj]).stdout.strip()
        assert feature["crs"] == expected_crs, name
        footprint = feature.GetGeometryRef()
        if name in ("CARTE", "UNREAD"):
            assert footprint is None, name
            continue
        # The polygon of the four stored corners, longitude and latitude.
        with messages(gdal):
            meta = gdal.OpenEx(str(shelf / ndx), gdal.OF_VECTOR).GetMetadata()
        corners = [(float(meta[f"CORNER_{i}_LONGITUDE"]), float(meta[f"CORNER_{i}_LATITUDE"]))
                   for i in range(1, 5)]
        assert footprint.GetGeometryRef(0).GetPoints() == corners + corners[:1]
    crs84 = gdal.osr.SpatialReference()
    crs84.SetFromUserInput("OGC:CRS84")
    assert catalog.GetSpatialRef().IsSame(crs84)
    assert catalog.GetSpatialRef().GetAxisName(None, 0).lower() == "longitude"


def test_the_catalog_of_a_folder_in_an_archive_is_the_folders(gdal, shelf, tmp_path):
    archive = tmp_path / "shelf.zip"
    with zipfile.ZipFile(archive, "w") as z:
        for path in sorted(shelf.rglob("*")):
            if path.is_file():
                z.write(path, "shelf/" + str(path.relative_to(shelf)))
    with messages(gdal):
        plain = [f.items() for f in open_shelf(gdal, shelf, "RECURSIVE=YES").GetLayer(0)]
        zipped = [f.items() for f in
                  open_shelf(gdal, f"/vsizip/{archive}/shelf", "RECURSIVE=YES").GetLayer(0)]
    assert zipped == plain


def test_merged_features_are_the_single_opens_with_database_set(gdal, shelf):
    with messages(gdal) as said:
        dataset = open_shelf(gdal, shelf, "RECURSIVE=YES")
        numbers = {f["database"]: f.GetFID() for f in dataset.GetLayer(0)}
        assert [dataset.GetLayer(i).GetName() for i in range(dataset.GetLayerCount())] == \
            ["catalog", *LAYERS]
        for layer_name in LAYERS:
            merged = dataset.GetLayerByName(layer_name)
            assert merged.GetLayerDefn().GetFieldDefn(0).GetName() == "database"
            got = rows(merged)
            expected = []
            for name in OPENING:
                single = open_single(gdal, shelf, name).GetLayerByName(layer_name)
                expected += [((numbers[name] << MEMBER_SHIFT) | fid, {"database": name, **fields},
                              wkt) for fid, fields, wkt in rows(single)]
            assert got == expected, layer_name
            assert merged.GetFeatureCount() == len(expected)
            for fid, fields, wkt in expected:
                again = merged.GetFeature(fid)
                assert again.items() == fields and again.GetGeometryRef().ExportToIsoWkt() == wkt
    warnings = [text for level, text in said if level == gdal.CE_Warning]
    # Each database's warnings as its single open gives them, under its name.
    assert any(t.startswith("DORVA: DAMAGED: ") and "points in the coordinate file" in t
               for t in warnings)
    assert any(t.startswith("DORVA: CARTE: ") and "fewer than the 2 of a line string" in t
               for t in warnings)
    assert any(t.startswith("DORVA: BADPRJ: ") for t in warnings)
    assert not any(level == gdal.CE_Failure for level, _ in said)


def test_fids_stay_the_same_from_open_to_open(gdal, shelf, tmp_path):
    copy = tmp_path / "copy"
    shutil.copytree(shelf, copy)
    with messages(gdal):
        first = [rows(open_shelf(gdal, shelf).GetLayerByName(n)) for n in LAYERS]
        second = [rows(open_shelf(gdal, copy).GetLayerByName(n)) for n in LAYERS]
    assert first == second


def test_a_filter_on_the_database_reads_that_database_alone(gdal, shelf):
    with messages(gdal, debug=True) as said:
        dataset = open_shelf(gdal, shelf)
        sites = dataset.GetLayerByName("sites")
        sites.SetAttributeFilter("database = 'GEOTM'")
        got = rows(sites)
    expected = rows(open_single(gdal, shelf, "GEOTM").GetLayerByName("sites"))
    assert [(fid & MEMBER_MASK, {k: v for k, v in f.items() if k != "database"}, w)
            for fid, f, w in got] == expected
    assert databases_named(said) == {"GEOTM"}, said
    # Without it every database is read (and says so).
    with messages(gdal, debug=True) as said:
        rows(open_shelf(gdal, shelf).GetLayerByName("lines"))
    assert {"CARTE", "DAMAGED", "GEOTM"} <= databases_named(said)


def databases_named(said):
    """The databases whose messages (warnings and debug messages) came."""
    return {name for name in NAMES for _, text in said if text.startswith(f"DORVA: {name}: ")}


def test_per_database_layers_are_the_single_opens(gdal, shelf):
    with messages(gdal):
        dataset = open_shelf(gdal, shelf, "LAYOUT=PER_DATABASE", "RECURSIVE=YES")
        names = [dataset.GetLayer(i).GetName() for i in range(dataset.GetLayerCount())]
        prefixes = [n.replace("/", "_") for n in OPENING]
        assert names == ["catalog"] + [f"{p}_{layer}" for p in prefixes for layer in LAYERS]
        for name, prefix in zip(OPENING, prefixes):
            single = open_single(gdal, shelf, name)
            for layer_name in LAYERS:
                mine = dataset.GetLayerByName(f"{prefix}_{layer_name}")
                theirs = single.GetLayerByName(layer_name)
                assert rows(mine) == rows(theirs), (name, layer_name)
                assert mine.GetFeatureCount() == theirs.GetFeatureCount()
                # The damage figures among them (Fiona's tags(), QGIS's metadata).
                assert mine.GetMetadata() == theirs.GetMetadata(), (name, layer_name)
                assert mine.GetExtent(force=1) == theirs.GetExtent(force=1) or \
                    theirs.GetFeatureCount() == 0
                srs, their_srs = mine.GetSpatialRef(), theirs.GetSpatialRef()
                assert (srs is None) == (their_srs is None)
                if srs is not None:
                    assert srs.IsSame(their_srs) and srs.GetName() == their_srs.GetName()


def test_target_srs_agrees_with_ogr2ogr_on_each_single_open(gdal, shelf):
    with messages(gdal) as said:
        dataset = open_shelf(gdal, shelf, f"TARGET_SRS={TARGET}", "RECURSIVE=YES")
        reprojected = {f["database"]: f["reprojected"] for f in dataset.GetLayer(0)}
        merged = {n: rows(dataset.GetLayerByName(n)) for n in LAYERS}
    assert reprojected == {n: n in OPENING and n != "CARTE" for n in NAMES}
    cartesian = [t for level, t in said if "Cartesian database" in t]
    assert len(cartesian) == 1 and "(CARTE)" in cartesian[0], said
    for layer_name in LAYERS:
        layer = dataset.GetLayerByName(layer_name)
        assert layer.GetSpatialRef().GetAuthorityCode(None) == TARGET.split(":")[1]
        got = {fid: wkt for fid, _, wkt in merged[layer_name]}
        assert not any(f["database"] == "CARTE" for _, f, _ in merged[layer_name])
        expected_count = 0
        for number, name in enumerate(NAMES, 1):
            if not reprojected[name]:
                continue
            # Degrees without parameters are taken as OGC:CRS84.
            source = None if MEMBERS[name][3] else "OGC:CRS84"
            with messages(gdal):
                translated = gdal.VectorTranslate(
                    "", open_single(gdal, shelf, name), format="Memory", dstSRS=TARGET,
                    srcSRS=source, layers=[layer_name], options=["-preserve_fid"])
            for fid, _, wkt in rows(translated.GetLayer(0)):
                expected_count += 1
                mine = gdal.ogr.CreateGeometryFromWkt(got[(number << MEMBER_SHIFT) | fid])
                theirs = gdal.ogr.CreateGeometryFromWkt(wkt)
                assert mine.GetGeometryCount() == theirs.GetGeometryCount()
                for a, b in zip(points_of(mine), points_of(theirs)):
                    assert abs(a[0] - b[0]) < TARGET_TOLERANCE and \
                        abs(a[1] - b[1]) < TARGET_TOLERANCE, (name, layer_name, fid)
        assert len(got) == expected_count


def points_of(geometry):
    if geometry.GetGeometryCount() == 0:
        return geometry.GetPoints()
    return [p for i in range(geometry.GetGeometryCount())
            for p in geometry.GetGeometryRef(i).GetPoints()]


def test_layers_carry_the_common_system_or_one_warning_names_them(gdal, tmp_path):
    common = tmp_path / "common"
    common.mkdir()
    for name in ("A", "B"):
        for extension in ("NDX", "LSF", "prj"):
            shutil.copy(SAMPLES_DIR / f"GEOTM.{extension}", common / f"{name}.{extension}")
    with messages(gdal) as said:
        dataset = open_shelf(gdal, common)
        layers = [dataset.GetLayer(i) for i in range(dataset.GetLayerCount())]
    assert not said
    single = gdal.OpenEx(str(common / "A.NDX"), gdal.OF_VECTOR,
                         open_options=[f"PARAMETERS={common / 'A.prj'}"])
    for layer in layers[1:]:
        assert layer.GetSpatialRef().IsSame(single.GetLayer(0).GetSpatialRef())

    with messages(gdal) as said:
        dataset = open_shelf(gdal, SAMPLES_DIR)
        for i in range(dataset.GetLayerCount()):
            rows(dataset.GetLayer(i))
    systems = [t for _, t in said if "coordinate systems" in t]
    assert len(systems) == 1, said
    assert "8 coordinate systems" in systems[0] and "TARGET_SRS" in systems[0]
    assert "+proj=tmerc" not in systems[0] or "GEOTM" in systems[0]
    assert all(dataset.GetLayer(i).GetSpatialRef() is None for i in range(1, 6))


def test_the_warnings_of_the_databases_share_one_cap(gdal, tmp_path):
    capped = tmp_path / "capped"
    capped.mkdir()
    for i in range(12):
        for extension in ("NDX", "LSF"):
            shutil.copy(SAMPLES_DIR / f"GEOTM.{extension}", capped / f"D{i:02}.{extension}")
        with open(capped / f"D{i:02}.LSF", "r+b") as f:
            f.truncate((HEADER_RECORDS + 2) * GEODETIC_RECORD)
    with messages(gdal) as said:
        dataset = open_shelf(gdal, capped)
        for name in LAYERS:
            rows(dataset.GetLayerByName(name))
    warnings = [t for level, t in said if level == gdal.CE_Warning]
    assert len(warnings) == 11, warnings
    assert all(t.startswith("DORVA: D0") for t in warnings[:10])
    assert warnings[10] == ("DORVA: 10 warnings of the shelf's databases given: further ones "
                            "are left out")


def test_subfolders_only_when_asked_and_by_the_prefix(gdal, shelf):
    with messages(gdal):
        top = [f["database"] for f in open_shelf(gdal, shelf).GetLayer(0)]
        prefixed = open_shelf(gdal, f"DORVA:{shelf}", "RECURSIVE=YES")
        deep = [f["database"] for f in prefixed.GetLayer(0)]
    assert top == TOP_NAMES and deep == NAMES
    assert prefixed.GetDriver().ShortName == "DORVA"


def test_the_file_list_is_the_union_of_the_databases_files(gdal, shelf):
    with messages(gdal):
        files = open_shelf(gdal, shelf, "RECURSIVE=YES").GetFileList()
    expected = []
    for name, (_, ndx, lsf, prj) in MEMBERS.items():
        expected += [str(shelf / ndx), str(shelf / lsf)] + ([str(shelf / prj)] if prj else [])
    assert sorted(files) == sorted(expected)


def test_folders_that_are_no_shelf_are_declined_silently(gdal, tmp_path):
    # dBase tables and their .ndx indexes: GDAL's own driver takes them.
    dbase = tmp_path / "dbase"
    dbase.mkdir()
    driver = gdal.GetDriverByName("ESRI Shapefile")
    table = driver.Create(str(dbase / "roads.dbf"), 0, 0, 0, gdal.GDT_Unknown)
    layer = table.CreateLayer("roads", geom_type=gdal.ogr.wkbNone)
    layer.CreateField(gdal.ogr.FieldDefn("name", gdal.ogr.OFTString))
    feature = gdal.ogr.Feature(layer.GetLayerDefn())
    feature.SetField("name", "A1")
    layer.CreateFeature(feature)
    table = None
    (dbase / "roads.ndx").write_bytes(bytes(512))
    (dbase / "NAMES.NDX").write_bytes(b"\x00" * 19 + b"G" + bytes(492))
    with messages(gdal) as said:
        opened = gdal.OpenEx(str(dbase), gdal.OF_VECTOR)
    assert opened.GetDriver().ShortName == "ESRI Shapefile"
    assert not any("DORVA" in t for _, t in said)
    with pytest.raises(RuntimeError, match="holds no DORVA database"):
        gdal.OpenEx(f"DORVA:{dbase}", gdal.OF_VECTOR)

    # A pair whose header does not read is no database either.
    short = tmp_path / "short"
    short.mkdir()
    (short / "X.NDX").write_bytes(b"\x00" * 10)
    (short / "X.LSF").write_bytes(b"\x00" * 100)
    with pytest.raises(RuntimeError) as raised:
        gdal.OpenEx(str(short), gdal.OF_VECTOR)
    assert "DORVA" not in str(raised.value)


def test_update_access_to_a_shelf_is_declined(gdal, shelf, tmp_path):
    # As a single open declines it: the caller that asks why (the bindings
    # with exceptions) is told; QGIS, which asks for update first, is not
    # (test_qgis.py).
    with pytest.raises(RuntimeError, match="the driver reads databases only: open .* read-only"):
        gdal.OpenEx(str(shelf), gdal.OF_VECTOR | gdal.OF_UPDATE)
    # A folder that is no shelf is none of the driver's business.
    with messages(gdal) as said, pytest.raises(RuntimeError) as raised:
        gdal.OpenEx(str(tmp_path), gdal.OF_VECTOR | gdal.OF_UPDATE)
    assert "DORVA" not in str(raised.value)
    assert not any("DORVA" in t for _, t in said)


def test_ogr2ogr_of_a_shelf_to_geopackage_holds_every_feature(gdal, shelf, tmp_path):
    out = tmp_path / "shelf.gpkg"
    run(["ogr2ogr", "-f", "GPKG", out, shelf, "-oo", "RECURSIVE=YES"])
    gpkg = gdal.OpenEx(str(out), gdal.OF_VECTOR)
    assert gpkg.GetLayerByName("catalog").GetFeatureCount() == len(NAMES)
    with messages(gdal):
        for layer_name in LAYERS:
            total = sum(open_single(gdal, shelf, n).GetLayerByName(layer_name).GetFeatureCount()
                        for n in OPENING)
            assert gpkg.GetLayerByName(layer_name).GetFeatureCount() == total, layer_name


TEN_THOUSAND = 10000
ITEMS, POINTS = 2, 3
UNDER_THE_LIMIT = r"""
import sys
from osgeo import gdal
gdal.UseExceptions()
gdal.PushErrorHandler("CPLQuietErrorHandler")
shelf, count, items = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
ds = gdal.OpenEx(shelf, gdal.OF_VECTOR)
statuses = [f["status"] for f in ds.GetLayer(0)]
assert statuses == ["clean"] * count, set(statuses)
lines = ds.GetLayerByName("lines")
fids = [f.GetFID() for f in lines]
assert len(fids) == count * items, len(fids)
assert lines.GetFeatureCount() == count * items
for fid in (fids[0], fids[len(fids) // 2], fids[-1]):
    assert lines.GetFeature(fid).GetFID() == fid
for name in ("boundaries", "sites", "labels", "unclassified"):
    assert sum(1 for _ in ds.GetLayerByName(name)) == 0
per = gdal.OpenEx(shelf, gdal.OF_VECTOR, open_options=["LAYOUT=PER_DATABASE"])
assert per.GetLayerCount() == 1 + 5 * count
assert sum(1 for _ in per.GetLayer(per.GetLayerCount() - 5)) == items
print("read", len(fids))
"""


def test_ten_thousand_databases_read_under_256_open_files(make_dorva, plugin_dir, tmp_path):
    big = tmp_path / "big"
    big.mkdir()
    run([make_dorva, "--sheets", TEN_THOUSAND, ITEMS, POINTS, big])
    env = dict(os.environ, GDAL_DRIVER_PATH=str(plugin_dir))
    result = subprocess.run(
        ["sh", "-c", 'ulimit -n 256 && exec "$0" -c "$1" "$2" "$3" "$4"', sys.executable,
         UNDER_THE_LIMIT, str(big), str(TEN_THOUSAND), str(ITEMS)],
        capture_output=True, text=True, env=env, timeout=600, check=False)
    assert result.returncode == 0, result.stdout + result.stderr
    assert result.stdout.split() == ["read", str(TEN_THOUSAND * ITEMS)]


@pytest.mark.parametrize("option, message", [
    ("LAYOUT=SIDEWAYS", "LAYOUT=SIDEWAYS names no layout"),
    ("KIND=X", "KIND=X names no kind"),
    ("TARGET_SRS=nowhere", "TARGET_SRS=nowhere names no coordinate system"),
])
def test_a_shelf_with_a_wrong_option_does_not_open(gdal, shelf, option, message):
    with messages(gdal), pytest.raises(RuntimeError, match=message):
        open_shelf(gdal, shelf, option)


def test_per_database_names_from_the_relative_path_stay_apart(gdal, tmp_path):
    shelf = tmp_path / "alike"
    (shelf / "sub").mkdir(parents=True)
    for name in ("sub/ROADS", "sub_ROADS"):
        for extension in ("NDX", "LSF"):
            shutil.copy(SAMPLES_DIR / f"GEOTM.{extension}", shelf / f"{name}.{extension}")
    with messages(gdal):
        dataset = open_shelf(gdal, shelf, "LAYOUT=PER_DATABASE", "RECURSIVE=YES")
        names = [dataset.GetLayer(i).GetName() for i in range(1, dataset.GetLayerCount(), 5)]
    # sub_ROADS is the shelf's own (1), sub/ROADS the subfolder's (2).
    assert names == ["sub_ROADS_lines", "sub_ROADS_2_lines"]
