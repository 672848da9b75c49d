#!/bin/sh
# The README's plain CMake line on a machine with only the converter's own
# packages (a compiler, CMake, ncurses): GoogleTest, PROJ (through
# pkg-config) and GDAL are hidden from find_package, so the tests and the
# GDAL plugin must be left out with a word on why, and the converter must
# still build. Turning the tests on without their dependencies must stop the
# configure.
#
#   plain_configure_test.sh CMAKE CXX_COMPILER SOURCE_DIR
set -eu
cmake=$1
cxx=$2
src=$3
tmp=$(mktemp -d "${TMPDIR:-/tmp}/quintaro-plain.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
hidden="-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON -DCMAKE_DISABLE_FIND_PACKAGE_GDAL=ON"

# shellcheck disable=SC2086
if ! "$cmake" -S "$src" -B "$tmp/build" -DCMAKE_CXX_COMPILER="$cxx" $hidden \
        >"$tmp/configure.log" 2>&1; then
    cat "$tmp/configure.log" >&2
    echo "FAIL: the plain configure failed" >&2
    exit 1
fi
grep -q "Left out: the tests (QUINTARO_TESTS=OFF): not found: GoogleTest" "$tmp/configure.log" ||
    fail "configure does not say that it left the tests out for GoogleTest"
grep -q "PROJ through pkg-config" "$tmp/configure.log" ||
    fail "configure does not name PROJ among the tests' missing dependencies"
grep -q "Left out: the GDAL plugin ogr_DORVA.so (QUINTARO_GDAL=OFF): not found: GDAL" \
        "$tmp/configure.log" || fail "configure does not say that it left the GDAL plugin out"
"$cmake" --build "$tmp/build" --parallel 2 --target quintaro >"$tmp/build.log" 2>&1 ||
    { tail -30 "$tmp/build.log" >&2; fail "the converter does not build"; }
[ -x "$tmp/build/quintaro" ] && "$tmp/build/quintaro" --version >/dev/null ||
    fail "the converter built by the plain configure does not run"
[ ! -e "$tmp/build/gdalplugins" ] || fail "the plugin was built without GDAL"

# Asked for explicitly, missing dependencies stop the configure.
# shellcheck disable=SC2086
if "$cmake" -S "$src" -B "$tmp/explicit" -DCMAKE_CXX_COMPILER="$cxx" $hidden \
        -DQUINTARO_TESTS=ON -DQUINTARO_GDAL=ON >"$tmp/explicit.log" 2>&1; then
    fail "QUINTARO_TESTS=ON and QUINTARO_GDAL=ON without their dependencies configured"
fi
grep -q "QUINTARO_TESTS is ON but these were not found" "$tmp/explicit.log" ||
    fail "the failed configure does not name what QUINTARO_TESTS misses"

[ "$failures" -eq 0 ] || exit 1
echo "plain configure ok"
