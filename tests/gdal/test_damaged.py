"""Damaged databases through the driver: each gives a GDAL error or fewer
features (never a point that the files do not hold), never a crash, a hang
or memory without bound. Every case is read
first by ogrinfo in a child process (under a time limit), then counted
through the API."""

import os
import resource

import pytest

from dorva_support import LAYERS, run

CORNERS = "corner 0 0\ncorner 10 0\ncorner 10 10\ncorner 0 10\n"
TWO_ITEMS = CORNERS + "item 12 1\npoint 1 1\npoint 2 2\nitem 150 2\npoint 3 3\n"
TM = "6\r\n6378.137\r\n6356.752314\r\n105,30,0,W\r\n0.9996\r\n"


def patch(offset, data):
    """A change of the coordinate file's bytes after it is written."""
    def apply(lsf):
        with open(lsf, "r+b") as f:
            f.seek(offset)
            f.write(data)
    return apply


# (case, description, open options, patch of NAME.LSF, expected: the
# message of the failed open, or the features per layer).
CASES = [
    ("the kind unknown", "kind 0x00\nlayout cartesian\n" + TWO_ITEMS, [], None,
     "KIND=G or KIND=C"),
    ("empty files", "kind 0x00\nlayout cartesian\ntruncate-index 0\n"
     "truncate-coordinates 0\n", ["KIND=C"], None, "index file ends before its header"),
    ("index cut inside its header", "kind C\n" + TWO_ITEMS + "truncate-index 7\n",
     ["KIND=C"], None, "index file ends before its header"),
    ("coordinates cut inside corner 4", "kind C\n" + TWO_ITEMS + "truncate-coordinates 39\n",
     [], None, "coordinate file ends before its map corners"),
    ("index cut inside item 2", "kind C\n" + TWO_ITEMS + "truncate-index 50\n", [], None,
     {"lines": 1}),
    ("coordinate file cut inside the items", "kind C\n" + TWO_ITEMS +
     "truncate-coordinates 44\n", [], None, {}),
    ("coordinate file cut inside the site", "kind C\n" + TWO_ITEMS +
     "truncate-coordinates 60\n", [], None, {"lines": 1}),
    ("ItemCount 1e30", "kind C\nitems 1e30\n" + TWO_ITEMS, [], None,
     {"lines": 1, "sites": 1}),
    ("ItemCount -3", "kind C\nitems -3\n" + TWO_ITEMS, [], None, {}),
    ("ItemCount 1.5", "kind C\nitems 1.5\n" + TWO_ITEMS, [], None, {"lines": 1}),
    ("record numbers of 1e30", "kind C\n" + CORNERS +
     "item 12 1 first=1e30 last=1e30\nitem 150 2 first=1e30 last=1e30\n", [], None, {}),
    ("points from record 1 to 1e30", "kind C\n" + CORNERS + "item 12 1 first=1 last=1e30\n",
     [], None, {"lines": 1}),
    ("first record -1e30", "kind C\n" + CORNERS + "item 12 1 first=-1e30 last=1e30\n", [],
     None, {}),
    ("last record far below the first", "kind C\n" + CORNERS + "item 330 1 first=1e9 last=1\n",
     [], None, {}),
    ("the largest MBF values, projected", "kind G\n" + TWO_ITEMS, ["PARAMETERS={prj}"],
     patch(5 * 16, b"\xff" * 32), None),
    ("the largest MBF values, in degrees", "kind G\n" + TWO_ITEMS, [],
     patch(5 * 16, b"\xff" * 32), {"lines": 1, "sites": 1}),
    ("a Cartesian layout read as geodetic", "kind G\nlayout cartesian\n" + TWO_ITEMS,
     ["PARAMETERS={prj}"], None, "coordinate file ends before its map corners"),
    ("a parameter file that never ends", "kind G\n" + TWO_ITEMS, ["PARAMETERS=/dev/zero"],
     None, "NOT A NUMBER"),
    ("a directory as the parameter file", "kind G\n" + TWO_ITEMS, ["PARAMETERS={tmp}"],
     None, "projection parameters"),
]


