"""What every GDAL client is told of a damaged database: the warning where
the index file ends (at open, so that ogrinfo, ogr2ogr, QGIS and GeoPandas
all get it), the warnings of items with implausible points and the figures
on the dataset and every layer, all under the one cap of the damage
warnings; and the messages of an open that fails: a folder named like a
database file, two files that match one name, a file that the system
refuses to open, update access."""

import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

import pytest

from dorva_support import LAYERS, SAMPLES_DIR, run
import peer_support as peers

WARNING_CAP = 10
TM = "6\r\n6378.137\r\n6356.752314\r\n105,30,0,W\r\n0.9996\r\n"
FIGURES = ("ITEM_COUNT", "INDEX_ITEMS", "DAMAGED_ITEMS", "MISSING_POINTS", "IMPLAUSIBLE_POINTS")


def opened(gdal, path, *options):
    return gdal.OpenEx(str(path), gdal.OF_VECTOR, open_options=list(options))


class Messages:
    """The errors and warnings GDAL reports while the block runs."""

    def __init__(self, gdal):
        self.gdal = gdal
        self.texts = []

    def __enter__(self):
        self.gdal.PushErrorHandler(lambda level, _number, text: self.texts.append((level, text)))
        return self

    def __exit__(self, *_):
        self.gdal.PopErrorHandler()

    def warnings(self, containing=""):
        return [t for level, t in self.texts if level == self.gdal.CE_Warning and containing in t]


def figures(dataset):
    """The damage figures of the dataset, and of each layer: all the same."""
    seen = [{key: m.get(key) for key in FIGURES}
            for m in [dataset.GetMetadata()] +
            [dataset.GetLayerByName(name).GetMetadata() for name in LAYERS]]
    assert all(s == seen[0] for s in seen), seen
    return seen[0]


def ends_after(ndx, item, item_count):
    return (f"DORVA: {ndx}: the index file ends after item {item}: its ItemCount is "
            f"{item_count}, and the items after item {item} are missing")


def copy_sample(tmp_path, name="CARTE"):
    for extension in ("NDX", "LSF"):
        shutil.copy(SAMPLES_DIR / f"{name}.{extension}", tmp_path / f"{name}.{extension}")
    return tmp_path / f"{name}.NDX"


def test_a_cut_index_is_told_at_open_to_every_gdal_program(gdal, tmp_path):
    # truncate -s 100 CARTE.NDX: the header and 4 of the 11 item records.
    ndx = copy_sample(tmp_path)
    os.truncate(ndx, 100)
    warning = ends_after(ndx, 4, 11)
    # ogrinfo -so reads no feature; ogr2ogr copies the map.
    info = run(["ogrinfo", "-ro", "-so", ndx, "sites"])
    assert info.stderr.count(warning) == 1, info.stderr
    copy = run(["ogr2ogr", "-f", "GPKG", tmp_path / "out.gpkg", ndx])
    assert copy.stderr.count(warning) == 1, copy.stderr
    with Messages(gdal) as messages:
        dataset = opened(gdal, ndx)
    assert messages.warnings() == [warning]
    assert figures(dataset) == {"ITEM_COUNT": "11", "INDEX_ITEMS": "4", "DAMAGED_ITEMS": "0",
                                "MISSING_POINTS": "0", "IMPLAUSIBLE_POINTS": "0"}
    # The layers of the copy carry the figures too.
    gpkg = gdal.OpenEx(str(tmp_path / "out.gpkg"), gdal.OF_VECTOR)
    assert gpkg.GetLayerByName("sites").GetMetadataItem("INDEX_ITEMS") == "4"


