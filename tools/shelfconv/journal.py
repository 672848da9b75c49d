"""OUT/shelf.jsonl: one JSON line per database, written by the client alone
(never by a worker), from the tasks' results.

While a run goes on, each database's line is appended as its result
arrives, and flushed, so a run that is stopped keeps the lines of what it
finished. A run that finishes rewrites the file whole (under a temporary
name, then renamed): one line per database of the shelf, in the check's
order. A database whose outputs were already there whole keeps the line of
the run that wrote them; so a reader of a file that a stopped run left
takes each database's last line. OUT/.convert-shelf.lock, held while a run
goes on, keeps a second run from writing the same OUT."""

import fcntl
import json
import os

from shelfconv import convert, manifest

JOURNAL = "shelf.jsonl"
LOCK = ".convert-shelf.lock"


class Busy(Exception):
    """Another run holds OUT."""


def line_text(line):
    """One line: JSON with non-ASCII characters escaped, so that a path in
    the surrogateescape form stays as the check wrote it."""
    return json.dumps(line, ensure_ascii=True, separators=(", ", ": ")) + "\n"


class Journal:
    def __init__(self, out):
        self.out = out
        self.path = os.path.join(out, JOURNAL)
        self.lock = os.open(os.path.join(out, LOCK), os.O_RDWR | os.O_CREAT, 0o644)
        try:
            fcntl.flock(self.lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except BlockingIOError:
            os.close(self.lock)
            raise Busy("another convert-shelf is writing %s" % out) from None
        self.earlier = self._read_earlier()
        self.fd = os.open(self.path, os.O_WRONLY | os.O_APPEND | os.O_CREAT, 0o644)

    def _read_earlier(self):
        """Each database's last line in the file an earlier run left (a line
        cut short by a crash is passed over)."""
        earlier = {}
        try:
            with open(self.path, "rb") as f:
                for raw in f:
                    try:
                        line = json.loads(raw)
                    except ValueError:
                        continue
                    if isinstance(line, dict) and isinstance(line.get("database"), str):
                        earlier[line["database"]] = line
        except FileNotFoundError:
            pass
        return earlier

    def append(self, line):
        """One database's line, written through at once; its text."""
        text = line_text(line).encode("ascii")
        os.write(self.fd, text)
        return text

    def rewrite(self, texts):
        """The whole file from the lines' texts, one per database, replacing
        what the run appended."""
        temporary = os.path.join(self.out, ".%s.%d.convert-shelf-tmp" % (JOURNAL, os.getpid()))
        with open(temporary, "wb") as f:
            f.writelines(texts)
        os.rename(temporary, self.path)

    def close(self):
        os.close(self.fd)
        os.close(self.lock)


def database_line(item, result, earlier):
    """The line of a database: its name in the shelf, its status, the
    check's record, the parameter file used, the outputs asked for that OUT
    holds for it (`outputs`) and those this run wrote (`written`),
    quintaro --convert's exit status and standard output, GDAL's warnings,
    and the errors that kept an output from being written. For outputs kept from an earlier run, what that run
    recorded (or null when its line was lost, as when its worker died after
    writing them)."""
    result = result or {}
    written = list(result.get("written", []))
    kept = list(item["kept"]) + list(result.get("kept", []))
    earlier = earlier or {}
    ran_grass = result.get("exit_status") is not None
    line = {
        "database": item["name"],
        "status": None,
        "check": item["check"],
        "parameters": item["parameters"],
        "outputs": [],
        "written": written,
        "exit_status": result["exit_status"] if ran_grass else earlier.get("exit_status"),
        "convert_output": (result["convert_output"] if ran_grass
                           else earlier.get("convert_output")),
        "gdal_warnings": (result["gdal_warnings"] if result.get("gdal_warnings") is not None
                          else earlier.get("gdal_warnings")),
        "errors": list(result.get("errors", [])),
    }
    if item["status"] in (manifest.AMBIGUOUS, manifest.UNREADABLE) and item["check"].get("reason"):
        line["errors"].append(item["check"]["reason"])
    present = set(kept) | set(written)
    line["outputs"] = [name for name in
                       manifest.output_names(item["name"], [manifest.GRASS, manifest.GPKG])
                       if name in present]
    line["status"] = status_of(item, line)
    return line


def status_of(item, line):
    """A database's status: the check's for one that cannot be converted;
    `failed` when an output asked for was not written; `no parameter file`
    for a geodetic database without one; else `damaged` or `converted`."""
    if item["status"] in (manifest.AMBIGUOUS, manifest.UNREADABLE):
        return item["status"]
    wanted = set()
    if item["grass"] or any(n.endswith(manifest.GRASS_EXTENSIONS) for n in item["kept"]):
        wanted |= set(manifest.output_names(item["name"], [manifest.GRASS]))
    if item["gpkg"]:
        wanted.add(item["name"] + manifest.GPKG_EXTENSION)
    if line["errors"] or not wanted <= set(line["outputs"]):
        return manifest.FAILED
    if item["status"] == manifest.NO_PARAMETER_FILE:
        return manifest.NO_PARAMETER_FILE
    damaged = (item["check"].get("status") == manifest.CHECK_DAMAGED
               or line["exit_status"] == convert.CONVERT_DAMAGED)
    return manifest.DAMAGED if damaged else manifest.CONVERTED
