"""QGIS opens DORVA databases through the plugin the way it opens any vector
file: tools/render-map loads every layer with QGIS's "ogr" provider (Debian's
python3-qgis, headless), and what QGIS reports must be what the driver
reports: the five layers, their geometry types, feature counts and extents,
and the coordinate system of the parameter file (none without one). The
picture it draws must show the map. QGIS loads a database with no error in
its message log or from GDAL, as it loads an OpenStreetMap file (a format
GDAL only reads), and shows the damage figures of a cut database in each
layer's metadata (tests/gdal/qgis_probe.py loads the layers).

Skipped when python3-qgis is missing, except under CI, where that fails."""

import importlib.util
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys

import pytest
from osgeo import osr

import dorva_support
import peer_support as peers

RENDER_MAP = str(dorva_support.SOURCE_DIR / "tools" / "render-map")
PROBE = str(pathlib.Path(__file__).resolve().with_name("qgis_probe.py"))
# (sample, with its parameter file): the Cartesian sample, every geodetic
# one projected (each projection's coordinate system in QGIS), and one read
# as stored longitude and latitude.
CASES = ([("CARTE", False)] + [(name, True) for name, _ in peers.geodetic_samples()]
         + [("GEOTM", False)])
GEOMETRY_TYPES = {"lines": "LineString", "boundaries": "LineString", "sites": "Point",
                  "labels": "Point", "unclassified": "MultiPoint"}
PICTURE_SIZE = (640, 480)
BACKGROUND_RGB = (255, 255, 255)
# A drawn map covers far more than this share of the picture; a blank
# picture, or one with a stray mark, less.
LEAST_DRAWN_SHARE = 0.002
# QGIS and the driver report the extent from the same doubles.
EXTENT_TOLERANCE = 1e-6


def case_id(case):
    name, projected = case
    return name + ("-projected" if projected else "")


@pytest.fixture(scope="module", autouse=True)
def qgis_present():
    if importlib.util.find_spec("qgis") is None:
        message = "python3-qgis is not installed for %s" % sys.executable
        if os.environ.get("CI"):
            pytest.fail(message)
        pytest.skip(message)


@pytest.fixture(scope="module", params=CASES, ids=case_id)
def rendered(request, tmp_path_factory, plugin_dir):
    """What render-map reports for one case, with the paths it used."""
    name, projected = request.param
    parameter_file = peers.sample_path(name, "prj") if projected else None
    out = tmp_path_factory.mktemp(case_id(request.param))
    picture = str(out / (name + ".png"))
    report = str(out / (name + ".json"))
    command = [sys.executable, RENDER_MAP, "--size", "%dx%d" % PICTURE_SIZE,
               "--report", report, peers.sample_path(name), picture]
    if parameter_file:
        command[2:2] = ["--parameters", parameter_file]
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", GDAL_DRIVER_PATH=str(plugin_dir))
    run = subprocess.run(command, capture_output=True, text=True, env=env, check=False)
    assert run.returncode == 0, "render-map failed:\n%s%s" % (run.stdout, run.stderr)
    print(run.stdout)
    with open(report, encoding="utf-8") as f:
        return {"name": name, "parameter_file": parameter_file, "picture": picture,
                "report": json.load(f)}


def test_qgis_loads_every_layer_with_the_drivers_counts_and_extents(gdal, rendered):
    database = peers.sample_path(rendered["name"])
    ds = peers.open_dorva(gdal, database, rendered["parameter_file"])
    layers = rendered["report"]["layers"]
    assert [l["name"] for l in layers] == list(dorva_support.LAYERS)
    total = 0
    for entry in layers:
        assert entry["valid"], entry["name"]
        assert entry["geometry"] == GEOMETRY_TYPES[entry["name"]], entry["name"]
        layer = ds.GetLayerByName(entry["name"])
        count = layer.GetFeatureCount()
        assert entry["feature_count"] == count, entry["name"]
        total += count
        if count > 0:
            west, east, south, north = layer.GetExtent()
            size = max(east - west, north - south, 1.0)
            got = entry["extent"]
            for mine, theirs in zip(got, [west, south, east, north]):
                assert abs(mine - theirs) <= EXTENT_TOLERANCE * size, entry["name"]
    assert total > 0


