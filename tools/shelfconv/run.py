"""A run of convert-shelf: the manifest, the tasks on a Dask cluster (a
LocalCluster of worker processes, or the one at --scheduler), the lines of
OUT/shelf.jsonl as the results arrive, the catalog, the progress bar and
the summary."""

import logging
import os
import signal
import subprocess
import sys
import tempfile
import threading
import time
import uuid

import cloudpickle

from shelfconv import catalog, convert, geopackage, journal, locate, manifest, progress

EXIT_CONVERTED = 0
EXIT_FAILED = 1
EXIT_USAGE = 2
EXIT_DAMAGED = 3
EXIT_INTERRUPTED = 130
# How long an interrupted run waits for the tasks it started to stop (each
# stops after the database it is converting), in seconds, and how often it
# asks.
STOP_WAIT = 30.0
STOP_POLL = 0.05
NOT_CONVERTED = (manifest.FAILED, manifest.UNREADABLE, manifest.AMBIGUOUS,
                 manifest.NO_PARAMETER_FILE)


class Refused(Exception):
    """The run cannot start (its message says why); its exit status."""

    def __init__(self, text, status=EXIT_USAGE):
        super().__init__(text)
        self.status = status


def check_header(quintaro, header):
    """A header file that quintaro --convert refuses is refused once, before
    any database: a conversion of a database that is not there reads the
    header first and stops at the database (status 1) when it is good."""
    with tempfile.TemporaryDirectory(prefix="convert-shelf-") as empty:
        done = subprocess.run([quintaro, "--convert", "--header", header, "--output-dir", empty,
                               "--", os.path.join(empty, "none")],
                              stdin=subprocess.DEVNULL, capture_output=True)
    if done.returncode == convert.CONVERT_REFUSED:
        raise Refused("--header: " + os.fsdecode(done.stderr).strip())


def check_parameters(quintaro, parameters):
    done = subprocess.run([quintaro, "--crs", parameters], stdin=subprocess.DEVNULL,
                          capture_output=True)
    if done.returncode != 0:
        raise Refused("--parameters: " + os.fsdecode(done.stderr).strip())


def check_driver(plugin_folder):
    """The client's own GDAL has the DORVA driver, as the workers on this
    machine will."""
    try:
        locate.worker_gdal(plugin_folder)
    except ImportError:
        raise Refused("GDAL's Python bindings are missing (python3-gdal)", EXIT_FAILED) from None
    except RuntimeError as failure:
        raise Refused(str(failure) + ": install the package, or name the folder of %s with "
                      "GDAL_DRIVER_PATH" % "ogr_DORVA.so", EXIT_FAILED) from None


def task_item(item):
    """What a task needs of a database (the check's record stays here)."""
    return {key: item[key] for key in ("name", "database", "location", "parameters",
                                       "grass", "gpkg", "degrees")}


# Ctrl-C on the terminal reaches every process of the run: the client stops
# the tasks (each after the database it is converting) and closes the
# cluster, so the workers of a LocalCluster let it pass (distributed runs
# this text in each worker as it starts).
WORKER_IGNORES_CTRL_C = """import signal
def dask_setup(worker):
    signal.signal(signal.SIGINT, signal.SIG_IGN)
"""


def open_cluster(options):
    """A client of the cluster at --scheduler, or of a LocalCluster of
    --workers processes of one thread each; the cluster to close (None for
    one that is not ours); the number of threads it has."""
    import distributed
    # The workers' own failures reach the client as the tasks' errors; a
    # worker that loses its scheduler as the run closes is no news.
    for name in ("distributed", "distributed.nanny", "distributed.worker",
                 "distributed.scheduler", "distributed.core", "distributed.client"):
        logging.getLogger(name).setLevel(logging.CRITICAL)
    if options.scheduler:
        client = distributed.Client(options.scheduler)
        return client, None, max(1, sum(client.nthreads().values()))
    # Workers forked from a server process that has imported distributed
    # start and stop in a fraction of the time of fresh interpreters. That
    # process takes its logging from the environment as it imports
    # distributed: the workers say nothing but errors (their failures reach
    # the client as the tasks' errors).
    import dask
    dask.config.set({"distributed.worker.multiprocessing-method": "forkserver"})
    os.environ.setdefault("DASK_LOGGING__DISTRIBUTED", "error")
    cluster = distributed.LocalCluster(n_workers=options.workers, threads_per_worker=1,
                                       processes=True, dashboard_address=None,
                                       silence_logs=logging.CRITICAL,
                                       preload=[WORKER_IGNORES_CTRL_C])
    return distributed.Client(cluster), cluster, options.workers


