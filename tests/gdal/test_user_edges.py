"""What a GIS user meets at the edges of the DORVA driver: parameter files
inside compressed archives, an extent asked for before any pass, text that
reaches Python as valid UTF-8, the names of the declared coordinate system
and its check against the driver's own projection, line items too short
for a line string, opening by the database's own name, a missing partner
file, and the list of files GDAL copies a dataset by."""

import gzip
import random
import shutil
import zipfile

import pytest
from osgeo import osr

from dorva_support import LAYERS, SAMPLES, SAMPLES_DIR, run
import peer_support as peers

TM_HEAD = "6\r\n6378.137\r\n6356.752314\r\n"
CORNERS = "corner 39 -106\ncorner 39 -105\ncorner 40 -105\ncorner 40 -106\n"


def opened(gdal, path, *options):
    return gdal.OpenEx(str(path), gdal.OF_VECTOR, open_options=list(options))


def geometries(dataset):
    return {name: [f.GetGeometryRef().ExportToWkt() for f in dataset.GetLayerByName(name)]
            for name in LAYERS}


class Messages:
    """The errors and warnings GDAL reports while the block runs, as
    (class, text), kept from the caller."""

    def __init__(self, gdal):
        self.gdal = gdal
        self.reported = []

    def __enter__(self):
        self.gdal.PushErrorHandler(lambda cls, _no, text: self.reported.append((cls, text)))
        return self

    def __exit__(self, *_):
        self.gdal.PopErrorHandler()

    def warnings(self):
        return [text for cls, text in self.reported if cls == self.gdal.CE_Warning]


@pytest.mark.parametrize("packing", ["deflated zip", "stored zip", "gzip"])
def test_parameters_inside_a_compressed_file(gdal, tmp_path, packing):
    """GDAL's deflate reader returns short reads before the end: the file is
    still read whole."""
    prj = SAMPLES_DIR / "GEOTM.prj"
    if packing == "gzip":
        packed = tmp_path / "GEOTM.prj.gz"
        packed.write_bytes(gzip.compress(prj.read_bytes()))
        path = f"/vsigzip/{packed}"
    else:
        packed = tmp_path / "parameters.zip"
        method = zipfile.ZIP_DEFLATED if packing == "deflated zip" else zipfile.ZIP_STORED
        with zipfile.ZipFile(packed, "w", method) as z:
            z.write(prj, "GEOTM.prj")
        path = f"/vsizip/{packed}/GEOTM.prj"
    ndx = SAMPLES_DIR / "GEOTM.NDX"
    got = opened(gdal, ndx, f"PARAMETERS={path}")
    assert geometries(got) == geometries(opened(gdal, ndx, f"PARAMETERS={prj}"))
    assert got.GetLayer(0).GetSpatialRef().IsProjected()


def test_extent_not_forced_before_the_pass_is_zeros_then_exact(gdal):
    dataset = opened(gdal, SAMPLES_DIR / "CARTE.NDX")
    sites = dataset.GetLayerByName("sites")
    # The bindings' default form hands back the envelope even on a failure.
    assert sites.GetExtent(force=0) == (0.0, 0.0, 0.0, 0.0)
    assert sites.GetExtent(force=0, can_return_null=True) is None
    exact = sites.GetExtent()
    assert exact != (0.0, 0.0, 0.0, 0.0)
    assert sites.GetExtent(force=0) == exact


def test_a_parameter_file_of_random_bytes_gives_a_readable_error(gdal, tmp_path):
    rng = random.Random(17)
    prj = tmp_path / "RANDOM.prj"
    noise = bytes(range(256))
    prj.write_bytes(bytes(rng.sample(noise, len(noise))))
    with pytest.raises(RuntimeError) as raised:
        opened(gdal, SAMPLES_DIR / "GEOTM.NDX", f"PARAMETERS={prj}")
    message = str(raised.value)
    assert message.startswith("DORVA: cannot read the projection parameters")
    assert all(" " <= c <= "~" for c in message), message
    assert "\\x" in message
    # ogrinfo's standard error decodes as UTF-8 (run decodes it as text).
    result = run(["ogrinfo", "-ro", "-so", "-oo", f"PARAMETERS={prj}",
                  SAMPLES_DIR / "GEOTM.NDX"], check=False)
    assert result.returncode != 0 and "\\x" in result.stderr


