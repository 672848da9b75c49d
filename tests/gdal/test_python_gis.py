"""Fiona and GeoPandas (Debian's python3-fiona, python3-geopandas) read DORVA
databases through the plugin once the driver is in Fiona's list
(fiona.supported_drivers["DORVA"] = "r"): every layer of every projected
sample, with its parameter file, has the driver's rows, the coordinate
system that `quintaro --crs` prints, and to_crs(4326) gives back the
longitude and latitude stored in the database (read without a parameter
file). Fiona's len() needs the layer to count fast. On a cut database,
Fiona's tags() of every layer show the damage figures and Fiona's logger
receives the driver's warnings.

Skipped when Fiona or GeoPandas is missing, except under CI, where that
fails."""

import importlib.util
import logging
import os
import shutil
import sys

import pytest
from osgeo import osr

import dorva_support
import peer_support as peers
from test_crs_round_trip import (CLOSED_FORM_CODES, CLOSED_FORM_TOLERANCE_DEG,
                                 SERIES_BOUND_M, ground_distance)


@pytest.fixture(scope="module")
def fiona(plugin_dir):
    for module in ("fiona", "geopandas"):
        if importlib.util.find_spec(module) is None:
            message = "%s is not installed for %s" % (module, sys.executable)
            if os.environ.get("CI"):
                pytest.fail(message)
            pytest.skip(message)
    import fiona as fiona_module
    fiona_module.supported_drivers["DORVA"] = "r"
    return fiona_module


@pytest.fixture(scope="module")
def geopandas(fiona):
    import geopandas as geopandas_module
    return geopandas_module


def coordinates(geometries):
    """Every (x, y) of a GeoSeries, in order (points, line vertices, the
    points of multipoints)."""
    out = []
    for geometry in geometries:
        parts = geometry.geoms if geometry.geom_type == "MultiPoint" else [geometry]
        for part in parts:
            out += [(c[0], c[1]) for c in part.coords]
    return out


@pytest.mark.parametrize("name,parameter_file", peers.geodetic_samples())
def test_geopandas_reads_every_layer_projected(gdal, geopandas, converter, name,
                                              parameter_file):
    database = peers.sample_path(name)
    code, a_km, b_km = peers.read_parameter_head(parameter_file)
    a, b = a_km * peers.OUTPUT_SCALE, b_km * peers.OUTPUT_SCALE
    ds = peers.open_dorva(gdal, database, parameter_file)
    printed = osr.SpatialReference()
    printed.ImportFromProj4(peers.converter_crs(converter, parameter_file))
    points = 0
    for layer_name in dorva_support.LAYERS:
        projected = geopandas.read_file(database, layer=layer_name, PARAMETERS=parameter_file)
        stored = geopandas.read_file(database, layer=layer_name)
        assert len(projected) == ds.GetLayerByName(layer_name).GetFeatureCount() == len(stored)
        assert stored.crs is None, layer_name
        assert projected.crs is not None, layer_name
        crs = osr.SpatialReference()
        crs.ImportFromWkt(projected.crs.to_wkt())
        assert peers.same_crs(crs, printed), (layer_name, projected.crs.to_proj4())
        assert list(projected["item"]) == list(stored["item"]), layer_name
        back = coordinates(projected.to_crs(4326).geometry)
        lon_lat = coordinates(stored.geometry)
        assert len(back) == len(lon_lat), layer_name
        for got, want in zip(back, lon_lat):
            if code in CLOSED_FORM_CODES:
                assert max(abs(got[0] - want[0]), abs(got[1] - want[1])) \
                    <= CLOSED_FORM_TOLERANCE_DEG, (layer_name, got, want)
            else:
                assert ground_distance(a, b, want, got) <= SERIES_BOUND_M, \
                    (layer_name, got, want)
        points += len(lon_lat)
    assert points > 0


def test_fiona_counts_a_layer_with_len(fiona, gdal):
    database = peers.sample_path("CARTE")
    ds = peers.open_dorva(gdal, database)
    assert fiona.listlayers(database) == list(dorva_support.LAYERS)
    for layer_name in dorva_support.LAYERS:
        with fiona.open(database, layer=layer_name) as collection:
            count = ds.GetLayerByName(layer_name).GetFeatureCount()
            assert len(collection) == count == len(list(collection)), layer_name


def test_fiona_shows_the_damage_of_a_cut_database_in_every_layer_s_tags(
        fiona, gdal, tmp_path, caplog):
    # The index cut after item 4 of 11, the coordinate file inside item 1.
    for extension, size in (("NDX", 100), ("LSF", 64)):
        path = tmp_path / ("CARTE." + extension)
        shutil.copy(peers.sample_path("CARTE", extension), path)
        os.truncate(path, size)
    database = str(tmp_path / "CARTE.NDX")
    figures = {"ITEM_COUNT": "11", "INDEX_ITEMS": "4", "DAMAGED_ITEMS": "4",
               "MISSING_POINTS": "9", "IMPLAUSIBLE_POINTS": "0"}
    with caplog.at_level(logging.WARNING, logger="fiona"):
        for layer_name in dorva_support.LAYERS:
            with fiona.open(database, layer=layer_name) as collection:
                tags = collection.tags()
                assert {key: tags.get(key) for key in figures} == figures, layer_name
                assert tags["DESCRIPTION"].startswith("Damaged: "), layer_name
                assert len(collection) == len(list(collection)), layer_name
    told = [r.getMessage() for r in caplog.records if r.levelno == logging.WARNING]
    assert ("DORVA: %s: the index file ends after item 4: its ItemCount is 11, and the items "
            "after item 4 are missing" % database) in told
    assert any("item 1 has 3 of its 4 points in the coordinate file" in m for m in told)
    clean = peers.sample_path("CARTE")
    with fiona.open(clean, layer="sites") as collection:
        assert collection.tags()["DESCRIPTION"] == (
            "No damage found: ITEM_COUNT=11, INDEX_ITEMS=11, DAMAGED_ITEMS=0, "
            "MISSING_POINTS=0, IMPLAUSIBLE_POINTS=0")