def test_qgis_reports_the_coordinate_system_of_the_parameter_file(gdal, converter, rendered):
    layers = rendered["report"]["layers"]
    parameter_file = rendered["parameter_file"]
    if parameter_file is None:
        for entry in layers:
            assert not entry["crs_valid"], entry["name"]
        return
    ds = peers.open_dorva(gdal, peers.sample_path(rendered["name"]), parameter_file)
    printed = osr.SpatialReference()
    printed.ImportFromProj4(peers.converter_crs(converter, parameter_file))
    for entry in layers:
        assert entry["crs_valid"], entry["name"]
        in_qgis = osr.SpatialReference()
        in_qgis.ImportFromProj4(entry["crs_proj"])
        assert peers.same_crs(in_qgis, ds.GetLayerByName(entry["name"]).GetSpatialRef()), \
            entry["name"]
        assert peers.same_crs(in_qgis, printed), entry["name"]


def drawn_pixels(gdal, picture):
    """Pixels of a PNG whose colour is not the background."""
    image = gdal.Open(picture)
    width, height = image.RasterXSize, image.RasterYSize
    red, green, blue = (image.GetRasterBand(b).ReadRaster(0, 0, width, height)
                        for b in (1, 2, 3))
    return width, height, sum(1 for rgb in zip(red, green, blue) if rgb != BACKGROUND_RGB)


def test_the_qgis_picture_shows_the_map(gdal, rendered):
    width, height, drawn = drawn_pixels(gdal, rendered["picture"])
    assert (width, height) == PICTURE_SIZE
    assert drawn >= LEAST_DRAWN_SHARE * width * height, "%d pixels drawn" % drawn
    assert drawn < width * height, "nothing but ink"


def test_render_map_keeps_a_gdal_virtual_path_as_it_is(gdal, plugin_dir, tmp_path):
    # A database inside a zip archive (members stored), named by /vsizip/:
    # the path must reach GDAL unchanged, not made into a folder name.
    import zipfile
    archive = tmp_path / "carte.zip"
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_STORED) as z:
        for extension in ("NDX", "LSF"):
            z.write(peers.sample_path("CARTE", extension), "CARTE." + extension)
    database = "/vsizip/%s/CARTE.NDX" % archive
    report = tmp_path / "report.json"
    command = [sys.executable, RENDER_MAP, "--size", "%dx%d" % PICTURE_SIZE,
               "--report", str(report), database, str(tmp_path / "carte.png")]
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", GDAL_DRIVER_PATH=str(plugin_dir))
    run = subprocess.run(command, capture_output=True, text=True, env=env, check=False)
    assert run.returncode == 0, "render-map failed:\n%s%s" % (run.stdout, run.stderr)
    with open(report, encoding="utf-8") as f:
        got = json.load(f)
    assert got["database"] == database
    direct = peers.open_dorva(gdal, peers.sample_path("CARTE"))
    assert [l["feature_count"] for l in got["layers"]] == \
        [direct.GetLayerByName(name).GetFeatureCount() for name in dorva_support.LAYERS]


def run_render_map(database, tmp_path, script=RENDER_MAP, extra=(), env_changes=None):
    """render-map on DATABASE into tmp_path; env_changes maps variables to
    values, None removing one."""
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    for name, value in (env_changes or {}).items():
        if value is None:
            env.pop(name, None)
        else:
            env[name] = value
    command = [sys.executable, script, "--size", "%dx%d" % PICTURE_SIZE, *extra,
               str(database), str(tmp_path / "map.png")]
    return subprocess.run(command, capture_output=True, text=True, env=env, check=False)


def test_render_map_shows_each_gdal_warning_once(plugin_dir, make_database, tmp_path):
    # Two line items of one point: the driver warns about each whenever a
    # dataset reads it, and QGIS opens the database for the layer list,
    # for each layer and to draw it.
    database = make_database("\n".join([
        "kind C", "title TWO SHORT LINES",
        "corner 0 0", "corner 100 0", "corner 100 100", "corner 0 100",
        "item 12 1", "point 10 10",
        "item 13 2", "point 20 20",
        "item 14 3", "point 30 30", "point 40 40", ""]))
    run = run_render_map(database, tmp_path, env_changes={"GDAL_DRIVER_PATH": str(plugin_dir)})
    assert run.returncode == 0, "render-map failed:\n%s%s" % (run.stdout, run.stderr)
    warnings = [line for line in run.stderr.splitlines() if line.startswith("GDAL warning: ")]
    assert len(warnings) == 2, run.stderr
    for item in ("item 1 ", "item 2 "):
        assert sum(item in line for line in warnings) == 1, run.stderr