class ClusterStart(threading.Thread):
    """Opens the cluster while the client checks the shelf: the workers'
    start takes as long as the check of a large shelf."""

    def __init__(self, options):
        super().__init__(name="convert-shelf cluster start", daemon=True)
        self.options = options
        self.opened = None
        self.failure = None
        self.start()

    def run(self):
        try:
            self.opened = open_cluster(self.options)
        except BaseException as failure:  # handed to the main thread
            self.failure = failure

    def result(self):
        self.join()
        if self.failure is not None:
            raise self.failure
        return self.opened

    def close(self):
        """Closes the cluster once it has started, for a run that stops
        before it used it."""
        self.join()
        if self.opened is not None:
            close(*self.opened[:2])


def _our_running_tasks(prefix, dask_worker):
    return [ts.key for ts in dask_worker.state.executing if str(ts.key).startswith(prefix)]


def stop_tasks(client, futures, prefix):
    """Cancels the run's tasks and waits until no worker runs one any more
    (a task stops after the database it is converting)."""
    client.cancel(futures)
    deadline = time.monotonic() + STOP_WAIT
    while time.monotonic() < deadline:
        running = client.run(_our_running_tasks, prefix)
        if not any(running.values()):
            return True
        time.sleep(STOP_POLL)
    return False


def sweep(out, folders):
    """Removes what killed processes left in the output folders: the run is
    over and OUT is locked, so no process of it writes there any more."""
    for folder in sorted(folders):
        try:
            entries = os.listdir(folder)
        except FileNotFoundError:
            continue
        for entry in entries:
            if entry.startswith(".") and (entry.endswith(".quintaro-tmp")
                                          or geopackage.is_temporary(entry)):
                try:
                    os.remove(os.path.join(folder, entry))
                except FileNotFoundError:
                    pass


def exit_status(lines, catalog_written, check_status):
    statuses = {line["status"] for line in lines}
    unlisted = check_status == 1 and not statuses & {manifest.UNREADABLE, manifest.AMBIGUOUS}
    if statuses & set(NOT_CONVERTED) or not catalog_written or unlisted:
        return EXIT_FAILED
    return EXIT_DAMAGED if manifest.DAMAGED in statuses else EXIT_CONVERTED


def say(text):
    print("convert-shelf: " + text, file=sys.stderr, flush=True)


def run(options, quintaro, plugin_folder):
    started = time.monotonic()
    shelf = os.path.abspath(options.shelf)
    out = os.path.abspath(options.out)
    if not os.path.isdir(shelf):
        raise Refused("%s is not a folder" % options.shelf)
    if options.header:
        check_header(quintaro, os.path.abspath(options.header))
    if options.parameters:
        check_parameters(quintaro, os.path.abspath(options.parameters))
    # The check of the shelf, the start of the cluster and the loading of
    # GDAL run side by side.
    check = manifest.start_check(quintaro, shelf, options.recursive)
    # The workers run this client's code, sent with the tasks (distributed
    # sends by value only what is registered module by module): a cluster's
    # workers need QUINTARO, not this copy of its parts on their path.
    for part in (catalog, convert, geopackage, locate, manifest, sys.modules[__name__]):
        cloudpickle.register_pickle_by_value(part)
    cluster = ClusterStart(options)
    try:
        check_driver(plugin_folder)
        try:
            records, check_messages, check_status = manifest.finish_check(check)
        except manifest.CheckFailed as failure:
            raise Refused("the check of %s failed: %s" % (shelf, failure), EXIT_FAILED) from None
        sys.stderr.write(check_messages)
        os.makedirs(out, exist_ok=True)
        try:
            book = journal.Journal(out)
        except journal.Busy as busy:
            raise Refused(str(busy)) from None
    except BaseException:
        if check.poll() is None:
            check.kill()
            check.wait()
        cluster.close()
        raise
    try:
        return convert_shelf(options, quintaro, plugin_folder, shelf, out, records,
                             check_status, book, cluster, started)
    finally:
        book.close()


