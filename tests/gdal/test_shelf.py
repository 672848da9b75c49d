"""A folder of databases opened as one dataset, a shelf: its catalog against
`quintaro --check --json`, its merged and per-database layers against the
single opens of its databases, TARGET_SRS against ogr2ogr's own -t_srs. The
generated shelf and the helpers: shelf_support.py."""

import json
import shutil
import zipfile

import pytest

from dorva_support import LAYERS, SAMPLES_DIR, run
from shelf_support import (MEMBER_MASK, MEMBER_SHIFT, MEMBERS, NAMES, OPENING, TARGET,
                           TARGET_TOLERANCE, keep_open, messages, open_shelf, open_single,
                           relative, rows, write_shelf)

assert keep_open  # the fixture, used by every test here


@pytest.fixture(scope="module")
def shelf(tmp_path_factory):
    return write_shelf(tmp_path_factory.mktemp("shelves") / "shelf")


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