def source_tree_copy(root, with_plugin_of=None):
    """A source tree holding tools/render-map, with build/gdalplugins the
    folder given (linked) or no build at all."""
    (root / "tools").mkdir(parents=True)
    (root / "CMakeLists.txt").write_text("")
    script = root / "tools" / "render-map"
    script.write_bytes(pathlib.Path(RENDER_MAP).read_bytes())
    if with_plugin_of is not None:
        (root / "build").mkdir()
        (root / "build" / "gdalplugins").symlink_to(with_plugin_of)
    return str(script)


def test_render_map_finds_the_plugin_of_its_source_tree(plugin_dir, tmp_path):
    script = source_tree_copy(tmp_path / "tree", with_plugin_of=plugin_dir)
    run = run_render_map(peers.sample_path("CARTE"), tmp_path, script=script,
                         env_changes={"GDAL_DRIVER_PATH": None})
    assert run.returncode == 0, "render-map failed:\n%s%s" % (run.stdout, run.stderr)
    plugin = tmp_path / "tree" / "build" / "gdalplugins" / "ogr_DORVA.so"
    assert "using the DORVA driver of this source tree, %s" % plugin in run.stderr


SYSTEM_PLUGIN = pathlib.Path("/usr/lib/x86_64-linux-gnu/gdalplugins/ogr_DORVA.so")


@pytest.mark.parametrize("where", ["plugin-dir", "environment", "source-tree"])
def test_render_map_says_where_it_looked_when_gdal_has_no_dorva_driver(tmp_path, where):
    empty = tmp_path / "empty"
    empty.mkdir()
    script, extra, env_changes = RENDER_MAP, [], {"GDAL_DRIVER_PATH": None}
    if where == "plugin-dir":
        extra = ["--plugin-dir", str(empty)]
        expected = ["GDAL_DRIVER_PATH (set by --plugin-dir): %s (not there)" % empty]
    elif where == "environment":
        env_changes = {"GDAL_DRIVER_PATH": "%s:%s" % (empty, tmp_path / "none")}
        expected = ["GDAL_DRIVER_PATH (from the environment): %s (not there), %s (no such folder)"
                    % (empty, tmp_path / "none")]
    else:
        if SYSTEM_PLUGIN.exists():
            pytest.skip("%s is installed" % SYSTEM_PLUGIN)
        script = source_tree_copy(tmp_path / "tree")
        expected = ["GDAL's own plugin folder, %s (not there), since GDAL_DRIVER_PATH is not set"
                    % SYSTEM_PLUGIN.parent,
                    "this source tree has no %s"
                    % (tmp_path / "tree" / "build" / "gdalplugins" / "ogr_DORVA.so")]
    run = run_render_map(peers.sample_path("CARTE"), tmp_path, script=script, extra=extra,
                         env_changes=env_changes)
    assert run.returncode == 1, run.stdout + run.stderr
    assert "render-map: GDAL has no DORVA driver: it looked for ogr_DORVA.so in " in run.stderr
    for text in expected:
        assert text in run.stderr
    assert not (tmp_path / "map.png").exists()


def probe(plugin_dir, addresses):
    """What qgis_probe.py reports of the layers, and GDAL's standard error."""
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", GDAL_DRIVER_PATH=str(plugin_dir))
    run = subprocess.run([sys.executable, PROBE, *addresses], capture_output=True, text=True,
                         env=env, check=False)
    assert run.returncode == 0, "qgis_probe.py failed:\n%s%s" % (run.stdout, run.stderr)
    return json.loads(run.stdout), run.stderr


def error_lines(report, stderr):
    """The errors of a load: GDAL's ERROR lines (its default handler, which
    QGIS leaves in place while it opens a layer) and the message log's
    critical lines and lines that name an error."""
    lines = [line for line in stderr.splitlines() if re.match(r"ERROR \d+: ", line)]
    lines += [entry["text"] for entry in report["log"]
              if entry["level"] >= 2 or "error" in entry["text"].lower()]
    return lines


