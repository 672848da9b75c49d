"""The task a worker runs: the databases of one batch converted into OUT, one
after the other, each output written under a temporary name and renamed
into place, so that OUT holds an output whole or not at all.

- The GRASS files come from `quintaro --convert --output-dir`, which writes
  its own temporaries (.NAME.EXT.HOST.PID.quintaro-tmp) and renames
  NAME.DIG last; it removes the temporaries of its killed runs itself.
- The GeoPackage comes from GDAL's VectorTranslate of the database opened
  with the DORVA driver, into .NAME.HOST.PID.convert-shelf-tmp.gpkg beside
  it (named after the host and the worker process, so that no two
  processes write one file), renamed to NAME.gpkg when GDAL has closed it.
  Temporaries of this host's processes that have ended are removed first.
  Its time stamps (gpkg_contents.last_change) are the newest modification
  time of the files it was made from, so that the same database always
  gives the same bytes.
- An output that is there whole is skipped: a task run again after its
  worker died, or a run started again, converts only what is missing.

Every message that GDAL gives in the worker is caught by an error handler
and returned, since a worker's standard error is lost. Each task returns
one result per database it handled; a task whose run was cancelled stops
before its next database."""

import os
import socket
import subprocess
import time

from shelfconv import locate, manifest

GPKG_TEMPORARY = ".convert-shelf-tmp.gpkg"
# SQLite's companions of a GeoPackage that was being written.
SQLITE_COMPANIONS = ("", "-journal", "-wal", "-shm")
# quintaro --convert's statuses.
CONVERT_CLEAN = 0
CONVERT_DAMAGED = 3
INTERRUPTED = 130
GDAL_LEVELS = {1: "debug", 2: "warning", 3: "failure", 4: "fatal"}


class ConversionStopped(Exception):
    """quintaro --convert was stopped by a signal: the run is ending."""


def temporary_name(folder, stem):
    """The temporary a GeoPackage of `stem` is written to by this process."""
    return os.path.join(folder, ".%s.%s.%d%s" % (stem, socket.gethostname(), os.getpid(),
                                                 GPKG_TEMPORARY))


def _process_ended(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return True
    except PermissionError:
        return False
    return False


def remove_stale_temporaries(folder, stem, every_host=False):
    """Removes the GeoPackage temporaries of `stem` in `folder` (with their
    SQLite companions) of this host's processes that have ended, or every
    one of them with `every_host` (only when no task of the run is left)."""
    prefix = ".%s." % stem
    own = prefix + socket.gethostname() + "."
    try:
        entries = os.listdir(folder)
    except FileNotFoundError:
        return
    for entry in entries:
        if not entry.startswith(prefix):
            continue
        base = entry
        for companion in SQLITE_COMPANIONS[1:]:
            if base.endswith(companion):
                base = base[:-len(companion)]
        if not base.endswith(GPKG_TEMPORARY):
            continue
        if not every_host:
            pid = base[len(own):-len(GPKG_TEMPORARY)] if base.startswith(own) else ""
            if not pid.isdigit() or not _process_ended(int(pid)):
                continue
        try:
            os.remove(os.path.join(folder, entry))
        except FileNotFoundError:
            pass


def remove_gpkg(path):
    for companion in SQLITE_COMPANIONS:
        try:
            os.remove(path + companion)
        except FileNotFoundError:
            pass


class GdalMessages:
    """GDAL's messages while it is pushed: (level, text), in order."""

    def __init__(self, gdal):
        self.gdal = gdal
        self.messages = []

    def __call__(self, level, number, text):
        self.messages.append((GDAL_LEVELS.get(level, str(level)), text))

    def __enter__(self):
        self.gdal.PushErrorHandler(self)
        return self

    def __exit__(self, *exc):
        self.gdal.PopErrorHandler()

    def warnings(self):
        return [text for level, text in self.messages if level == "warning"]

    def failures(self):
        return [text for level, text in self.messages if level in ("failure", "fatal")]


def newest_time(paths):
    """The newest modification time of the files, as GeoPackage writes its
    time stamps (UTC, to the second)."""
    newest = 0
    for path in paths:
        try:
            newest = max(newest, os.stat(path).st_mtime)
        except OSError:
            pass
    return time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(int(newest)))


