"""A GeoPackage written by GDAL's VectorTranslate from a dataset of the DORVA
driver, whole or not at all.

It is written under a temporary name in its own folder,
.convert-shelf.HOST.PID.THREAD.gpkg (hidden; named after the host, the
process and the thread, so that no two writers share one file, on one host
or on several sharing the folder), and renamed into place once GDAL has
closed it. Before the first write into a folder, the temporaries (and their
SQLite companions) of this host's processes that have ended are removed.
Its time stamps (gpkg_contents.last_change) are the newest modification
time of the files the dataset was made from (its file list), so that the
same database always gives the same bytes. Like the GRASS files, it is not
synced to the disk: it is whole after any end of the process, and after a
system crash as the file system keeps it.

Every message GDAL gives meanwhile is caught by an error handler and
returned: a worker's standard error is lost. Paths that are not valid
UTF-8 reach GDAL as bytes, or as a path of an open folder
(/proc/self/fd/N/...), since the bindings take no other form of them."""

import os
import socket
import threading
import time

TEMPORARY_PREFIX = ".convert-shelf."
TEMPORARY_SUFFIX = ".gpkg"
# SQLite's companions of a GeoPackage that was being written.
SQLITE_COMPANIONS = ("", "-journal", "-wal", "-shm")
GDAL_LEVELS = {1: "debug", 2: "warning", 3: "failure", 4: "fatal"}
STAMP_FORMAT = "%Y-%m-%dT%H:%M:%SZ"


def is_temporary(entry):
    """A name this module writes under (or one of its SQLite companions)."""
    return entry.startswith(TEMPORARY_PREFIX) and any(
        entry.endswith(TEMPORARY_SUFFIX + c) for c in SQLITE_COMPANIONS)


def _process_ended(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return True
    except PermissionError:
        return False
    return False


def remove_stale_temporaries(folder):
    """The temporaries in `folder` of this host's processes that have ended."""
    own = TEMPORARY_PREFIX + socket.gethostname() + "."
    try:
        entries = os.listdir(folder)
    except FileNotFoundError:
        return
    for entry in entries:
        if not (is_temporary(entry) and entry.startswith(own)):
            continue
        pid = entry[len(own):].split(".", 1)[0]
        if pid.isdigit() and _process_ended(int(pid)):
            try:
                os.remove(os.path.join(folder, entry))
            except FileNotFoundError:
                pass


def remove_with_companions(path):
    for companion in SQLITE_COMPANIONS:
        try:
            os.remove(path + companion)
        except FileNotFoundError:
            pass


def utf8(path):
    """`path` when GDAL's bindings take it as a str, else None."""
    try:
        path.encode("utf-8")
    except UnicodeEncodeError:
        return None
    return path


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


def newest_stamp(paths):
    """The newest modification time of the files, in GeoPackage's form."""
    newest = 0
    for path in paths:
        try:
            newest = max(newest, os.stat(path).st_mtime)
        except OSError:
            pass
    return time.strftime(STAMP_FORMAT, time.gmtime(int(newest)))


class Writer:
    """Writes GeoPackages; keeps the folders whose stale temporaries it
    removed already."""

    def __init__(self, gdal):
        self.gdal = gdal
        self.cleaned = set()

    def open_source(self, source, parameters, open_options):
        """The DORVA dataset `source` (a path, or b"DORVA:" and a folder), with
        the parameter file `parameters` (a path or None); the paths its time
        stamp is to take besides its file list, and the copy in memory of a
        parameter file whose path GDAL's bindings do not take (or None)."""
        gdal = self.gdal
        options, extra, memory = list(open_options), [], None
        if parameters:
            name = utf8(parameters)
            if name is None:
                name = memory = "/vsimem/convert-shelf-%d-%d.prj" % (os.getpid(),
                                                                     threading.get_ident())
                with open(parameters, "rb") as f:
                    gdal.FileFromMemBuffer(memory, f.read())
                extra.append(parameters)
            options.append("PARAMETERS=" + name)
        if isinstance(source, str):
            source = os.fsencode(source)
        dataset = gdal.OpenEx(source, gdal.OF_VECTOR | gdal.OF_READONLY,
                              allowed_drivers=["DORVA"], open_options=options)
        return dataset, extra, memory

    def write(self, source, parameters, target, translate_options, open_options=()):
        """`source` (opened with `open_options` and the parameter file
        `parameters`) written to the GeoPackage `target` with VectorTranslate
        and `translate_options`; returns GDAL's warnings, its failures and
        whether the GeoPackage was written."""
        gdal = self.gdal
        folder = os.path.dirname(target)
        if folder not in self.cleaned:
            remove_stale_temporaries(folder)
            self.cleaned.add(folder)
        entry = "%s%s.%d.%d%s" % (TEMPORARY_PREFIX, socket.gethostname(), os.getpid(),
                                  threading.get_ident(), TEMPORARY_SUFFIX)
        temporary = os.path.join(folder, entry)
        remove_with_companions(temporary)
        written = False
        held = None
        with GdalMessages(gdal) as caught:
            dataset, extra, memory = self.open_source(source, parameters, open_options)
            if dataset is not None:
                gdal.SetThreadLocalConfigOption(
                    "OGR_CURRENT_DATE", newest_stamp(list(dataset.GetFileList() or []) + extra))
                # Not synced to the disk (the rename makes it whole, as the
                # GRASS files are): half the time of a small GeoPackage.
                gdal.SetThreadLocalConfigOption("OGR_SQLITE_SYNCHRONOUS", "OFF")
                destination = utf8(temporary)
                if destination is None:  # the folder by an open descriptor
                    held = os.open(folder, os.O_RDONLY | os.O_DIRECTORY)
                    destination = "/proc/self/fd/%d/%s" % (held, entry)
                try:
                    result = gdal.VectorTranslate(destination, dataset, format="GPKG",
                                                  **translate_options)
                    ok = result is not None
                    result = None  # closes and flushes the GeoPackage
                finally:
                    gdal.SetThreadLocalConfigOption("OGR_CURRENT_DATE", None)
                    gdal.SetThreadLocalConfigOption("OGR_SQLITE_SYNCHRONOUS", None)
                    if held is not None:
                        os.close(held)
                dataset = None
                written = ok and not caught.failures()
            if memory is not None:
                gdal.Unlink(memory)
        if written:
            os.rename(temporary, target)
        else:
            remove_with_companions(temporary)
            if not caught.failures():
                caught.messages.append(("failure", "GDAL wrote no GeoPackage for %s"
                                        % os.path.basename(target)))
        return caught.warnings(), caught.failures(), written
