"""A shelf at its edges: which folders it takes and declines, its options,
the subfolders, its file list, one cap for its databases' warnings, a copy
into GeoPackage, and 10,000 databases under a limit of 256 open files. The
generated shelf and the helpers: shelf_support.py."""

import json
import os
import shutil
import subprocess
import sys

import pytest

from dorva_support import LAYERS, SAMPLES_DIR, run
from shelf_support import (GEODETIC_RECORD, HEADER_RECORDS, MEMBERS, NAMES, OPENING,
                           TOP_NAMES, keep_open, messages, open_shelf, open_single, rows,
                           write_shelf)

assert keep_open  # the fixture, used by every test here


@pytest.fixture(scope="module")
def shelf(tmp_path_factory):
    return write_shelf(tmp_path_factory.mktemp("shelves") / "shelf")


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


def test_links_in_a_shelf_are_read_as_what_they_lead_to(gdal, shelf, tmp_path):
    # Every entry a symbolic link, the subfolder's too: the listing tells no
    # file's inode, each file is asked as it opens; the link to the
    # subfolder is not followed, as --check --recursive follows none.
    linked = tmp_path / "linked"
    linked.mkdir()
    for path in shelf.iterdir():
        (linked / path.name).symlink_to(path)
    with messages(gdal):
        top = [f.items() for f in open_shelf(gdal, shelf).GetLayer(0)]
        through_links = [f.items() for f in
                         open_shelf(gdal, linked, "RECURSIVE=YES").GetLayer(0)]
    assert [f["database"] for f in top] == TOP_NAMES
    assert through_links == top


def test_a_link_back_up_the_shelf_is_not_followed(gdal, converter, shelf, tmp_path):
    # A link to the folder above: followed, it would list the shelf again
    # at every depth.
    looped = tmp_path / "looped"
    looped.mkdir()
    ndx, lsf = MEMBERS["CARTE"][1:3]
    for name in (ndx, lsf):
        (looped / name).write_bytes((shelf / name).read_bytes())
    (looped / "up").symlink_to("..")
    (looped / "again").symlink_to(".")
    with messages(gdal):
        names = [f["database"] for f in open_shelf(gdal, looped, "RECURSIVE=YES").GetLayer(0)]
    assert names == ["CARTE"]
    checked = subprocess.run([str(converter), "--check", "--json", "--recursive", str(looped)],
                             capture_output=True, check=False)
    assert [os.path.relpath(json.loads(line)["database"], looped)
            for line in checked.stdout.splitlines()] == names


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
