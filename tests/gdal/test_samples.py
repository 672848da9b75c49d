"""Every bundled sample through Debian's ogrinfo and ogr2ogr, and the
GeoPackage compared feature by feature with the converter's DIG, ATT and SIT
files of the same sample."""

import re

import pytest

from dorva_support import (LAYERS, SAMPLES, close, file_integer, label_point, read_att,
                           read_dig, read_sit, run)


def open_options(sample, with_parameters):
    if with_parameters and sample.prj is not None:
        return ["-oo", f"PARAMETERS={sample.prj}"]
    return []


def gpkg_features(gdal, path):
    """Layer name -> list of (fid, fields, points) in FID order; points as
    (x, y) tuples."""
    dataset = gdal.OpenEx(str(path), gdal.OF_VECTOR)
    layers = {}
    for name in LAYERS:
        layer = dataset.GetLayerByName(name)
        assert layer is not None, f"{path} lacks the layer {name}"
        features = []
        for feature in layer:
            geometry = feature.GetGeometryRef()
            if geometry.GetGeometryCount() > 0:  # a multipoint
                points = [geometry.GetGeometryRef(i).GetPoint_2D(0)
                          for i in range(geometry.GetGeometryCount())]
            else:
                points = [geometry.GetPoint_2D(i) for i in range(geometry.GetPointCount())]
            features.append((feature.GetFID(), feature.items(), points))
        layers[name] = features
    return layers


def item_order(feature):
    fields = feature[1]
    return (fields["item"], fields.get("point") or 0)


def compare_with_files(layers, sample):
    """The features against the converter's three files: the same counts per
    class, the same points within 0.005 and the same type codes and
    values."""
    # Digit file: one record per vector item (lines and boundaries in item
    # order); the records of items with a single point have no feature.
    vectors = sorted(layers["lines"] + layers["boundaries"], key=item_order)
    records = [r for r in read_dig(sample.dig) if len(r) >= 2]
    assert len(vectors) == len(records), "vector items against digit-file records"
    for feature, record in zip(vectors, records):
        points = feature[2]
        assert len(points) == len(record), f"item {feature[1]['item']}"
        assert feature[1]["point_count"] >= len(points)
        for (x, y), (fx, fy) in zip(points, record):
            assert close(x, fx) and close(y, fy), \
                f"item {feature[1]['item']}: ({x}, {y}) against ({fx}, {fy})"

    # Attribute file: the label of every vector item, "L" for lines and "A"
    # for boundaries, and the labels layer's points ("A"), in item order.
    expected = []
    for name, letter in (("lines", "L"), ("boundaries", "A")):
        for feature in layers[name]:
            x, y = label_point(feature[2])
            expected.append((item_order(feature), letter, x, y, feature[1]))
    for feature in layers["labels"]:
        x, y = feature[2][0]
        expected.append((item_order(feature), "A", x, y, feature[1]))
    expected.sort(key=lambda e: e[0])
    labels = read_att(sample.att)
    assert len(expected) == len(labels), "labels against attribute-file lines"
    for (order, letter, x, y, fields), (fletter, fx, fy, ftype, fvalue) in zip(expected, labels):
        assert letter == fletter, order
        assert close(x, fx) and close(y, fy), f"{order}: ({x}, {y}) against ({fx}, {fy})"
        assert file_integer(fields["type_code"]) == ftype, order
        assert file_integer(fields["item_value"]) == fvalue, order

    # Site file: every site in item and point order.
    sites = sorted(layers["sites"], key=item_order)
    file_sites = read_sit(sample.sit)
    assert len(sites) == len(file_sites), "sites against site-file lines"
    for feature, (fx, fy, ftype, fvalue) in zip(sites, file_sites):
        (x, y), = feature[2]
        assert close(x, fx) and close(y, fy), f"{item_order(feature)}: ({x}, {y})"
        assert file_integer(feature[1]["type_code"]) == ftype
        assert file_integer(feature[1]["item_value"]) == fvalue


@pytest.mark.parametrize("name", SAMPLES)
def test_ogrinfo_lists_the_five_layers_with_their_counts(name, converted, gdal):
    sample = converted(name)
    for with_parameters in (False, True):
        out = run(["ogrinfo", "-ro", "-al", *open_options(sample, with_parameters),
                   sample.ndx]).stdout
        assert "using driver `DORVA' successful" in out
        names = re.findall(r"^Layer name: (\w+)$", out, re.M)
        assert tuple(names) == LAYERS
        counts = [int(c) for c in re.findall(r"^Feature Count: (\d+)$", out, re.M)]
        # Every feature is listed, as many as the layer counts.
        listed = re.findall(r"^OGRFeature\((\w+)\):", out, re.M)
        assert counts == [listed.count(layer) for layer in LAYERS]
        projected = with_parameters and sample.prj is not None
        assert ("PROJCRS" in out) == projected