def convert_shelf(options, quintaro, plugin_folder, shelf, out, records, check_status, book,
                  cluster_start, started):
    parameters = os.path.abspath(options.parameters) if options.parameters else None
    items = [manifest.plan(r, shelf, out, options.to, parameters) for r in records]
    lines, texts = {}, {}
    bar = progress.Progress(sys.stderr, len(items))
    for item in items:
        if not manifest.has_work(item):
            lines[item["name"]] = journal.database_line(item, None, book.earlier.get(item["name"]))
            texts[item["name"]] = book.append(lines[item["name"]])
    bar.advance(len(lines))
    settings = {"quintaro": quintaro, "plugin_folder": plugin_folder, "out": out,
                "shelf": shelf, "recursive": options.recursive,
                "header": os.path.abspath(options.header) if options.header else None}
    catalog_written = not items
    if not items:
        say("%s holds no database: nothing to convert, and no catalog" % shelf)

    import distributed
    client, cluster, threads = cluster_start.result()
    bar.restart()
    prefix = "convert-shelf-%s-" % uuid.uuid4().hex
    tasks = manifest.batches(items, threads)
    futures = []
    try:
        if items:
            futures.append(client.submit(catalog.write_catalog, settings, key=prefix + "catalog",
                                         pure=False, priority=1))
        keys = [prefix + str(number) for number in range(len(tasks))]
        batch_of = dict(zip(keys, tasks))
        # One submission for every batch (the client's cost is per call).
        futures += client.map(convert.convert_batch, [settings] * len(tasks),
                              [[task_item(i) for i in batch] for batch in tasks],
                              key=keys, pure=False)
        # The results come with the futures, gathered by the client's own
        # thread: asking each future for its result would wait for that
        # thread once per task.
        for future, results in distributed.as_completed(futures, with_results=True,
                                                        raise_errors=False):
            failure = results[1] if future.status == "error" else None
            if future.key == prefix + "catalog":
                catalog_written = record_catalog(results, failure)
                continue
            batch = batch_of[future.key]
            if failure is not None:  # the task itself failed: every database of it
                text = "the task failed: %s: %s" % (type(failure).__name__, failure)
                results = [dict(convert.new_result(i["name"]), errors=[text]) for i in batch]
            # A task stops early only when it is cancelled; what it did not
            # get to is told as such.
            results = list(results) + [
                dict(convert.new_result(i["name"]), errors=["the task stopped before it"])
                for i in batch[len(results):]]
            for item, result in zip(batch, results):
                lines[item["name"]] = journal.database_line(item, result,
                                                            book.earlier.get(item["name"]))
                texts[item["name"]] = book.append(lines[item["name"]])
            bar.advance(len(results))
    except KeyboardInterrupt:
        bar.close()
        say("interrupted: %d of %d databases done; %s keeps their lines: run the same "
            "command again to convert the rest" % (len(lines), len(items), book.path))
        signal.signal(signal.SIGINT, signal.SIG_IGN)
        if not stop_tasks(client, futures, prefix):
            say("some workers still run a task of this run")
        close(client, cluster)
        return EXIT_INTERRUPTED
    close(client, cluster)
    bar.close()
    ordered = [lines[item["name"]] for item in items]
    book.rewrite(texts[item["name"]] for item in items)
    sweep(out, {os.path.dirname(os.path.join(out, i["name"])) for i in items} | {out})
    print(progress.summary(ordered, time.monotonic() - started), flush=True)
    return exit_status(ordered, catalog_written, check_status)


def record_catalog(results, failure):
    if failure is not None:
        warnings, failures, written = [], ["%s: %s" % (type(failure).__name__, failure)], False
    else:
        warnings, failures, written = results
    for text in warnings:
        say("catalog: GDAL: " + text)
    if not written:
        say("%s not written: %s" % (catalog.CATALOG, "; ".join(failures) or "GDAL gave no reason"))
    return written


def close(client, cluster):
    client.close()
    if cluster is not None:
        cluster.close()