def title_of(gdal, tmp_path, make_dorva, title):
    # Geodetic: a 16-byte title record.
    description = tmp_path / "DB.dorva"
    description.write_bytes(b"kind G\ntitle " + title + b"\n" + CORNERS.encode())
    run([make_dorva, description, tmp_path / "DB"])
    dataset = opened(gdal, tmp_path / "DB.NDX")
    assert dataset.GetMetadataItem("TITLE_ENCODING") == "CP437"
    return dataset.GetMetadataItem("TITLE")


def test_the_title_is_code_page_437_in_utf8(gdal, tmp_path, make_dorva):
    # Every byte above 127, 16 at a time, against Python's cp437 codec.
    for start in range(0x80, 0x100, 16):
        title = bytes(range(start, start + 16))
        assert title_of(gdal, tmp_path, make_dorva, title) == title.decode("cp437"), hex(start)
    # Control bytes and DEL are the IBM PC's glyphs, NUL a blank.
    assert title_of(gdal, tmp_path, make_dorva, b"A\x01\x02\x1e\x1f\x7f\x00B") == \
        "A\u263a\u263b\u25b2\u25bc\u2302 B"


def parameter_file(tmp_path, text, name="P.prj"):
    prj = tmp_path / name
    prj.write_bytes(text.encode())
    return prj


# The axes of each known ellipsoid, in kilometres, from its defining
# constants (semi-major axis in metres and inverse flattening, or both axes).
def axes_km(a, rf=None, b=None):
    b = a - a / rf if b is None else b
    return f"{a / 1000:.12g}\r\n{b / 1000:.12g}\r\n"


# (axes, the ellipsoid's name, how the other names say it)
ELLIPSOIDS = [(axes_km(*constants), name, name) for constants, name in [
    ((6378137, 298.257222101), "GRS 1980"),
    ((6378137, 298.257223563), "WGS 84"),
    ((6378206.4, None, 6356583.8), "Clarke 1866"),
    ((6378388, 297), "International 1924"),
    ((6377397.155, 299.1528128), "Bessel 1841"),
    ((6377563.396, 299.3249646), "Airy 1830"),
    ((6378245, 298.3), "Krassowsky 1940"),
]] + [
    ("6370.997\r\n6370.997\r\n", "Sphere of radius 6370997 m", "a sphere of radius 6370997 m"),
    # 2 mm off Clarke 1866's semi-minor axis: no name.
    ("6378.2064\r\n6356.583802\r\n", "Ellipsoid of axes 6378206.4 m and 6356583.802 m",
     "an ellipsoid of axes 6378206.4 m and 6356583.802 m"),
]


@pytest.mark.parametrize("axes, ellipsoid, on", ELLIPSOIDS, ids=[e[1] for e in ELLIPSOIDS])
def test_the_ellipsoid_is_named_when_the_axes_match_within_a_millimetre(
        gdal, tmp_path, axes, ellipsoid, on):
    prj = parameter_file(tmp_path, "6\r\n" + axes + "105,30,0,W\r\n0.9996\r\n")
    dataset = opened(gdal, SAMPLES_DIR / "GEOTM.NDX", f"PARAMETERS={prj}")
    srs = dataset.GetLayer(0).GetSpatialRef()
    assert srs.GetAttrValue("SPHEROID") == ellipsoid
    assert srs.GetAttrValue("PROJCS") == \
        f"Transverse Mercator, central meridian 105.5 W, k0 0.9996, on {on}, unknown datum"
    assert srs.GetAttrValue("GEOGCS") == on[0].upper() + on[1:] + ", unknown datum"
    assert srs.GetAttrValue("DATUM") == "unknown"


SAMPLE_NAMES = {
    "GEOTM": "Transverse Mercator, central meridian 105.5 W, k0 0.9996",
    "GEOALB": "Albers equal-area conic, standard parallels 29.5 N and 45.5 N, "
              "central meridian 96 W",
    "GEOLCC": "Lambert conformal conic, standard parallels 33 N and 45 N, central meridian 97 W",
    "GEOEQC": "Equidistant conic, standard parallels 37 N and 42 N, central meridian 105.5 W",
    "GEOMERC": "Mercator, central meridian 105.5 W",
    "GEOPOLY": "Polyconic, central meridian 105.5 W",
    "GEOOBL": "Oblique Mercator, k0 0.9996, centre at latitude 39.5 N, central line through "
              "39 N 106 W and 40 N 105 W",
}


