#!/bin/sh
# GDAL's own conformance program, test_ogrsf, over every sample:
#
#   ogrsf_conformance_test.sh SOURCE_DIR BUILD_DIR
#
# test_ogrsf is built (once, cached in BUILD_DIR/test-ogrsf) from Debian's
# source package of the installed GDAL by tools/build-test-ogrsf. Each
# samples/NAME.NDX is tested read-only, and a geodetic one (with a
# samples/NAME.prj) again with -oo PARAMETERS=samples/NAME.prj. Every run
# must exit 0 and print no ERROR or WARNING line of its own, and no warning
# of GDAL's but the driver's warning about a line item of one point, which
# CARTE has (test_ogrsf itself counts a warning given while it reads as an
# error: the driver gives it once per item, when the item is first met).
# GDAL_DRIVER_PATH must name the plugin's folder.
#
# Exits 77 (skipped) when the source package cannot be had, unless CI=true.
set -u

src=$1
build=$2
program=$("$src/tools/build-test-ogrsf" "$build/test-ogrsf")
status=$?
if [ "$status" -eq 77 ]; then
    if [ "${CI:-}" = true ]; then
        echo "FAIL: test_ogrsf cannot be built under CI" >&2
        exit 1
    fi
    echo "skipped: test_ogrsf cannot be built here" >&2
    exit 77
fi
[ "$status" -eq 0 ] || { echo "FAIL: test_ogrsf does not build" >&2; exit 1; }

failed=0
short_item='fewer than the 2 of a line string: it is left out of the'
shelf_systems='the databases of the shelf are in [0-9]+ coordinate systems'
shelf_cartesian='Cartesian database of the shelf \(CARTE\) has no known coordinate system'
expected_warnings="$short_item|$shelf_systems|$shelf_cartesian"
# The virtual-file test's copy, opened without -oo LAYOUT=PER_DATABASE.
expected_report='^$'
log=$(mktemp)
scratch=$(mktemp -d)
trap 'rm -rf "$log" "$scratch"' EXIT
check() {
    "$program" -ro "$@" >"$log" 2>&1
    rc=$?
    if [ "$rc" -ne 0 ] || grep -E '^(ERROR|WARNING)' "$log" | grep -qvE "$expected_report" ||
        grep -E '^Warning [0-9]+:' "$log" | grep -qvE "$expected_warnings"; then
        echo "FAIL (exit $rc): test_ogrsf -ro $*"
        grep -E 'ERROR|WARNING|FAIL|Warning' "$log" | head -20
        failed=1
    else
        echo "ok: test_ogrsf -ro $*"
    fi
}

cd "$src" || exit 1
found=0
for ndx in samples/*.NDX; do
    [ -f "$ndx" ] || continue
    found=1
    check "$ndx"
    prj=${ndx%.NDX}.prj
    [ -f "$prj" ] && check "$ndx" -oo "PARAMETERS=$prj"
done
[ "$found" -eq 1 ] || { echo "FAIL: no samples/*.NDX"; exit 1; }

check samples
check samples -oo TARGET_SRS=EPSG:4326
check DORVA:samples -oo LAYOUT=MERGED
mkdir -p "$scratch/shelf/sub" && cp samples/CARTE.* samples/GEOTM.* "$scratch/shelf/" &&
    cp samples/GEOLCC.* "$scratch/shelf/sub/" || exit 1
check "$scratch/shelf" -oo RECURSIVE=YES
expected_report='^WARNING: /vsimem dataset reports 6 layers where as base dataset reports [0-9]+ layers\.$'
check samples -oo LAYOUT=PER_DATABASE
check "$scratch/shelf" -oo LAYOUT=PER_DATABASE -oo RECURSIVE=YES
exit "$failed"
