"""One table of cut databases through every view of the database model: the
converter (its status, its lines and its three files), the GDAL driver (its
features, warnings and the metadata of the dataset and of every layer) and
`quintaro --check --json`. A copy cut short is the
damage old media give most: every record boundary of the coordinate file, a
few lengths inside records, and the index cut inside its header, at a record
boundary and inside an item record. The expected figures come from the
files' sizes and index records alone (dorva_support.expected_of), not from
the model."""

import json
import shutil

import pytest

from dorva_support import (INDEX_RECORD, LAYERS, SAMPLES_DIR, expected_of, mbf_single, read_dig,
                           read_sit, run)

RECORD_LENGTH = {"CARTE": 8, "GEOTM": 16}
WARNING_CAP = 10  # the driver's damage warnings


def cut_lengths(name):
    """Coordinate-file lengths: every record boundary, and inside a few
    records; index lengths: inside its header, at a record boundary (one
    item left) and inside an item record."""
    length = RECORD_LENGTH[name]
    size = (SAMPLES_DIR / f"{name}.LSF").stat().st_size
    cases = [(name, None, n * length) for n in range(size // length + 1)]
    cases += [(name, None, n * length + length // 2) for n in (2, 5, 7)]
    cases += [(name, None, n * length - 1) for n in (5, 9)]
    cases += [(name, index, None) for index in (7, 2 * INDEX_RECORD, 2 * INDEX_RECORD + 10)]
    return cases


CASES = cut_lengths("CARTE") + cut_lengths("GEOTM")


def rounded(points):
    return [(round(x, 2), round(y, 2)) for x, y in points]


@pytest.mark.parametrize("name, index_bytes, coordinate_bytes", CASES,
                         ids=[f"{c[0]}-ndx{c[1]}-lsf{c[2]}" for c in CASES])
def test_every_view_agrees_with_the_rules(gdal, converter, tmp_path, name, index_bytes,
                                          coordinate_bytes):
    for path in SAMPLES_DIR.glob(f"{name}.*"):
        shutil.copy(path, tmp_path)
    ndx, lsf = tmp_path / f"{name}.NDX", tmp_path / f"{name}.LSF"
    if index_bytes is not None:
        ndx.write_bytes(ndx.read_bytes()[:index_bytes])
    if coordinate_bytes is not None:
        lsf.write_bytes(lsf.read_bytes()[:coordinate_bytes])
    want = expected_of(ndx.read_bytes(), lsf.stat().st_size, RECORD_LENGTH[name])
    damaged = want.unreadable is not None or want.index_ends or bool(want.damaged)

    # The check.
    check = run([converter, "--check", "--json", name], cwd=tmp_path, check=False)
    report = json.loads(check.stdout)
    kind = "G" if name == "GEOTM" else "C"
    if want.unreadable:
        assert check.returncode == 1
        assert report["status"] == "unreadable"
        assert want.unreadable.lower() in report["reason"]
        # The figures read before the failure are kept.
        index_read = "INDEX" not in want.unreadable
        assert report["kind"] == (kind if index_read else None)
        assert (report["header_items"] is not None) == index_read
        assert report["index_items"] is None and report["points"] is None
    else:
        assert check.returncode == (3 if damaged else 0), check.stdout
        figures = {key: report[key] for key in (
            "database", "kind", "index_items", "index_ends_early", "points", "damaged_items",
            "missing_points", "status")}
        assert figures == {
            "database": name, "kind": kind, "index_items": want.index_items,
            "index_ends_early": want.index_ends, "points": want.points,
            "damaged_items": len(want.damaged), "missing_points": want.missing,
            "status": "damaged" if damaged else "clean"}
    assert report["ndx_bytes"] == ndx.stat().st_size
    assert report["lsf_bytes"] == lsf.stat().st_size

    # The converter, in line mode.
    with open(tmp_path / f"{name}.answers", "rb") as answers:
        conversion = run([converter], cwd=tmp_path, stdin=answers, check=False)
    assert conversion.returncode == (3 if damaged else 0), conversion.stdout + conversion.stderr
    lines = conversion.stdout.split("\n")
    if want.unreadable:
        assert f"{want.unreadable}\nRETURNING TO ALLOW RE-ENTRY.\n" in conversion.stdout
        assert not (tmp_path / f"{name}.DIG").exists()
    else:
        told = [line for line in lines if "POINTS IN THE COORDINATE FILE" in line]
        assert told == [f" {k}  HAS {held} OF ITS {count} POINTS IN THE COORDINATE FILE"
                        for k, held, count in want.damaged]
        ends = [line for line in lines if line.startswith("THE INDEX FILE ENDS AFTER ITEM")]
        assert ends == ([f"THE INDEX FILE ENDS AFTER ITEM {want.index_items} "]
                        if want.index_ends else [])

    # The GDAL driver.
    prj = tmp_path / f"{name}.prj"
    options = [f"PARAMETERS={prj}"] if prj.exists() else []
    if want.unreadable:
        with pytest.raises(RuntimeError, match=want.unreadable.lower()):
            gdal.OpenEx(str(ndx), gdal.OF_VECTOR, open_options=options)
        return
    messages = []
    gdal.PushErrorHandler(lambda level, number, text: messages.append((level, text)))
    try:
        dataset = gdal.OpenEx(str(ndx), gdal.OF_VECTOR, open_options=options)
        features = {layer: [f for f in dataset.GetLayerByName(layer)] for layer in LAYERS}
        metadata = dataset.GetMetadata()
        layer_metadata = [dataset.GetLayerByName(layer).GetMetadata() for layer in LAYERS]
    finally:
        gdal.PopErrorHandler()
    # The same figures on the dataset and on every layer.
    figures = {"ITEM_COUNT": f"{mbf_single(ndx.read_bytes()[0:4]):g}",
               "INDEX_ITEMS": str(want.index_items), "DAMAGED_ITEMS": str(len(want.damaged)),
               "MISSING_POINTS": str(want.missing), "IMPLAUSIBLE_POINTS": "0"}
    for got in [metadata] + layer_metadata:
        assert {key: got.get(key) for key in figures} == figures

    # One warning where the index ends, one per damaged item, ten at most
    # and then one that says further ones are left out.
    damage = [f"DORVA: {ndx}: the index file ends after item {want.index_items}: its "
              f"ItemCount is {figures['ITEM_COUNT']}, and the items after item "
              f"{want.index_items} are missing"] if want.index_ends else []
    damage += [f"DORVA: {ndx}: item {k} has {held} of its {count} points in the coordinate "
               "file; the missing points are left out" for k, held, count in want.damaged]
    assert all(level == gdal.CE_Warning for level, _ in messages), messages
    given = [text for _, text in messages if "points in the coordinate file" in text
             or "index file ends" in text]
    closing = [text for _, text in messages if "warnings of damage given" in text]
    if len(damage) <= WARNING_CAP:
        assert sorted(given) == sorted(damage) and closing == []
    else:
        assert len(given) == len(set(given)) == WARNING_CAP and set(given) < set(damage)
        assert closing == [f"DORVA: {WARNING_CAP} warnings of damage given: further ones are "
                           "left out"]
    if want.index_ends:
        assert given[0] == damage[0]  # at open

    # Both views give the same points: the lines and boundaries are the
    # digit file's records of two points or more, the sites the site file's.
    def line_points(feature):
        return rounded(feature.GetGeometryRef().GetPoints())
    by_item = sorted(features["lines"] + features["boundaries"], key=lambda f: f.GetFID())
    records = [rounded(r) for r in read_dig(tmp_path / f"{name}.DIG") if len(r) >= 2]
    assert [line_points(f) for f in by_item] == records
    sites = [(round(s[0], 2), round(s[1], 2)) for s in read_sit(tmp_path / f"{name}.SIT")]
    assert [rounded([f.GetGeometryRef().GetPoint_2D()])[0] for f in features["sites"]] == sites