def limit_memory():
    # The sanitizers reserve far more address space than they use.
    if "LD_PRELOAD" not in os.environ:
        limit = 2 << 30
        resource.setrlimit(resource.RLIMIT_AS, (limit, limit))


@pytest.mark.parametrize("case, description, options, damage, expected", CASES,
                         ids=[c[0] for c in CASES])
def test_damaged_database(gdal, make_database, tmp_path, case, description, options, damage,
                          expected):
    ndx = make_database(description)
    if damage is not None:
        damage(ndx.with_suffix(".LSF"))
    prj = tmp_path / "TM.prj"
    prj.write_text(TM)
    options = [o.format(prj=prj, tmp=tmp_path) for o in options]

    import subprocess
    args = ["ogrinfo", "-ro", "-al", "-q"] + [a for o in options for a in ("-oo", o)] + [str(ndx)]
    child = subprocess.run(args, capture_output=True, text=True, timeout=120,
                           preexec_fn=limit_memory)
    assert child.returncode in (0, 1), f"{case}: ogrinfo ended with {child.returncode}\n" \
        f"{child.stderr[-2000:]}"

    if isinstance(expected, str):
        assert child.returncode == 1
        with pytest.raises(RuntimeError, match=expected):
            gdal.OpenEx(str(ndx), gdal.OF_VECTOR, open_options=options)
        return
    dataset = gdal.OpenEx(str(ndx), gdal.OF_VECTOR, open_options=options)
    counts = {}
    for name in LAYERS:
        layer = dataset.GetLayerByName(name)
        read = sum(1 for _ in layer)
        assert layer.GetFeatureCount() == read, name
        if read:
            counts[name] = read
    if expected is not None:
        assert counts == expected, case


def test_an_unreadable_zip_member_is_damage_never_data(gdal, make_database, tmp_path):
    """A coordinate file that cannot be read after its first blocks (GDAL's
    deflate reader then gives short reads, which cannot be told from the end
    of the file): the open succeeds (the header is read), and the points
    that cannot be read are missing, with a warning, never made up."""
    import random
    import zipfile
    rng = random.Random(7)
    items = 4
    # Corners that hold the points: none of them is implausible.
    corners = "corner 0 0\ncorner 1e6 0\ncorner 1e6 1e6\ncorner 0 1e6\n"
    description = "kind C\n" + corners + "".join(
        f"item 330 {k}\n" + "".join(f"point {rng.random() * 1e6:.3f} {rng.random() * 1e6:.3f}\n"
                                    for _ in range(4990))
        for k in range(items))
    ndx = make_database(description)
    archive = tmp_path / "DB.zip"
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as z:
        z.write(ndx, "DB.NDX")
        z.write(ndx.with_suffix(".LSF"), "DB.LSF")
    data = bytearray(archive.read_bytes())
    with zipfile.ZipFile(archive) as z:
        info = z.getinfo("DB.LSF")
    start = info.header_offset + 30 + len(info.filename) + len(info.extra)
    # The deflated stream damaged in its last quarter.
    for i in range(start + info.compress_size * 3 // 4, start + info.compress_size - 16):
        data[i] ^= 0x5A
    archive.write_bytes(data)
    path = f"/vsizip/{archive}/DB.NDX"
    result = run(["ogrinfo", "-ro", "-al", "-q", path], check=False)
    assert result.returncode in (0, 1), result.stderr
    dataset = gdal.OpenEx(path, gdal.OF_VECTOR)
    layer = dataset.GetLayerByName("sites")
    messages = []
    gdal.PushErrorHandler(lambda level, number, text: messages.append(text))
    try:
        read = sum(1 for _ in layer)
    finally:
        gdal.PopErrorHandler()
    # (Bytes that the deflate reader gives before it fails may be damaged
    # too: the items of such points get warnings of implausible points.)
    assert any("points in the coordinate file" in m for m in messages), messages
    assert 0 < read < items * 4990
