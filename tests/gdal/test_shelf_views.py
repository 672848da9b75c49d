"""A table of shelf cases through every view: `quintaro --check DIR` (text
and JSON), the converter in line mode (its exit status, its damage lines and
its summary line) and GDAL (ogrinfo's metadata of the dataset:
DAMAGED_ITEMS, MISSING_POINTS, INDEX_ITEMS, ITEM_COUNT, IMPLAUSIBLE_POINTS,
and its message when it does not open), each against the rules and against
the others.

Each case is a folder that the tests' own generator fills (make_dorva
descriptions, then the files renamed, removed, cut or flipped as old media
leave them). A case says only what the rules say of it (Case below); the
figures of a readable database come from its files' bytes alone
(dorva_support.expected_of). A new view or figure is one more test function
over CASES, or one more field of Case and an assertion where it is used."""

import dataclasses
import json
import os
import pathlib
import re
import shutil
import struct
import subprocess

import pytest

from dorva_support import INDEX_RECORD, expected_of, run

CARTESIAN = """kind C
title SHELF
corner 0 0
corner 100 0
corner 100 50
corner 0 50
item 5 1
point 10 10
point 20 20
point 30 15
item 150 2
point 40 40
item 405 3
point 50 10
point 60 20
point 70 10
point 50 10
"""

GEODETIC = """kind G
title SHEET
corner 40 -105
corner 40 -104
corner 41 -104
corner 41 -105
item 10 1
point 40.1 -104.9
point 40.2 -104.8
point 40.3 -104.7
item 120 2
point 40.5 -104.5
"""

RECORD_LENGTH = {"C": 8, "G": 16}
PARAMETERS = pathlib.Path(__file__).resolve().parents[2] / "samples" / "GEOTM.prj"
HEADER_ANSWERS = ["NORTHFIELD", "03/04/89", "RB", "TEST MAP", "01/02/89", "500", "NOTHING",
                  "13", "SITES", "TEST SITES"]


@dataclasses.dataclass
class Case:
    id: str
    build: object            # build(folder, write): fills the folder
    name: bytes              # the database's name in the folder, as --check DIR names it
    kind: str = "C"
    status: str = "clean"    # by the rules: clean, damaged, unreadable, ambiguous
    reason: str | None = None  # a part of the reason when it cannot be checked
    index: bytes | None = None  # the index file found, for its figures
    coordinates: bytes | None = None
    typed: bytes | None = None  # the name the converter is given; default `name`
    converter_status: int = 0
    converter_says: tuple = ()  # lines the converter shows
    refused: int = 0         # points the projection refuses
    implausible: int = 0     # points --points counts
    gdal_opens: bool = True
    gdal_says: str | None = None  # a part of GDAL's message when it does not open

    @property
    def check_exit(self):
        return {"clean": 0, "damaged": 3}.get(self.status, 1)


def renamed(folder, old, new):
    os.rename(os.path.join(os.fsencode(folder), old), os.path.join(os.fsencode(folder), new))


def mixed_case(folder, write):
    write(GEODETIC, folder / "M")
    renamed(folder, b"M.NDX", b"mixed.ndx")
    renamed(folder, b"M.LSF", b"Mixed.LSF")
    shutil.copy(PARAMETERS, folder / "MIXED.PRJ")


def case_duplicate(folder, write):
    write(CARTESIAN, folder / "DUP")
    shutil.copy(folder / "DUP.NDX", folder / "dup.ndx")


def folder_named_like_a_database(folder, write):
    write(CARTESIAN, folder / "FOLD")
    (folder / "FOLD.NDX").unlink()
    (folder / "FOLD.NDX").mkdir()


def index_alone(folder, write):
    write(CARTESIAN, folder / "LONE")
    (folder / "LONE.LSF").unlink()


def coordinates_alone(folder, write):
    write(CARTESIAN, folder / "ORPHAN")
    (folder / "ORPHAN.NDX").unlink()


def cut_index(folder, write):
    write(CARTESIAN, folder / "CUTNDX")
    ndx = folder / "CUTNDX.NDX"
    ndx.write_bytes(ndx.read_bytes()[:3 * INDEX_RECORD + 7])  # inside item 3


