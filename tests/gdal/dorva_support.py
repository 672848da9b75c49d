"""Helpers of the DORVA driver tests: the bundled samples, the converter's
three output files read back, and the rules by which the converter places
labels, so that the driver's layers can be compared with what it writes."""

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