@pytest.mark.parametrize("name", sorted(SAMPLE_NAMES))
def test_each_sample_names_its_projection_and_stays_the_printed_system(gdal, converter, name):
    prj = SAMPLES_DIR / f"{name}.prj"
    with Messages(gdal) as messages:
        dataset = opened(gdal, SAMPLES_DIR / f"{name}.NDX", f"PARAMETERS={prj}")
    assert messages.reported == []  # the corners agree: no warning
    srs = dataset.GetLayer(0).GetSpatialRef()
    assert srs.GetAttrValue("PROJCS") == SAMPLE_NAMES[name] + ", on GRS 1980, unknown datum"
    printed = osr.SpatialReference()
    printed.ImportFromProj4(peers.converter_crs(converter, prj))
    assert peers.same_crs(srs, printed)


@pytest.mark.parametrize("meridian", ["105,0,0,E", "1e308,0,0,W"])
def test_parameters_the_declared_system_does_not_follow_give_a_warning(
        gdal, tmp_path, meridian):
    prj = parameter_file(tmp_path, TM_HEAD + meridian + "\r\n0.9996\r\n")
    with Messages(gdal) as messages:
        dataset = opened(gdal, SAMPLES_DIR / "GEOTM.NDX", f"PARAMETERS={prj}")
    assert dataset is not None
    [warning] = messages.warnings()
    assert "GEOTM.NDX: the declared coordinate system does not follow the driver's " \
           "projection: at map corner" in warning
    metres = float(warning.split("differ by ")[1].split(" m,")[0])
    assert metres > 1000, warning


def short_items(count):
    """`count` lines of one point, a boundary of one point, a line of two."""
    text = "kind C\ncorner 0 0\ncorner 9 0\ncorner 9 9\ncorner 0 9\n"
    text += "".join(f"item 12 {k}\npoint {k} {k}\n" for k in range(1, count + 1))
    return text + "item 410 0\npoint 5 5\nitem 12 0\npoint 1 1\npoint 2 2\n"


@pytest.mark.parametrize("lines, warned", [(2, 3), (12, 10)])
def test_short_line_items_are_left_out_with_one_warning_each_capped(
        gdal, make_database, lines, warned):
    ndx = make_database(short_items(lines))
    with Messages(gdal) as messages:
        dataset = opened(gdal, ndx)
        layer = dataset.GetLayerByName("lines")
        for _ in range(2):  # each item warns once, however often it is read
            layer.ResetReading()
            assert [f["item"] for f in layer] == [lines + 2]
        assert layer.GetFeatureCount() == 1
        assert layer.GetFeature(1) is None
        assert dataset.GetLayerByName("boundaries").GetFeatureCount() == 0
    warnings = messages.warnings()
    assert messages.reported == [(gdal.CE_Warning, text) for text in warnings]
    items = [f"item {k} has 1 point, fewer than the 2 of a line string: it is left out of the "
             f"{'boundaries' if k == lines + 1 else 'lines'} layer" for k in range(1, lines + 2)]
    given = [w for w in warnings if "has 1 point" in w]
    assert len(given) == warned and len(set(given)) == warned
    assert all(w.startswith(f"DORVA: {ndx}: ") for w in given)
    assert sorted(w.split(": ", 2)[2] for w in given) == sorted(items[:warned])
    closing = [w for w in warnings if "further ones are left out" in w]
    assert closing == ([] if warned < 10 else
                       ["DORVA: 10 warnings of items with too few points for their layer given: "
                        "further ones are left out"])


def copy_database(tmp_path, name="GEOTM", as_name=None):
    for extension in ("NDX", "LSF"):
        shutil.copy(SAMPLES_DIR / f"{name}.{extension}",
                    tmp_path / f"{as_name or name}.{extension}")