def cut_coordinates(folder, write):
    write(CARTESIAN, folder / "CUTLSF")
    lsf = folder / "CUTLSF.LSF"
    lsf.write_bytes(lsf.read_bytes()[:(5 + 2) * 8 + 3])  # inside point 3 of item 1


def flipped_point(folder, write):
    write(GEODETIC, folder / "FLIP")
    shutil.copy(PARAMETERS, folder / "FLIP.prj")
    lsf = bytearray((folder / "FLIP.LSF").read_bytes())
    lsf[(7 - 1) * 16 + 7] ^= 0x0C  # point 2 of item 1: latitude 40.2 becomes 643.2
    (folder / "FLIP.LSF").write_bytes(bytes(lsf))


def non_utf8_name(folder, write):
    write(CARTESIAN, folder / "CAFE")
    renamed(folder, b"CAFE.NDX", b"CAF\x84.NDX")  # code page 437's "a umlaut"
    renamed(folder, b"CAFE.LSF", b"CAF\x84.LSF")


def fractional_count(folder, write):
    write(CARTESIAN.replace("title SHELF", "title SHELF\nitems 2.5"), folder / "HALF")


def huge_count(folder, write):
    write(CARTESIAN.replace("title SHELF", "title SHELF\nitems 1e30"), folder / "HUGE")


CASES = [
    Case("mixed-case", mixed_case, b"mixed", kind="G", index=b"mixed.ndx",
         coordinates=b"Mixed.LSF"),
    Case("case-duplicate", case_duplicate, b"DUP", status="ambiguous",
         reason="DUP.NDX and {dir}/dup.ndx are both the index file of {dir}/DUP", typed=b"Dup",
         converter_says=("TWO FILES MATCH Dup.NDX: DUP.NDX AND dup.ndx",), gdal_opens=False,
         gdal_says="Dup.NDX ignoring case, "),
    Case("folder-named-like-a-database", folder_named_like_a_database, b"FOLD",
         status="unreadable", reason="FOLD.NDX is a folder, not a file", converter_status=1,
         converter_says=("Path/File access error", "WHILE OPENING FOLD.NDX"), gdal_opens=False,
         gdal_says="FOLD.NDX is a folder, not a file"),
    Case("index-alone", index_alone, b"LONE", status="unreadable",
         reason="LONE.LSF: cannot open: File not found",
         converter_says=("FILE NOT FOUND: LONE.LSF",), gdal_opens=False,
         gdal_says="LONE.LSF is missing"),
    Case("coordinates-alone", coordinates_alone, b"ORPHAN", status="unreadable",
         reason="ORPHAN.NDX: cannot open: File not found",
         converter_says=("FILE NOT FOUND: ORPHAN.NDX",), gdal_opens=False,
         gdal_says="ORPHAN.NDX is missing"),
    Case("cut-index", cut_index, b"CUTNDX", status="damaged", index=b"CUTNDX.NDX",
         coordinates=b"CUTNDX.LSF", converter_status=3,
         converter_says=("THE INDEX FILE ENDS AFTER ITEM 2 ",)),
    Case("cut-coordinates", cut_coordinates, b"CUTLSF", status="damaged", index=b"CUTLSF.NDX",
         coordinates=b"CUTLSF.LSF", converter_status=3,
         converter_says=(" 1  HAS 2 OF ITS 3 POINTS IN THE COORDINATE FILE",)),
    Case("flipped-point", flipped_point, b"FLIP", kind="G", index=b"FLIP.NDX",
         coordinates=b"FLIP.LSF", converter_says=("POINT CANNOT BE PROJECTED",), refused=1,
         implausible=1),
    Case("non-utf8-name", non_utf8_name, b"CAF\x84", index=b"CAF\x84.NDX",
         coordinates=b"CAF\x84.LSF"),
    Case("fractional-item-count", fractional_count, b"HALF", index=b"HALF.NDX",
         coordinates=b"HALF.LSF"),
    Case("huge-item-count", huge_count, b"HUGE", status="damaged", index=b"HUGE.NDX",
         coordinates=b"HUGE.LSF", converter_status=3,
         converter_says=("THE INDEX FILE ENDS AFTER ITEM 3 ",)),
]


