"""convert-shelf on a generated shelf of about 200 databases, damaged,
unreadable, ambiguous and failing ones among them, on a LocalCluster of two
worker processes (--scheduler) and on its own (--workers):

- the outputs of a run on two workers equal those of a run on one, byte
  for byte, and the GRASS files those of quintaro --convert run by hand;
- a worker killed midway still leaves complete and identical outputs, and
  no temporary;
- a run interrupted with SIGINT and started again finishes with identical
  outputs and converts no database twice;
- a database that fails is reported in shelf.jsonl and the others are
  converted."""

import os
import pty
import signal
import subprocess
import sys
import threading

import distributed
import pytest

import convert_shelf_support as support
import dorva_support

EXPECTED_EXIT = 1  # the shelf holds databases that cannot be converted


def run_convert_shelf(args, check=True, **kwargs):
    done = subprocess.run([sys.executable, str(support.CONVERT_SHELF)] + [str(a) for a in args],
                          stdin=subprocess.DEVNULL, capture_output=True, text=True,
                          timeout=300, env=shelf_env(), **kwargs)
    if check and done.returncode not in (0, 1, 3):
        raise AssertionError("convert-shelf exited %d\n%s" % (done.returncode, done.stderr))
    return done


def shelf_env():
    return dict(os.environ, QUINTARO=os.environ["QUINTARO_BINARY"])


def start_convert_shelf(args):
    return subprocess.Popen([sys.executable, str(support.CONVERT_SHELF)] + [str(a) for a in args],
                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True, env=shelf_env())


@pytest.fixture(scope="module")
def cluster():
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  dashboard_address=None, silence_logs=50) as local, \
            distributed.Client(local) as client:
        yield local.scheduler_address, client


@pytest.fixture(scope="module")
def shelf(tmp_path_factory):
    root = tmp_path_factory.mktemp("convert-shelf")
    folder, expected = support.make_shelf(root)
    return folder, expected, support.write_header(root), root


@pytest.fixture(scope="module")
def sequential(shelf):
    """A run on one worker process, its progress bar on a terminal."""
    folder, _, header, root = shelf
    out = root / "sequential"
    leader, follower = pty.openpty()
    seen = []
    reader = threading.Thread(target=_drain, args=(leader, seen))
    reader.start()
    try:
        done = subprocess.run([sys.executable, str(support.CONVERT_SHELF), "--workers", "1",
                               "--recursive", "--header", str(header), str(folder), str(out)],
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=follower, text=True, timeout=300, env=shelf_env())
    finally:
        os.close(follower)
        reader.join()
        os.close(leader)
    return out, done, b"".join(seen).decode(errors="replace")


def _drain(fd, seen):
    while True:
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            return
        if not chunk:
            return
        seen.append(chunk)


def line_statuses(out):
    return {("DUP" if line["database"].lower() == "dup" else line["database"]): line["status"]
            for line in support.journal_lines(out)}


def assert_same_outputs(out, reference):
    assert support.tree(out) == support.tree(reference)
    assert support.hidden_files(out) == []
    ours = [(l["database"], l["status"], l["outputs"]) for l in support.journal_lines(out)]
    theirs = [(l["database"], l["status"], l["outputs"]) for l in
              support.journal_lines(reference)]
    assert ours == theirs


def test_a_run_on_one_worker_converts_each_database_as_quintaro_does(shelf, sequential):
    folder, expected, header, root = shelf
    out, done, terminal = sequential
    assert done.returncode == EXPECTED_EXIT, done.stderr
    assert line_statuses(out) == expected
    total = len(expected)
    # The progress bar drew the count of all, a rate and the time left; the
    # summary names every status.
    assert "%d/%d" % (total, total) in terminal and " left" in terminal
    assert done.stdout.startswith("%d databases: " % total)
    for status in ("converted", "damaged", "no parameter file", "failed", "unreadable",
                   "ambiguous"):
        assert " %s" % status in done.stdout
    # Each GRASS file set is the one quintaro --convert writes by hand.
    lines = {l["database"]: l for l in support.journal_lines(out)}
    reference = root / "by-hand"
    for name, line in lines.items():
        if line["status"] not in ("converted", "damaged"):
            assert not any(o.endswith(".DIG") for o in line["outputs"]), name
            continue
        target = os.path.dirname(os.path.join(os.fsencode(reference), os.fsencode(name)))
        os.makedirs(target, exist_ok=True)
        command = [os.environ["QUINTARO_BINARY"], "--convert", "--header", str(header),
                   "--output-dir", target]
        if line["parameters"]:
            command += ["--parameters", line["parameters"]]
        subprocess.run(command + [line["check"]["database"]], capture_output=True,
                       check=False, stdin=subprocess.DEVNULL)
        for ext in (".DIG", ".ATT", ".SIT"):
            with open(os.path.join(os.fsencode(out), os.fsencode(name + ext)), "rb") as ours, \
                    open(os.path.join(os.fsencode(reference), os.fsencode(name + ext)),
                         "rb") as theirs:
                assert ours.read() == theirs.read(), name + ext
        assert line["exit_status"] == (3 if line["status"] == "damaged" else 0)
        assert line["written"] == line["outputs"] == [name + e for e in
                                                      (".DIG", ".ATT", ".SIT", ".gpkg")]
    # The damaged ones carry GDAL's warnings from the worker.
    assert all(lines[n]["gdal_warnings"] for n in lines if expected.get(n) == "damaged")
    # The catalog: the shelf's catalog layer, one feature per database.
    from osgeo import gdal
    catalog = gdal.OpenEx(str(out / "catalog.gpkg"), gdal.OF_VECTOR)
    assert catalog is not None
    assert catalog.GetLayerByName("catalog").GetFeatureCount() == total


