"""Helpers of the DORVA driver tests: the bundled samples, the converter's
three output files read back, the rules by which the converter places
labels, so that the driver's layers can be compared with what it writes,
and what the rules say a damaged database holds, from its files' bytes
alone."""

import dataclasses
import math
import os
import pathlib
import subprocess

SOURCE_DIR = pathlib.Path(
    os.environ.get("QUINTARO_SOURCE_DIR", pathlib.Path(__file__).resolve().parents[2]))
SAMPLES_DIR = SOURCE_DIR / "samples"

# Every bundled sample: NAME.NDX + NAME.LSF with the answers of a line-mode
# run (NAME.answers) and, for a geodetic one, its parameter file NAME.prj.
SAMPLES = sorted(p.stem for p in SAMPLES_DIR.glob("*.answers"))

LAYERS = ("lines", "boundaries", "sites", "labels", "unclassified")

# The files hold two decimals: a coordinate agrees when it is within half of
# the last one.
FILE_TOLERANCE = 0.005 + 1e-9


def run(args, cwd=None, stdin=None, check=True):
    """Runs a command; returns the CompletedProcess (text output)."""
    result = subprocess.run([str(a) for a in args], cwd=cwd, stdin=stdin,
                            capture_output=True, text=True, timeout=600)
    if check and result.returncode != 0:
        raise AssertionError(
            f"{' '.join(map(str, args))} exited {result.returncode}\n"
            f"stdout:\n{result.stdout}\nstderr:\n{result.stderr}")
    return result


def read_lines(path):
    """The CR LF lines of one of the converter's files."""
    data = pathlib.Path(path).read_bytes().decode("latin-1")
    assert data == "" or data.endswith("\r\n"), f"{path} does not end with CR LF"
    return data.split("\r\n")[:-1] if data else []


def read_dig(path):
    """The records of a digit file: a list of point lists, each point as
    (easting, northing). The file lists the northing first."""
    lines = read_lines(path)
    start = lines.index("VERTI:") + 1
    records = []
    i = start
    while i < len(lines):
        letter, count = lines[i].split()
        assert letter == "A", lines[i]
        n = int(count)
        points = []
        for line in lines[i + 1:i + 1 + n]:
            northing, easting = (float(v) for v in line.split())
            points.append((easting, northing))
        records.append(points)
        i += 1 + n
    return records


def read_att(path):
    """The labels of an attribute file: (letter, x, y, type, value)."""
    labels = []
    for line in read_lines(path):
        letter, x, y, type_code, value = line.split()
        labels.append((letter, float(x), float(y), int(type_code), int(value)))
    return labels


def read_sit(path):
    """The sites of a site file after its name| and desc| lines: (x, y,
    type, value)."""
    sites = []
    for line in read_lines(path)[2:]:
        x, y, rest = line.split("|")
        type_code, value = rest.split()
        sites.append((float(x), float(y), int(type_code), int(value)))
    return sites


def file_integer(value):
    """A type code or item value as the files print it: rounded to a whole
    number, a half away from zero."""
    return int(math.copysign(math.floor(abs(value) + 0.5), value))


def label_point(points):
    """The converter's label point of a vector item of two or more points:
    the midpoint of two, point 2 of three, else point n/2 (a half to the even
    neighbour), counted from 1."""
    n = len(points)
    if n == 2:
        return ((points[0][0] + points[1][0]) / 2, (points[0][1] + points[1][1]) / 2)
    if n == 3:
        return points[1]
    return points[round(n / 2) - 1]  # Python rounds a half to even


def close(a, b, tolerance=FILE_TOLERANCE):
    return abs(a - b) <= tolerance


# What a database's files hold, by the rules alone: a record is held when
# all of its bytes lie in its file.
HEADER_RECORDS = 5  # title and four corners
INDEX_RECORD = 20
POINT_LIMIT = 5000


def mbf_single(b):
    """A 4-byte Microsoft Binary Format real."""
    exponent = b[3]
    if exponent <= 2:
        return 0.0
    fraction = ((b[2] & 0x7F) << 16) | (b[1] << 8) | b[0]
    value = (1 + fraction / 2 ** 23) * 2.0 ** (exponent - 129)
    return -value if b[2] & 0x80 else value


@dataclasses.dataclass
class Expected:
    unreadable: str | None = None  # the line that says why
    item_count: float | None = None  # ItemCount, once the index header is held
    index_items: int = 0
    index_ends: bool = False
    points: int = 0
    damaged: list = dataclasses.field(default_factory=list)  # (item, held, count)

    @property
    def missing(self):
        return sum(count - held for _, held, count in self.damaged)


def expected_of(ndx_bytes, lsf_size, record_length):
    """What the rules say of the files, from the index's bytes and the
    coordinate file's size. index_items counts the item records that the
    index file holds of the items ItemCount counts."""
    if len(ndx_bytes) < INDEX_RECORD:
        return Expected(unreadable="THE INDEX FILE ENDS BEFORE ITS HEADER")
    item_count = mbf_single(ndx_bytes[0:4])
    if lsf_size < HEADER_RECORDS * record_length:
        return Expected(unreadable="THE COORDINATE FILE ENDS BEFORE ITS MAP CORNERS",
                        item_count=item_count)
    counted = math.floor(item_count) if item_count >= 1 else 0
    in_file = len(ndx_bytes) // INDEX_RECORD - 1
    expected = Expected(item_count=item_count, index_items=min(counted, in_file),
                        index_ends=in_file < counted)
    records = lsf_size // record_length
    for k in range(1, expected.index_items + 1):
        record = ndx_bytes[k * INDEX_RECORD:(k + 1) * INDEX_RECORD]
        first, last = mbf_single(record[0:4]), mbf_single(record[4:8])
        if round(first) < 1 or round(last) < 1:
            continue  # the format's own "no points"
        count = max(0, min(POINT_LIMIT, round(last - first + 1)))
        held = max(0, min(count, records - round(first) + 1))
        expected.points += held
        if held < count:
            expected.damaged.append((k, held, count))
    return expected