@pytest.mark.parametrize("given", ["GEOTM", "geotm"])
def test_a_database_opens_by_its_own_name(gdal, tmp_path, given):
    copy_database(tmp_path)
    dataset = opened(gdal, tmp_path / given)
    assert dataset.GetDriver().ShortName == "DORVA"
    assert dataset.GetFileList() == [str(tmp_path / "GEOTM.NDX"), str(tmp_path / "GEOTM.LSF")]
    result = run(["ogrinfo", "-ro", "-so", given], cwd=tmp_path)
    assert "using driver `DORVA' successful" in result.stdout


@pytest.mark.parametrize("given", ["", "NOPE"])
def test_a_folder_or_a_name_that_is_no_database_gets_gdal_s_own_message(
        gdal, tmp_path, given):
    # A folder holding no pair of files is no shelf either.
    copy_database(tmp_path)
    (tmp_path / "GEOTM.LSF").unlink()
    with pytest.raises(RuntimeError) as raised:
        opened(gdal, tmp_path / given if given else tmp_path)
    assert "DORVA" not in str(raised.value)


@pytest.mark.parametrize("present, given, missing, what", [
    ("NDX", "DB.NDX", "DB.LSF", "the index file {d}/DB.NDX has no coordinate file beside it"),
    ("LSF", "DB.LSF", "DB.NDX", "the coordinate file {d}/DB.LSF has no index file beside it"),
    ("NDX", "DB", "DB.LSF", "the index file {d}/DB.NDX has no coordinate file beside it"),
    ("LSF", "DB", "DB.NDX", "the coordinate file {d}/DB.LSF has no index file beside it"),
    ("lsf", "DB", "DB.ndx", "the coordinate file {d}/DB.lsf has no index file beside it"),
    ("ndx", "DB.ndx", "DB.lsf", "the index file {d}/DB.ndx has no coordinate file beside it"),
])
def test_a_missing_partner_file_is_named(gdal, tmp_path, present, given, missing, what):
    shutil.copy(SAMPLES_DIR / f"GEOTM.{present.upper()}", tmp_path / f"DB.{present}")
    with pytest.raises(RuntimeError) as raised:
        opened(gdal, tmp_path / given)
    assert str(raised.value) == f"DORVA: {what.format(d=tmp_path)}: {tmp_path}/{missing} is " \
                                "missing (a database is both files, NAME.NDX and NAME.LSF)"


def test_the_file_list_holds_both_files_as_found_and_the_parameters(gdal, tmp_path):
    # The partner found in another case is listed as it is named on disk.
    shutil.copy(SAMPLES_DIR / "GEOTM.NDX", tmp_path / "GEOTM.NDX")
    shutil.copy(SAMPLES_DIR / "GEOTM.LSF", tmp_path / "geotm.lsf")
    dataset = opened(gdal, tmp_path / "GEOTM.NDX")
    assert dataset.GetFileList() == [str(tmp_path / "GEOTM.NDX"), str(tmp_path / "geotm.lsf")]
    prj = SAMPLES_DIR / "GEOTM.prj"
    with_prj = opened(gdal, tmp_path / "geotm.lsf", f"PARAMETERS={prj}")
    assert with_prj.GetFileList() == [str(tmp_path / "GEOTM.NDX"), str(tmp_path / "geotm.lsf"),
                                      str(prj)]


@pytest.mark.parametrize("name", SAMPLES)
def test_a_database_copied_by_its_file_list_opens_in_memory(gdal, name):
    on_disk = opened(gdal, SAMPLES_DIR / f"{name}.NDX")
    target = f"/vsimem/user_edges/{name}"
    copies = [f"{target}/{path.rsplit('/', 1)[1]}" for path in on_disk.GetFileList()]
    for path, copy in zip(on_disk.GetFileList(), copies):
        with open(path, "rb") as f:
            gdal.FileFromMemBuffer(copy, f.read())
    try:
        in_memory = opened(gdal, f"{target}/{name}.NDX")
        assert in_memory.GetFileList() == copies == [f"{target}/{name}.NDX",
                                                     f"{target}/{name}.LSF"]
        assert geometries(in_memory) == geometries(on_disk)
        in_memory = None
    finally:
        for copy in copies:
            gdal.Unlink(copy)