@pytest.mark.parametrize("name", SAMPLES)
def test_geopackage_holds_what_the_converter_writes(name, converted, gdal, tmp_path):
    sample = converted(name)
    gpkg = tmp_path / f"{name}.gpkg"
    run(["ogr2ogr", "-f", "GPKG", gpkg, *open_options(sample, True), sample.ndx])
    layers = gpkg_features(gdal, gpkg)
    compare_with_files(layers, sample)
    source = gdal.OpenEx(str(sample.ndx), gdal.OF_VECTOR,
                         open_options=[f"PARAMETERS={sample.prj}"] if sample.prj else [])
    copy = gdal.OpenEx(str(gpkg), gdal.OF_VECTOR)
    for layer_name in LAYERS:
        layer = source.GetLayerByName(layer_name)
        assert layer.GetFeatureCount() == len(layers[layer_name])
        srs = layer.GetSpatialRef()
        copied = copy.GetLayerByName(layer_name).GetSpatialRef()
        if sample.prj is None:
            # GeoPackage gives a layer without one its "undefined" system.
            assert srs is None
            assert copied is None or copied.GetName().startswith("Undefined")
        else:
            assert srs is not None and srs.IsProjected()
            assert copied is not None and copied.IsSame(srs)


@pytest.mark.parametrize("name", [s for s in SAMPLES if s != "CARTE"])
def test_geodetic_without_parameters_is_longitude_and_latitude(name, converted, gdal, tmp_path):
    """Without PARAMETERS a geodetic sample holds degrees, x the longitude:
    projected with the parameter file's coordinate system (PROJ) they land on
    the converter's points (within a metre: PROJ's formulas are not the
    converter's), with the same items and classes."""
    from osgeo import osr
    sample = converted(name)
    gpkg = tmp_path / f"{name}.gpkg"
    run(["ogr2ogr", "-f", "GPKG", gpkg, sample.ndx])
    degrees = gpkg_features(gdal, gpkg)
    projected = gdal.OpenEx(str(sample.ndx), gdal.OF_VECTOR,
                            open_options=[f"PARAMETERS={sample.prj}"])
    srs = projected.GetLayer(0).GetSpatialRef()
    geographic = srs.CloneGeogCS()
    geographic.SetAxisMappingStrategy(osr.OAMS_TRADITIONAL_GIS_ORDER)
    transform = osr.CoordinateTransformation(geographic, srs)
    for layer_name in LAYERS:
        layer = projected.GetLayerByName(layer_name)
        features = degrees[layer_name]
        assert layer.GetFeatureCount() == len(features)
        for (fid, fields, points), feature in zip(features, layer):
            assert fields == feature.items()
            geometry = feature.GetGeometryRef()
            if geometry.GetGeometryCount() > 0:
                geometry = [geometry.GetGeometryRef(i) for i in range(geometry.GetGeometryCount())]
                want = [g.GetPoint_2D(0) for g in geometry]
            else:
                want = [geometry.GetPoint_2D(i) for i in range(geometry.GetPointCount())]
            for (lon, lat), (x, y) in zip(points, want):
                assert -180 <= lon <= 180 and -90 <= lat <= 90
                px, py, _ = transform.TransformPoint(lon, lat)
                assert close(px, x, 1.0) and close(py, y, 1.0), (layer_name, fid)


def test_cartesian_sample_ignores_parameters_with_a_warning(converted, gdal, tmp_path):
    sample = converted("CARTE")
    prj = sample.directory / "OTHER.prj"
    prj.write_text("6\r\n6378.137\r\n6356.752314\r\n105,30,0,W\r\n0.9996\r\n")
    result = run(["ogrinfo", "-ro", "-so", "-oo", f"PARAMETERS={prj}", sample.ndx])
    assert "is Cartesian" in result.stderr
    gpkg = tmp_path / "CARTE.gpkg"
    run(["ogr2ogr", "-f", "GPKG", gpkg, "-oo", f"PARAMETERS={prj}", sample.ndx])
    compare_with_files(gpkg_features(gdal, gpkg), sample)


def test_a_zipped_sample_opens_through_vsizip(converted, gdal, tmp_path):
    import zipfile
    sample = converted("GEOTM")
    archive = tmp_path / "GEOTM.zip"
    with zipfile.ZipFile(archive, "w") as z:
        for ext in ("NDX", "LSF", "prj"):
            z.write(sample.directory / f"GEOTM.{ext}", f"maps/GEOTM.{ext}")
    gpkg = tmp_path / "GEOTM.gpkg"
    run(["ogr2ogr", "-f", "GPKG", gpkg,
         "-oo", f"PARAMETERS=/vsizip/{archive}/maps/GEOTM.prj",
         f"/vsizip/{archive}/maps/GEOTM.NDX"])
    compare_with_files(gpkg_features(gdal, gpkg), sample)