@pytest.mark.parametrize("items, records, cut, index_items, item_count, ends", [
    ("1e30", 2, None, 2, "1e+30", True),   # a damaged count: its one text form
    ("2.5", 3, None, 2, "2.5", False),     # the items ItemCount counts: 1 and 2
    ("3", 3, 70, 2, "3", True),            # cut inside item record 3
    ("3", 3, 20, 0, "3", True),            # the header alone
    ("0", 2, None, 0, "0", False),
])
def test_index_items_are_the_records_held_of_the_items_counted(
        gdal, make_database, items, records, cut, index_items, item_count, ends):
    description = "kind C\ncorner 0 0\ncorner 9 0\ncorner 9 9\ncorner 0 9\n" + \
        f"items {items}\n" + "".join(f"item 150 {k}\npoint {k} {k}\n" for k in range(records))
    if cut is not None:
        description += f"truncate-index {cut}\n"
    ndx = make_database(description)
    with Messages(gdal) as messages:
        dataset = opened(gdal, ndx)
    assert messages.warnings() == ([ends_after(ndx, index_items, item_count)] if ends else [])
    assert figures(dataset)["INDEX_ITEMS"] == str(index_items)
    assert figures(dataset)["ITEM_COUNT"] == item_count
    assert dataset.GetLayerByName("sites").GetFeatureCount() == index_items


def implausible(ndx, item, count=1):
    return (f"DORVA: {ndx}: item {item} has {count} implausible point{'' if count == 1 else 's'}"
            " (a coordinate that is no finite number, a latitude beyond 90 degrees, or a point "
            "farther outside the box of the map's corners than the box is wide or high)")


def test_the_index_end_counts_toward_the_cap_of_the_damage_warnings(gdal, make_database):
    # 14 item records of 16 counted: 13 sites far east of the map, and one
    # whose point records run to 1e6 (it keeps its first, and lacks 4999 of
    # its 5000). The index end comes first, then 9 of the 14 item warnings,
    # then the closing one.
    text = "kind C\ncorner 0 0\ncorner 9 0\ncorner 9 9\ncorner 0 9\nitems 16\n"
    text += "".join(f"item 330 {k}\npoint 100 1\n" for k in range(1, 14))
    text += "item 330 14 last=1e6\npoint 1 1\n"
    ndx = make_database(text)
    with Messages(gdal) as messages:
        dataset = opened(gdal, ndx)
        assert dataset.GetLayerByName("sites").GetFeatureCount() == 14
        counts = figures(dataset)
    assert counts == {"ITEM_COUNT": "16", "INDEX_ITEMS": "14", "DAMAGED_ITEMS": "1",
                      "MISSING_POINTS": "4999", "IMPLAUSIBLE_POINTS": "13"}
    warnings = messages.warnings()
    assert len(warnings) == WARNING_CAP + 1, warnings
    assert warnings[0] == ends_after(ndx, 14, 16)
    items = {implausible(ndx, k) for k in range(1, 14)}
    items.add(f"DORVA: {ndx}: item 14 has 1 of its 5000 points in the coordinate file; the "
              "missing points are left out")
    assert set(warnings[1:-1]) < items and len(set(warnings[1:-1])) == WARNING_CAP - 1
    assert warnings[-1] == f"DORVA: {WARNING_CAP} warnings of damage given: further ones " \
                           "are left out"


# Geodetic, stored latitude then longitude; corners one degree apart.
GEODETIC = """kind G
corner 39 -106
corner 39 -105
corner 40 -105
corner 40 -106
item 12 1
point 39.5 -105.5
point 91 -105.5
point 39.6 -105.4
item 150 2
point 39.5 -103.9
item 12 3
point 39.2 -105.2
point 39.8 -105.8
item 330 4
point -91 -105
point 95 -105
item 330 5
point 39.5 -104
"""


