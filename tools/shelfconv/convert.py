"""The task a worker runs: the databases of one batch converted into OUT, one
after the other, each output written under a temporary name and renamed
into place, so that OUT holds an output whole or not at all.

- The GRASS files come from `quintaro --convert --output-dir`, which writes
  its own temporaries (.NAME.EXT.HOST.PID.quintaro-tmp) and renames
  NAME.DIG last; it removes the temporaries of its killed runs itself.
- The GeoPackage comes from GDAL's VectorTranslate of the database opened
  with the DORVA driver (shelfconv/geopackage.py: a temporary name of the
  host, process and thread beside it, renamed when GDAL has closed it, and
  GDAL's messages caught by an error handler, since a worker's standard
  error is lost).
- An output that is there whole is skipped: a task run again after its
  worker died, or a run started again, converts only what is missing.

Each task returns one result per database it handled; a database that
fails is reported in its result and never stops the others, and a task
whose run was cancelled stops before its next database."""

import os
import subprocess

from shelfconv import geopackage, locate, manifest

# quintaro --convert's statuses.
CONVERT_CLEAN = 0
CONVERT_REFUSED = 2
CONVERT_DAMAGED = 3
INTERRUPTED = 130


class ConversionStopped(Exception):
    """quintaro --convert was stopped by a signal: the run is ending."""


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


def convert_gpkg(writer, settings, item, result):
    # Degrees without a parameter file are longitude and latitude, taken
    # as OGC:CRS84 (the datum is not recorded), as the shelf's catalog takes
    # a footprint.
    translate_options = {"dstSRS": "OGC:CRS84", "reproject": False} if item["degrees"] else {}
    target = os.path.join(settings["out"], item["name"] + manifest.GPKG_EXTENSION)
    warnings, failures, written = writer.write(item["location"], item["parameters"], target,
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


def new_result(name):
    """What a task tells of a database: the outputs it wrote, those it found
    whole (written by a run or a task that ended before it could tell),
    quintaro --convert's exit status and output, GDAL's warnings and the
    errors that kept an output from being written."""
    return {"name": name, "written": [], "kept": [], "exit_status": None,
            "convert_output": None, "gdal_warnings": None, "errors": []}


def convert_one(settings, item, result, writers):
    """One database's outputs that are not there whole yet, into `result`."""
    out = settings["out"]
    folder = os.path.dirname(os.path.join(out, item["name"]))
    os.makedirs(folder, exist_ok=True)
    if item["grass"]:
        if manifest.grass_whole(out, item["name"]):
            result["kept"] += manifest.output_names(item["name"], [manifest.GRASS])
        else:
            convert_grass(settings, item, folder, result)
    if item["gpkg"]:
        if manifest.gpkg_whole(out, item["name"]):
            result["kept"].append(item["name"] + manifest.GPKG_EXTENSION)
            return
        if not writers:
            writers.append(geopackage.Writer(locate.worker_gdal(settings["plugin_folder"])))
        convert_gpkg(writers[0], settings, item, result)


def convert_batch(settings, items):
    """The task: every database of `items`, in order; the results of those
    it handled (fewer when it was cancelled)."""
    settings = dict(settings, quintaro=locate.worker_quintaro(settings["quintaro"]))
    results = []
    writers = []  # the GeoPackage writer, made for the first GeoPackage
    for item in items:
        if results and _cancelled():
            break
        result = new_result(item["name"])
        try:
            convert_one(settings, item, result, writers)
        except ConversionStopped:
            raise
        except Exception as failure:  # this database's failure, not the others'
            result["errors"].append("%s: %s" % (type(failure).__name__, failure))
        results.append(result)
    return results