def test_two_workers_give_the_bytes_of_one(shelf, sequential, cluster, tmp_path):
    folder, _, header, _ = shelf
    address, _ = cluster
    done = run_convert_shelf(["--scheduler", address, "--recursive", "--header", header,
                              folder, tmp_path / "out"])
    assert done.returncode == EXPECTED_EXIT, done.stderr
    assert_same_outputs(tmp_path / "out", sequential[0])
    assert support.journal_lines(tmp_path / "out") == support.journal_lines(sequential[0])


def busy_worker(client):
    """A worker that holds a conversion task of the run, or None."""
    for worker, keys in client.processing().items():
        if any(str(k).startswith("convert-shelf-") and not str(k).endswith("catalog")
               for k in keys):
            return worker
    return None


def test_a_killed_worker_leaves_complete_identical_outputs(shelf, sequential, cluster,
                                                           tmp_path):
    folder, expected, header, _ = shelf
    address, client = cluster
    out = tmp_path / "out"
    run = start_convert_shelf(["--scheduler", address, "--recursive", "--header", header,
                               folder, out])
    try:
        support.wait_for(lambda: len(support.journal_lines(out)) >= 30 and busy_worker(client),
                         "a worker converting")
        victim = busy_worker(client)
        pid = client.run(os.getpid, workers=[victim])[victim]
        os.kill(pid, signal.SIGKILL)
        done_at_kill = len(support.journal_lines(out))
        stdout, stderr = run.communicate(timeout=300)
    finally:
        run.kill()
        run.wait()
    assert run.returncode == EXPECTED_EXIT, stderr
    assert done_at_kill < len(expected)
    assert_same_outputs(out, sequential[0])
    client.wait_for_workers(2, timeout=60)


@pytest.mark.parametrize("where", ["scheduler", "workers"])
def test_an_interrupted_run_started_again_converts_each_database_once(shelf, sequential,
                                                                      cluster, tmp_path,
                                                                      where):
    folder, expected, header, _ = shelf
    address, _ = cluster
    out = tmp_path / "out"
    args = (["--scheduler", address] if where == "scheduler" else ["--workers", "2"])
    args += ["--recursive", "--header", header, folder, out]
    run = start_convert_shelf(args)
    try:
        support.wait_for(lambda: len(support.journal_lines(out)) >= 30, "30 databases done")
        run.send_signal(signal.SIGINT)
        _, stderr = run.communicate(timeout=120)
    finally:
        run.kill()
        run.wait()
    assert run.returncode == 130, stderr
    assert "interrupted" in stderr
    first = support.journal_lines(out)
    assert len(first) < len(expected)
    assert support.hidden_files(out) == []
    after_first = support.outputs_state(out)

    done = run_convert_shelf(args)
    assert done.returncode == EXPECTED_EXIT, done.stderr
    assert_same_outputs(out, sequential[0])
    second = support.journal_lines(out)
    converted_first = {l["database"] for l in first if l["written"]}
    converted_second = {l["database"] for l in second if l["written"]}
    assert converted_first and converted_second
    assert not converted_first & converted_second
    # No output of the first run was written again (not even one whose
    # line the interrupted run did not get to write).
    after_second = support.outputs_state(out)
    assert {k: after_second[k] for k in after_first} == after_first
    # What the second run kept keeps the first run's figures.
    lines = {l["database"]: l for l in second}
    for line in first:
        if line["written"]:
            assert lines[line["database"]]["exit_status"] == line["exit_status"]


def test_a_failing_database_is_reported_and_the_others_are_converted(shelf, cluster,
                                                                     tmp_path):
    folder, expected, header, _ = shelf
    address, _ = cluster
    out = tmp_path / "out"
    # A folder where S005's GeoPackage goes: its rename fails in the worker.
    (out / "S005.gpkg").mkdir(parents=True)
    done = run_convert_shelf(["--scheduler", address, "--recursive", "--header", header,
                              "--parameters", dorva_support.SAMPLES_DIR / "GEOTM.prj",
                              folder, out])
    assert done.returncode == EXPECTED_EXIT, done.stderr
    lines = {l["database"]: l for l in support.journal_lines(out)}
    assert lines["S005"]["status"] == "failed"
    assert any("S005.gpkg" in e for e in lines["S005"]["errors"])
    assert lines["S005"]["outputs"] == ["S005.DIG", "S005.ATT", "S005.SIT"]
    for number in range(2):
        line = lines["BADPRJ%d" % number]
        assert line["status"] == "failed" and line["outputs"] == []
        assert line["exit_status"] == 1 and line["errors"]
    # --parameters is the parameter file of the databases without one.
    for number in range(3):
        line = lines["sub/NOPRJ%d" % number]
        assert line["status"] == "converted"
        assert line["parameters"] == str(dorva_support.SAMPLES_DIR / "GEOTM.prj")
    others = [n for n, s in expected.items() if s in ("converted", "damaged") and n != "S005"]
    assert all(lines[n]["status"] == expected[n] for n in others)
    assert all(len(lines[n]["outputs"]) == 4 for n in others)


@pytest.mark.parametrize("args, message", [
    (["--to", "shp"], "--to"),
    (["--workers", "0"], "--workers"),
    (["--header", "/nonexistent/shelf.header"], "--header"),
    (["--parameters", "/nonexistent/x.prj"], "--parameters"),
])
def test_a_wrong_command_line_converts_nothing(shelf, tmp_path, args, message):
    folder = shelf[0]
    done = run_convert_shelf(args + [folder, tmp_path / "out"], check=False)
    assert done.returncode == 2
    assert message in done.stderr
    assert not (tmp_path / "out").exists()