@pytest.mark.parametrize("projected", [False, True], ids=["as stored", "projected"])
def test_implausible_points_are_named_and_counted_whether_projected_or_not(
        gdal, make_database, tmp_path, projected):
    ndx = make_database(GEODETIC)
    options = []
    if projected:
        (tmp_path / "TM.prj").write_text(TM)
        options = [f"PARAMETERS={tmp_path / 'TM.prj'}"]
    with Messages(gdal) as messages:
        dataset = opened(gdal, ndx, *options)
        lines = [f.GetGeometryRef().GetPointCount() for f in dataset.GetLayerByName("lines")]
        sites = [f.GetFID() for f in dataset.GetLayerByName("sites")]
        counts = figures(dataset)
    # Judged on the stored points: latitudes 91, -91 and 95, and longitude
    # -103.9 (1.1 degrees east of a box 1 degree wide); -104 is exactly one
    # width east of it.
    assert counts["IMPLAUSIBLE_POINTS"] == "4"
    assert sorted(messages.warnings("implausible")) == sorted(
        [implausible(ndx, 1), implausible(ndx, 2), implausible(ndx, 4, 2)])
    if projected:
        # A latitude beyond the pole has no position on the ellipsoid: the
        # projection refuses it as any point it cannot project. The point
        # east of the map is projected.
        assert lines == [2, 2]
        assert sites == [20001, 50001]
    else:
        assert lines == [3, 2]
        assert sites == [20001, 40001, 40002, 50001]
        feature = dataset.GetLayerByName("sites").GetFeature(40002)
        assert feature.GetGeometryRef().GetPoint_2D() == (-105.0, 95.0)


def test_implausible_cartesian_points_lie_far_outside_the_corners(gdal, make_database):
    ndx = make_database("kind C\ncorner 0 0\ncorner 100 0\ncorner 100 50\ncorner 0 50\n"
                        "item 330 1\npoint 250 25\npoint -100 25\npoint 50 -51\n"
                        "item 330 2\npoint 200 100\n")
    with Messages(gdal) as messages:
        dataset = opened(gdal, ndx)
        assert dataset.GetLayerByName("sites").GetFeatureCount() == 4
        counts = figures(dataset)
    assert counts["IMPLAUSIBLE_POINTS"] == "2"
    assert messages.warnings("implausible") == [implausible(ndx, 1, 2)]


def test_an_item_without_points_is_left_out_of_the_multipoint_layer(gdal, make_database):
    # Last point record before the first: no point.
    ndx = make_database("kind C\ncorner 0 0\ncorner 9 0\ncorner 9 9\ncorner 0 9\n"
                        "item 900 1 first=6 last=5\nitem 900 2\npoint 1 1\n")
    with Messages(gdal) as messages:
        dataset = opened(gdal, ndx)
        assert [f.GetFID() for f in dataset.GetLayerByName("unclassified")] == [2]
    assert messages.warnings() == [
        f"DORVA: {ndx}: item 1 has 0 points, fewer than the 1 of a MultiPoint: it is left out "
        "of the unclassified layer"]


@pytest.mark.parametrize("folder, given", [
    ("X.NDX", "X.NDX"), ("X.NDX", "X"), ("x.lsf", "x.lsf"), ("DB.LSF", "DB.NDX")])
def test_a_folder_named_like_a_database_file_is_named(gdal, tmp_path, folder, given):
    (tmp_path / folder).mkdir()
    if given == "DB.NDX":
        shutil.copy(SAMPLES_DIR / "CARTE.NDX", tmp_path / "DB.NDX")
    with pytest.raises(RuntimeError) as raised:
        opened(gdal, tmp_path / given)
    assert str(raised.value) == f"DORVA: {tmp_path / folder} is a folder, not a file"


def test_two_partners_that_differ_only_in_case_are_both_named(gdal, tmp_path):
    shutil.copy(SAMPLES_DIR / "CARTE.NDX", tmp_path / "DB.NDX")
    for name in ("db.lsf", "DB.Lsf"):
        shutil.copy(SAMPLES_DIR / "CARTE.LSF", tmp_path / name)
    with pytest.raises(RuntimeError) as raised:
        opened(gdal, tmp_path / "DB.NDX")
    message = str(raised.value)
    assert message.startswith(f"DORVA: two files match {tmp_path}/DB.LSF ignoring case, ")
    assert message.endswith(": rename one of them")
    assert f"{tmp_path}/db.lsf" in message and f"{tmp_path}/DB.Lsf" in message