def cut_database(folder, index_bytes=None, coordinate_bytes=None):
    """A copy of CARTE, its files cut to the sizes given."""
    folder.mkdir()
    for extension, size in (("NDX", index_bytes), ("LSF", coordinate_bytes)):
        path = folder / ("CARTE." + extension)
        shutil.copy(peers.sample_path("CARTE", extension), path)
        if size is not None:
            os.truncate(path, size)
    return folder / "CARTE.NDX"


def test_qgis_logs_no_error_for_a_dorva_database_as_for_an_osm_file(plugin_dir, tmp_path):
    # Writable files, which QGIS asks to update before it reads them.
    database = cut_database(tmp_path / "clean")
    osm = peers.small_osm_file(tmp_path)
    addresses = ["%s|layername=%s" % (database, name) for name in dorva_support.LAYERS]
    addresses += ["%s|layername=%s" % (osm, name) for name in ("points", "lines")]
    report, stderr = probe(plugin_dir, addresses)
    assert all(layer["valid"] for layer in report["layers"]), report["layers"]
    assert error_lines(report, stderr) == [], stderr
    # The probe does see an error of the driver: an index file without its
    # coordinate file.
    lone = tmp_path / "lone"
    lone.mkdir()
    shutil.copy(peers.sample_path("CARTE", "NDX"), lone / "CARTE.NDX")
    report, stderr = probe(plugin_dir, ["%s|layername=lines" % (lone / "CARTE.NDX")])
    assert not report["layers"][0]["valid"]
    assert any("has no coordinate file beside it" in line
               for line in error_lines(report, stderr)), stderr


def test_qgis_shows_the_damage_of_a_cut_database_in_each_layer_s_metadata(
        gdal, plugin_dir, tmp_path):
    # The index cut after item 4 of 11, the coordinate file inside item 1.
    database = cut_database(tmp_path / "cut", index_bytes=100, coordinate_bytes=64)
    report, stderr = probe(plugin_dir, ["%s|layername=%s" % (database, name)
                                        for name in dorva_support.LAYERS])
    assert error_lines(report, stderr) == [], stderr
    assert "the index file ends after item 4" in stderr
    ds = peers.open_dorva(gdal, str(database))
    for name, layer in zip(dorva_support.LAYERS, report["layers"]):
        assert layer["valid"], name
        assert layer["feature_count"] == ds.GetLayerByName(name).GetFeatureCount(), name
        description = ds.GetLayerByName(name).GetMetadataItem("DESCRIPTION")
        assert layer["abstract"] == description == (
            "Damaged: ITEM_COUNT=11, INDEX_ITEMS=4, DAMAGED_ITEMS=4, MISSING_POINTS=9, "
            "IMPLAUSIBLE_POINTS=0"), name
        assert description in layer["html"], name

# A shelf: a map series of geodetic and Cartesian sheets, one geodetic sheet
# damaged (its coordinate file cut inside an item), one unreadable (its
# index cut inside its header).
SHELF_SHEETS = 12
DAMAGED_SHEET, UNREADABLE_SHEET = "S00004", "S00008"
STATUS_RGB = {"clean": (0x1a, 0x98, 0x50), "damaged": (0xf4, 0x6d, 0x43)}
COLOUR_TOLERANCE = 8


@pytest.fixture(scope="module")
def shelf(tmp_path_factory, make_dorva):
    folder = tmp_path_factory.mktemp("series") / "shelf"
    folder.mkdir()
    dorva_support.run([make_dorva, "--sheets", SHELF_SHEETS, 4, 20, "--parameters",
                       peers.sample_path("GEOTM", "prj"), folder])
    with open(folder / (DAMAGED_SHEET + ".LSF"), "r+b") as f:
        f.truncate(16 * 30)
    with open(folder / (UNREADABLE_SHEET + ".NDX"), "r+b") as f:
        f.truncate(10)
    return folder