@pytest.fixture
def shelf(tmp_path, make_dorva):
    """shelf(case): the case's folder, filled."""
    def make(case):
        folder = tmp_path / case.id
        folder.mkdir()

        def write(description, base):
            (tmp_path / "description.dorva").write_text(description)
            run([make_dorva, tmp_path / "description.dorva", base])
        case.build(folder, write)
        return folder
    return make


def check(converter, folder, *options):
    """`quintaro --check OPTIONS FOLDER`: the exit status and the output's
    bytes (names are bytes)."""
    result = subprocess.run([str(converter), "--check", *options, str(folder)],
                            capture_output=True, timeout=60)
    return result.returncode, result.stdout, result.stderr


def expected(case, folder):
    """What the rules say of the case's database's figures."""
    root = os.fsencode(folder)
    ndx = open(os.path.join(root, case.index), "rb").read()
    lsf_size = os.path.getsize(os.path.join(root, case.coordinates))
    return expected_of(ndx, lsf_size, RECORD_LENGTH[case.kind])


def float32(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


@pytest.mark.parametrize("case", CASES, ids=[c.id for c in CASES])
def test_check_of_the_folder(converter, shelf, case):
    folder = shelf(case)
    status, text, errors = check(converter, folder)
    _, json_lines, _ = check(converter, folder, "--json", "--items", "--points")
    assert status == case.check_exit, text + errors
    # One database, one line each way; names as the bytes they are.
    assert text.count(b"\n") == 1 and json_lines.count(b"\n") == 1, text
    database = os.fsencode(folder) + b"/" + case.name
    assert text.startswith(database + b": "), text
    report = json.loads(json_lines)
    assert os.fsencode(report["database"]) == database
    assert report["status"] == case.status
    if case.status in ("unreadable", "ambiguous"):
        reason = case.reason.format(dir=str(folder))
        assert reason in report["reason"], report["reason"]
        assert text.endswith(f"{case.status}: ".encode() + os.fsencode(report["reason"]) + b"\n")
        assert os.fsencode(report["reason"]) in errors  # named on standard error
        return
    want = expected(case, folder)
    # The index file as found, which names the file again (surrogateescape).
    assert os.fsencode(report["location"]) == os.path.join(os.fsencode(folder), case.index)
    with open(report["location"], "rb") as found:
        assert found.read() == open(os.path.join(os.fsencode(folder), case.index), "rb").read()
    assert report["kind"] == case.kind
    assert float32(report["header_items"]) == want.item_count
    assert report["index_items"] == want.index_items
    assert report["index_ends_early"] == want.index_ends
    assert report["points"] == want.points
    assert report["damaged_items"] == len(want.damaged)
    assert report["missing_points"] == want.missing
    assert [tuple(d.values()) for d in report["damaged"]] == want.damaged
    assert report["implausible_points"] == case.implausible
    assert report["parameters"] is None or os.path.exists(report["parameters"])
    points = f"{want.points} point" + ("" if want.points == 1 else "s")
    assert f", {points}, ".encode() in text and text.endswith(f": {case.status}\n".encode())


@pytest.mark.parametrize("case", CASES, ids=[c.id for c in CASES])
def test_converter_agrees_with_the_check(converter, shelf, case):
    folder = shelf(case)
    typed = case.typed or case.name
    answers = [typed] + ([b"P.prj"] if case.kind == "G" else [])
    answers += [a.encode() for a in HEADER_ANSWERS] + [b""]
    shutil.copy(PARAMETERS, folder / "P.prj")
    conversion = run_bytes([converter], folder, b"\n".join(answers) + b"\n")
    lines = conversion.stdout.decode("latin-1").split("\n")
    assert conversion.returncode == case.converter_status, conversion.stdout
    for said in case.converter_says:
        assert any(said in line for line in lines), (said, lines)
    assert sum(line == "POINT CANNOT BE PROJECTED" for line in lines) == case.refused
    dig = os.path.join(os.fsencode(folder), typed + b".DIG")
    if case.status in ("unreadable", "ambiguous"):
        assert not os.path.exists(dig)
        return
    # The summary line after the database: the check's figures, less the
    # points refused.
    want = expected(case, folder)
    summary = [line for line in lines if line.startswith(typed.decode("latin-1") + ": ")]
    assert len(summary) == 1, lines
    written = want.points - case.refused
    assert f"{written} POINT{'' if written == 1 else 'S'} WRITTEN".encode() in \
        summary[0].encode("latin-1")
    assert f"{case.refused} POINT{'' if case.refused == 1 else 'S'} REFUSED" in summary[0]
    if want.damaged:
        assert f"DAMAGE: {len(want.damaged)} ITEM" in summary[0]
    damage = [line for line in lines if "POINTS IN THE COORDINATE FILE" in line]
    assert damage == [f" {k}  HAS {held} OF ITS {count} POINTS IN THE COORDINATE FILE"
                      for k, held, count in want.damaged]
    assert os.path.exists(dig)


@pytest.mark.parametrize("case", CASES, ids=[c.id for c in CASES])
def test_gdal_agrees_with_the_check(converter, plugin_dir, shelf, case):
    folder = shelf(case)
    # The index file found, else the name the converter is given.
    path = os.path.join(os.fsencode(folder), case.index or case.typed or case.name)
    options = [b"-oo", b"PARAMETERS=" + os.fsencode(PARAMETERS)] if case.kind == "G" else []
    info = run_bytes([b"ogrinfo", b"-ro", b"-so", *options, path], folder, b"",
                     env={**os.environ, "GDAL_DRIVER_PATH": str(plugin_dir)})
    if not case.gdal_opens:
        assert info.returncode != 0, info.stdout
        assert case.gdal_says.encode() in info.stderr + info.stdout, info.stderr
        return
    assert info.returncode == 0, info.stdout + info.stderr
    metadata = dict(line.strip().split("=", 1) for line in
                    info.stdout.decode("utf-8", "replace").split("Metadata:")[1].split("\n1:")[0]
                    .strip().split("\n"))
    _, json_line, _ = check(converter, folder, "--json", "--points")
    report = json.loads(json_line)
    want = expected(case, folder)
    assert int(metadata["INDEX_ITEMS"]) == report["index_items"] == want.index_items
    assert int(metadata["DAMAGED_ITEMS"]) == report["damaged_items"] == len(want.damaged)
    assert int(metadata["MISSING_POINTS"]) == report["missing_points"] == want.missing
    assert int(metadata["IMPLAUSIBLE_POINTS"]) == report["implausible_points"] == case.implausible
    # ItemCount in its one text form, in both views.
    header_items = re.search(rb'"header_items":([^,]*),', json_line).group(1).decode()
    assert metadata["ITEM_COUNT"] == header_items
    assert float32(float(header_items)) == want.item_count


def test_the_whole_shelf_in_one_folder(converter, tmp_path, make_dorva):
    """Every case side by side in one folder (names apart): one line for each
    database, in the order of their names ignoring case, the worst status."""
    folder = tmp_path / "shelf"
    folder.mkdir()

    def write(description, base):
        (tmp_path / "description.dorva").write_text(description)
        run([make_dorva, tmp_path / "description.dorva", base])
    for case in CASES:
        case.build(folder, write)
    status, _, _ = check(converter, folder)
    _, json_lines, _ = check(converter, folder, "--json")
    names = [os.fsencode(json.loads(line)["database"]).rsplit(b"/", 1)[1]
             for line in json_lines.splitlines()]
    assert names == sorted((c.name for c in CASES), key=lambda n: (n.upper(), n))
    assert status == 1


def run_bytes(args, cwd, stdin, env=None):
    """A command with arguments, input and output as bytes."""
    return subprocess.run([a if isinstance(a, bytes) else os.fsencode(str(a)) for a in args],
                          cwd=cwd, input=stdin, capture_output=True, timeout=120, env=env)