# Run as a user without the right to read the files (root may read any).
REFUSED_OPENS = """
import sys
from osgeo import gdal
gdal.UseExceptions()
folder = sys.argv[1]
for given, options in [("DB.NDX", []), ("DB", []), ("OTHER.LSF", []),
                       ("OPEN.NDX", ["PARAMETERS=%s/LOCKED.prj" % folder])]:
    try:
        gdal.OpenEx(folder + "/" + given, gdal.OF_VECTOR, open_options=options)
        print("opened")
    except RuntimeError as e:
        print(e)
"""


def test_a_file_that_cannot_be_opened_keeps_the_system_s_reason(plugin_dir, tmp_path):
    folder = pathlib.Path(tempfile.mkdtemp(prefix="dorva-refused-"))
    try:
        folder.chmod(0o755)
        for name, locked in (("DB", "NDX"), ("OTHER", "NDX"), ("OPEN", None)):
            for extension in ("NDX", "LSF"):
                path = folder / f"{name}.{extension}"
                shutil.copy(SAMPLES_DIR / f"GEOTM.{extension}", path)
                path.chmod(0o000 if extension == locked else 0o644)
        (folder / "LOCKED.prj").write_text(TM)
        (folder / "LOCKED.prj").chmod(0o000)
        # A copy of the plugin that the other user may read wherever the
        # build lies.
        plugins = folder / "plugins"
        plugins.mkdir(mode=0o755)
        shutil.copy(plugin_dir / "ogr_DORVA.so", plugins)
        command = [sys.executable, "-c", REFUSED_OPENS, str(folder)]
        if os.geteuid() == 0:
            command[:0] = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]
        env = dict(os.environ, GDAL_DRIVER_PATH=str(plugins))
        result = subprocess.run(command, capture_output=True, text=True, env=env, cwd=folder,
                                check=False)
        assert result.returncode == 0, result.stderr
        assert result.stdout.splitlines() == [
            f"DORVA: cannot open {folder}/DB.NDX: Permission denied",
            f"DORVA: cannot open {folder}/DB.NDX: Permission denied",
            f"DORVA: cannot open {folder}/OTHER.NDX: Permission denied",
            f"DORVA: cannot open the projection parameters {folder}/LOCKED.prj: "
            "Permission denied"]
    finally:
        shutil.rmtree(folder)


def test_update_access_is_declined_as_gdal_s_read_only_drivers_decline_it(gdal, tmp_path):
    ndx = copy_sample(tmp_path)
    osm = peers.small_osm_file(tmp_path)
    # Asked without GDAL_OF_VERBOSE_ERROR, as QGIS asks before it reads
    # (and as the bindings ask without exceptions): no dataset and no
    # message, as for OSM; reading then works.
    gdal.DontUseExceptions()
    try:
        for path in (ndx, osm):
            with Messages(gdal) as messages:
                assert gdal.OpenEx(str(path), gdal.OF_VECTOR | gdal.OF_UPDATE) is None
            assert messages.texts == [], path
    finally:
        gdal.UseExceptions()
    for path in (ndx, osm):
        assert opened(gdal, path) is not None
    # A caller that asks to be told why (the bindings with exceptions add
    # GDAL_OF_VERBOSE_ERROR) is told.
    with pytest.raises(RuntimeError) as raised:
        gdal.OpenEx(str(ndx), gdal.OF_VECTOR | gdal.OF_UPDATE)
    assert str(raised.value) == f"DORVA: the driver reads databases only: open {ndx} read-only"
    with pytest.raises(RuntimeError, match="not recognized as a supported file format"):
        gdal.OpenEx(str(osm), gdal.OF_VECTOR | gdal.OF_UPDATE)
    # ogrinfo opens read-only unless told otherwise: no error either.
    info = run(["ogrinfo", "-so", ndx])
    assert "ERROR" not in info.stderr and "using driver `DORVA' successful" in info.stdout
