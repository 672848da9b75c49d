"""What the convert-shelf tests share: a generated shelf of about 200
databases (copies of the bundled samples, with damaged, unreadable,
ambiguous and failing ones among them), the tree of an OUT folder, and
waiting for a condition without sleeping for a guessed time."""

import json
import os
import shutil
import time

import dorva_support

CONVERT_SHELF = dorva_support.SOURCE_DIR / "tools" / "convert-shelf"
HEADER = ("organization=NORTHFIELD MAPPING UNIT\ndigit_date=12/01/90\ndigit_name=SHELF\n"
          "map_name=SHELF SHEET\nmap_date=11/15/90\nmap_scale=24000\nzone=13\n"
          "site_name=SHELF\nsite_description=\"SITES, SHELF\"\n")
GEODETIC = ["GEOTM", "GEOALB", "GEOLCC", "GEOEQC", "GEOMERC", "GEOPOLY", "GEOOBL"]
TEMPLATES = ["CARTE"] + GEODETIC
# Copies of the samples in the shelf's top folder and in its subfolder.
TOP_COPIES = 100
SUB_COPIES = 80
WAIT_LIMIT = 120.0
POLL = 0.01


def copy_database(template, folder, name, extensions=(".NDX", ".LSF"), parameters=True):
    """A copy of sample `template` as `name` (a str, or bytes for a name that
    is not UTF-8) in `folder`, with its parameter file NAME.prj when it has
    one and `parameters` is true."""
    folder = os.fsencode(folder)
    name = os.fsencode(name)
    for source_ext, ext in zip((".NDX", ".LSF"), extensions):
        shutil.copyfile(os.fsencode(dorva_support.SAMPLES_DIR / (template + source_ext)),
                        os.path.join(folder, name + os.fsencode(ext)))
    prj = dorva_support.SAMPLES_DIR / (template + ".prj")
    if parameters and prj.exists():
        shutil.copyfile(os.fsencode(prj), os.path.join(folder, name + b".prj"))


def cut(path, size):
    with open(path, "r+b") as f:
        f.truncate(size)


def make_shelf(root):
    """The shelf in root/shelf; returns (shelf, {name in the shelf: the
    status its line is to have}); names that differ only in case are one
    database, as the check names it."""
    shelf = root / "shelf"
    sub = shelf / "sub"
    sub.mkdir(parents=True)
    expected = {}
    for number in range(TOP_COPIES):
        template = TEMPLATES[number % len(TEMPLATES)]
        copy_database(template, shelf, "S%03d" % number)
        expected["S%03d" % number] = "converted"
    for number in range(SUB_COPIES):
        template = TEMPLATES[number % len(TEMPLATES)]
        # Lower-case files, as DOS media copied on Linux often have.
        copy_database(template, sub, "m%03d" % number, (".ndx", ".lsf"))
        expected["sub/m%03d" % number] = "converted"
    for number in range(6):  # a coordinate file cut short: damaged
        copy_database(TEMPLATES[number], shelf, "CUTLSF%d" % number)
        cut(shelf / ("CUTLSF%d.LSF" % number), 100 + 8 * number)
        expected["CUTLSF%d" % number] = "damaged"
    for number in range(3):  # an index cut short: damaged
        copy_database("CARTE", sub, "CUTNDX%d" % number)
        cut(sub / ("CUTNDX%d.NDX" % number), 100 + 20 * number)
        expected["sub/CUTNDX%d" % number] = "damaged"
    copy_database("CARTE", shelf, "LONE", (".NDX", ".LSF"))
    os.remove(shelf / "LONE.LSF")
    expected["LONE"] = "unreadable"
    copy_database("GEOTM", shelf, "NOCORNERS")
    cut(shelf / "NOCORNERS.LSF", 10)
    expected["NOCORNERS"] = "unreadable"
    for number in range(3):  # geodetic without a parameter file
        copy_database(GEODETIC[number], sub, "NOPRJ%d" % number, parameters=False)
        expected["sub/NOPRJ%d" % number] = "no parameter file"
    for number in range(2):  # a parameter file that cannot be read
        copy_database("GEOTM", shelf, "BADPRJ%d" % number, parameters=False)
        (shelf / ("BADPRJ%d.prj" % number)).write_text("not a parameter file\n")
        expected["BADPRJ%d" % number] = "failed"
    copy_database("CARTE", shelf, "dup", (".ndx", ".lsf"))
    copy_database("CARTE", shelf, "DUP", (".NDX", ".LSF"))
    # Two index files of one name ignoring case (the check names the
    # database after one of them).
    expected["DUP"] = "ambiguous"
    # A name with a code page 437 byte, not UTF-8 (0x84: a-umlaut).
    copy_database("CARTE", shelf, b"K\x84RTE")
    expected[os.fsdecode(b"K\x84RTE")] = "converted"
    return shelf, expected


def write_header(root):
    path = root / "shelf.header"
    path.write_text(HEADER)
    return path


def tree(out, leave_out=("shelf.jsonl", ".convert-shelf.lock")):
    """Every file under `out` by its path relative to it (bytes), with its
    bytes."""
    files = {}
    out = os.fsencode(out)
    for folder, _, names in os.walk(out):
        for name in names:
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, out)
            if os.fsdecode(relative) not in leave_out:
                with open(path, "rb") as f:
                    files[relative] = f.read()
    return files


def hidden_files(out):
    """Files whose names start with a dot, but the run's lock: temporaries."""
    found = []
    for folder, _, names in os.walk(os.fsencode(out)):
        found += [os.path.join(folder, n) for n in names
                  if n.startswith(b".") and n != b".convert-shelf.lock"]
    return found


def journal_lines(out):
    path = os.path.join(out, "shelf.jsonl")
    if not os.path.exists(path):
        return []
    with open(path, "rb") as f:
        return [json.loads(raw) for raw in f if raw.endswith(b"\n")]


def wait_for(condition, what):
    """Waits until `condition()` is true (it is asked again every few
    milliseconds), at most WAIT_LIMIT seconds."""
    deadline = time.monotonic() + WAIT_LIMIT
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError("gave up waiting for " + what)
        time.sleep(POLL)


def outputs_state(out):
    """The identity of every output file (its inode and modification time),
    the catalog and the journal left out: they are made again by every run."""
    state = {}
    for relative in tree(out, ("shelf.jsonl", ".convert-shelf.lock", "catalog.gpkg")):
        st = os.stat(os.path.join(os.fsencode(out), relative))
        state[relative] = (st.st_ino, st.st_mtime_ns)
    return state