QGIS_LOADS_A_SHELF = r"""
import json, sys
import qgis.core as qgis
app = qgis.QgsApplication([], False)
app.initQgis()
log = []
qgis.QgsApplication.messageLog().messageReceived.connect(
    lambda text, tag, level: log.append([tag, text, int(level)]))
shelf = sys.argv[1]
got = {}
for name in ("catalog", "lines"):
    layer = qgis.QgsVectorLayer(shelf + "|layername=" + name, name, "ogr")
    got[name] = {"valid": layer.isValid(), "count": layer.featureCount(),
                 "fields": [f.name() for f in layer.fields()],
                 "rows": [{k: (v if isinstance(v, (int, float, str)) else None)
                           for k, v in zip([f.name() for f in layer.fields()], f.attributes())}
                          for f in layer.getFeatures()]}
    del layer
got["log"] = log
print(json.dumps(got))
app.exitQgis()
"""


def test_qgis_loads_the_catalog_and_a_merged_layer_of_a_shelf(gdal, plugin_dir, shelf):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", GDAL_DRIVER_PATH=str(plugin_dir))
    run = subprocess.run([sys.executable, "-c", QGIS_LOADS_A_SHELF, str(shelf)],
                         capture_output=True, text=True, env=env, check=False)
    assert run.returncode == 0, run.stdout + run.stderr
    got = json.loads(run.stdout.splitlines()[-1])
    gdal.PushErrorHandler("CPLQuietErrorHandler")
    try:
        dataset = gdal.OpenEx(str(shelf), gdal.OF_VECTOR)
        catalog = [f.items() for f in dataset.GetLayer(0)]
        lines = [f.items() for f in dataset.GetLayerByName("lines")]
    finally:
        gdal.PopErrorHandler()
    assert got["catalog"]["valid"] and got["lines"]["valid"]
    assert got["catalog"]["count"] == SHELF_SHEETS
    assert [r["database"] for r in got["catalog"]["rows"]] == [c["database"] for c in catalog]
    assert [r["status"] for r in got["catalog"]["rows"]] == [c["status"] for c in catalog]
    assert got["lines"]["count"] == len(lines)
    assert got["lines"]["fields"] == ["database", "item", "type_code", "item_value",
                                      "point_count"]
    assert sorted(r["database"] for r in got["lines"]["rows"]) == \
        sorted(l["database"] for l in lines)
    # Read access only: no error in QGIS's log for the update it tries first.
    assert not [entry for entry in got["log"] if entry[2] >= 2], got["log"]


def test_render_map_of_a_shelf_puts_the_status_colours_at_the_footprints_centres(
        gdal, plugin_dir, shelf, tmp_path):
    report = tmp_path / "report.json"
    run = run_render_map(shelf, tmp_path, extra=["--report", str(report)],
                         env_changes={"GDAL_DRIVER_PATH": str(plugin_dir)})
    assert run.returncode == 0, "render-map failed:\n%s%s" % (run.stdout, run.stderr)
    with open(report, encoding="utf-8") as f:
        got = json.load(f)
    assert got["shelf"] and got["map"]["crs"] == "OGC:CRS84"
    assert [l["name"] for l in got["layers"]] == ["lines", "catalog"]
    x0, y0, x1, y1 = got["map"]["extent"]
    picture = gdal.Open(str(tmp_path / "map.png"))
    width, height = picture.RasterXSize, picture.RasterYSize
    gdal.PushErrorHandler("CPLQuietErrorHandler")
    try:
        dataset = gdal.OpenEx(str(shelf), gdal.OF_VECTOR)
        footprints = [(f["database"], f["status"], f.GetGeometryRef().Centroid().GetPoint_2D())
                      for f in dataset.GetLayer(0) if f.GetGeometryRef() is not None]
    finally:
        gdal.PopErrorHandler()
    statuses = {name: status for name, status, _ in footprints}
    assert statuses[DAMAGED_SHEET] == "damaged" and UNREADABLE_SHEET not in statuses
    assert len(footprints) == SHELF_SHEETS // 2 - 1
    for name, status, (lon, lat) in footprints:
        column = int((lon - x0) / (x1 - x0) * width)
        row = int((y1 - lat) / (y1 - y0) * height)
        rgb = tuple(picture.GetRasterBand(b).ReadRaster(column, row, 1, 1)[0] for b in (1, 2, 3))
        assert all(abs(a - b) <= COLOUR_TOLERANCE for a, b in zip(rgb, STATUS_RGB[status])), \
            (name, status, rgb)