def translate(gdal, source, options, target, translate_options):
    """`source` (opened with the DORVA driver and `options`) written by
    VectorTranslate to the GeoPackage `target` under a temporary name and
    renamed; returns GDAL's warnings and failures, and whether it was
    written."""
    folder, stem = os.path.split(target)
    stem = stem[:-len(manifest.GPKG_EXTENSION)]
    remove_stale_temporaries(folder, stem)
    temporary = temporary_name(folder, stem)
    remove_gpkg(temporary)
    written = False
    with GdalMessages(gdal) as caught:
        dataset = gdal.OpenEx(source, gdal.OF_VECTOR | gdal.OF_READONLY,
                              allowed_drivers=["DORVA"], open_options=options)
        if dataset is not None:
            stamp = newest_time(dataset.GetFileList() or [])
            gdal.SetThreadLocalConfigOption("OGR_CURRENT_DATE", stamp)
            try:
                result = gdal.VectorTranslate(temporary, dataset, format="GPKG",
                                              **translate_options)
                ok = result is not None
                result = None  # closes and flushes the GeoPackage
            finally:
                gdal.SetThreadLocalConfigOption("OGR_CURRENT_DATE", None)
            dataset = None
            written = ok and not caught.failures()
    if written:
        os.rename(temporary, target)
    else:
        remove_gpkg(temporary)
        if not caught.failures():
            caught.messages.append(("failure", "GDAL wrote no GeoPackage %s" % target))
    return caught.warnings(), caught.failures(), written


def convert_grass(settings, item, folder, result):
    """The GRASS files through quintaro --convert into `folder`."""
    command = [settings["quintaro"], "--convert", "--replace", "--output-dir", folder]
    if item["parameters"]:
        command += ["--parameters", item["parameters"]]
    if settings["header"]:
        command += ["--header", settings["header"]]
    command += ["--", item["database"]]
    done = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True)
    if done.returncode < 0 or done.returncode == INTERRUPTED:
        raise ConversionStopped("quintaro --convert %s was stopped" % item["database"])
    result["exit_status"] = done.returncode
    result["convert_output"] = os.fsdecode(done.stdout).splitlines()
    if done.returncode in (CONVERT_CLEAN, CONVERT_DAMAGED):
        result["written"] += manifest.output_names(item["name"], [manifest.GRASS])
    else:
        result["errors"] += os.fsdecode(done.stderr).splitlines() or [
            "quintaro --convert exited with %d" % done.returncode]


def convert_gpkg(settings, item, result):
    gdal = locate.worker_gdal(settings["plugin_folder"])
    options = ["PARAMETERS=" + item["parameters"]] if item["parameters"] else []
    # Degrees without a parameter file are longitude and latitude, taken
    # as OGC:CRS84 (the datum is not recorded), as the shelf's catalog takes
    # a footprint.
    translate_options = {"dstSRS": "OGC:CRS84", "reproject": False} if item["degrees"] else {}
    target = os.path.join(settings["out"], item["name"] + manifest.GPKG_EXTENSION)
    warnings, failures, written = translate(gdal, item["location"], options, target,
                                            translate_options)
    result["gdal_warnings"] = warnings
    result["errors"] += failures
    if written:
        result["written"].append(item["name"] + manifest.GPKG_EXTENSION)


def _cancelled():
    """The task running this was cancelled (its client went away or was
    interrupted): it stops before its next database."""
    try:
        import distributed
        worker = distributed.get_worker()
        task = worker.state.tasks.get(worker.get_current_task())
    except (ImportError, ValueError, KeyError, AttributeError):
        return False
    return task is None or task.state in ("cancelled", "released", "forgotten")


def convert_one(settings, item):
    """One database's outputs that are not there whole yet."""
    result = {"name": item["name"], "written": [], "exit_status": None,
              "convert_output": None, "gdal_warnings": None, "errors": []}
    out = settings["out"]
    folder = os.path.dirname(os.path.join(out, item["name"]))
    os.makedirs(folder, exist_ok=True)
    if item["grass"] and not manifest.grass_whole(out, item["name"]):
        convert_grass(settings, item, folder, result)
    if item["gpkg"] and not manifest.gpkg_whole(out, item["name"]):
        convert_gpkg(settings, item, result)
    return result


def convert_batch(settings, items):
    """The task: every database of `items`, in order; the results of those
    it handled (fewer when it was cancelled)."""
    settings = dict(settings, quintaro=locate.worker_quintaro(settings["quintaro"]))
    results = []
    for item in items:
        if results and _cancelled():
            break
        results.append(convert_one(settings, item))
    return results
