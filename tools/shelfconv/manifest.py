"""The manifest of a shelf: `quintaro --check --json` over the shelf folder,
one line per database, and what each database is to get in OUT.

Paths that are not valid UTF-8 come from the check in Python's
surrogateescape form ("\\udc84" for the byte 0x84): json.loads gives a str
that os.fsencode, open() and subprocess turn back into the file's bytes,
and json.dumps writes it again in the same form."""

import json
import os
import subprocess

# The check's statuses, and those of a database in OUT/shelf.jsonl.
CHECK_CLEAN = "clean"
CHECK_DAMAGED = "damaged"
CHECK_UNREADABLE = "unreadable"
CHECK_AMBIGUOUS = "ambiguous"

CONVERTED = "converted"
DAMAGED = "damaged"
NO_PARAMETER_FILE = "no parameter file"
FAILED = "failed"
UNREADABLE = "unreadable"
AMBIGUOUS = "ambiguous"
# In the order the summary lists them, best first.
STATUSES = (CONVERTED, DAMAGED, NO_PARAMETER_FILE, FAILED, UNREADABLE, AMBIGUOUS)

GRASS = "grass"
GPKG = "gpkg"
GRASS_EXTENSIONS = (".DIG", ".ATT", ".SIT")
GPKG_EXTENSION = ".gpkg"

# A task holds one database, or small ones together up to these bounds:
# enough tasks for every worker to get several (so that one slow task does
# not hold up the end), few enough that the cluster's cost per task stays
# small beside the conversions.
TASKS_PER_WORKER = 16
MOST_DATABASES_PER_TASK = 64
MOST_BYTES_PER_TASK = 4 << 20


class CheckFailed(Exception):
    """The check gave no manifest (its message is the reason)."""


def start_check(quintaro, shelf, recursive):
    """`quintaro --check --json` over `shelf` (an absolute path), started:
    it runs while the cluster starts."""
    command = [quintaro, "--check", "--json"] + (["--recursive"] if recursive else []) + [shelf]
    return subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)


def finish_check(check):
    """The check's records of every database, in its order, its standard
    error, and its exit status."""
    stdout, stderr = check.communicate()
    stderr = os.fsdecode(stderr)
    if check.returncode not in (0, 1, 3):
        raise CheckFailed(stderr.strip() or "quintaro --check exited with %d" % check.returncode)
    records = []
    for line in stdout.splitlines():
        if line.strip():
            records.append(json.loads(line))
    return records, stderr, check.returncode


def relative_name(shelf, database):
    """A database's name inside the shelf: its path after the shelf's."""
    prefix = shelf.rstrip("/") + "/"
    if not database.startswith(prefix):
        raise CheckFailed("the check named %r, which is not in %s" % (database, shelf))
    return database[len(prefix):]


def output_names(name, to):
    """The outputs of database `name` (relative to OUT) for the kinds `to`."""
    names = []
    if GRASS in to:
        names += [name + ext for ext in GRASS_EXTENSIONS]
    if GPKG in to:
        names.append(name + GPKG_EXTENSION)
    return names


def grass_whole(out, name):
    """The GRASS files of `name` are there whole: quintaro --convert renames
    NAME.DIG into place last, after NAME.ATT and NAME.SIT, so a NAME.DIG
    with both beside it is a finished conversion."""
    base = os.path.join(out, name)
    return all(os.path.isfile(base + ext) for ext in GRASS_EXTENSIONS)


def gpkg_whole(out, name):
    """A GeoPackage is written under a temporary name and renamed: one
    under its own name is whole."""
    return os.path.isfile(os.path.join(out, name + GPKG_EXTENSION))


def plan(record, shelf, out, to, parameters):
    """What one database is to get: a dict with its name in the shelf, the
    check's record, the parameter file to use, the outputs it is to get
    (`grass`, `gpkg`, the latter `degrees` when a geodetic database has no
    parameter file), which of them are already whole in OUT (`kept`), and
    the status known before any conversion (ambiguous, unreadable), or None."""
    name = relative_name(shelf, record["database"])
    item = {"name": name, "database": record["database"], "location": record.get("location"),
            "check": record, "parameters": None, "grass": False, "gpkg": False,
            "degrees": False, "status": None, "kept": [], "bytes": 0}
    status = record.get("status")
    if status == CHECK_AMBIGUOUS:
        item["status"] = AMBIGUOUS
        return item
    if status not in (CHECK_CLEAN, CHECK_DAMAGED):
        item["status"] = UNREADABLE
        return item
    geodetic = record.get("kind") == "G"
    if geodetic:
        item["parameters"] = record.get("parameters") or parameters
    item["bytes"] = (record.get("ndx_bytes") or 0) + (record.get("lsf_bytes") or 0)
    no_parameters = geodetic and item["parameters"] is None
    if no_parameters:
        item["status"] = NO_PARAMETER_FILE
    if GRASS in to and not no_parameters:
        if grass_whole(out, name):
            item["kept"] += output_names(name, [GRASS])
        else:
            item["grass"] = True
    if GPKG in to:
        item["degrees"] = no_parameters
        if gpkg_whole(out, name):
            item["kept"].append(name + GPKG_EXTENSION)
        else:
            item["gpkg"] = True
    return item


def has_work(item):
    return item["grass"] or item["gpkg"]


def batches(items, workers):
    """The items with work, in the manifest's order, in tasks: a database
    alone, or small ones together (see TASKS_PER_WORKER)."""
    work = [item for item in items if has_work(item)]
    if not work:
        return []
    share = -(-len(work) // (max(1, workers) * TASKS_PER_WORKER))
    most = max(1, min(MOST_DATABASES_PER_TASK, share))
    tasks, current, size = [], [], 0
    for item in work:
        if current and (len(current) >= most or size + item["bytes"] > MOST_BYTES_PER_TASK):
            tasks.append(current)
            current, size = [], 0
        current.append(item)
        size += item["bytes"]
    tasks.append(current)
    return tasks
