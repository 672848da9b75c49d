#!/bin/sh
# The README's plain CMake line on a machine with only the converter's own
# packages (a compiler, CMake, ncurses, OpenSSL's libcrypto, nlohmann-json):
# GoogleTest and GDAL are hidden from find_package and pkg-config (which
# finds PROJ and SLEEF) is a program that does not exist, so the tests and the
# GDAL plugin must be left out with a word on why, and the converter must
# still build. Turning the tests on without their dependencies must stop the
# configure. The vector path is left out without SLEEF, and the GDAL
# driver's tests without the Python that runs them, each with a word.
# cpack refuses to make a package of the converter without its GDAL plugin.
#
#   plain_configure_test.sh CMAKE CXX_COMPILER SOURCE_DIR CPACK
set -eu
cmake=$1
cxx=$2
src=$3
cpack=$4
tmp=$(mktemp -d "${TMPDIR:-/tmp}/quintaro-plain.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
hidden="-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DPKG_CONFIG_EXECUTABLE=/nonexistent/pkg-config -DCMAKE_DISABLE_FIND_PACKAGE_GDAL=ON"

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
grep -q "Left out: the vector path of the batch projection (QUINTARO_VECTOR=OFF): not found: SLEEF" \
        "$tmp/configure.log" || fail "configure does not say that it left the vector path out"
! grep -q "CMake Warning" "$tmp/configure.log" || fail "the plain configure warns: $(cat "$tmp/configure.log")"
"$cmake" --build "$tmp/build" --parallel 2 --target quintaro >"$tmp/build.log" 2>&1 ||
    { tail -30 "$tmp/build.log" >&2; fail "the converter does not build"; }
[ -x "$tmp/build/quintaro" ] && "$tmp/build/quintaro" --version >/dev/null ||
    fail "the converter built by the plain configure does not run"
[ ! -e "$tmp/build/gdalplugins" ] || fail "the plugin was built without GDAL"

# Everything it installs is there, but without the plugin cpack makes no
# package, and says why.
"$cmake" --build "$tmp/build" --parallel 2 --target quintaro_docs >>"$tmp/build.log" 2>&1 ||
    { tail -30 "$tmp/build.log" >&2; fail "the manual pages do not build"; }
if "$cpack" -G DEB --config "$tmp/build/CPackConfig.cmake" -B "$tmp/package" \
        >"$tmp/cpack.log" 2>&1; then
    fail "cpack made a package without the GDAL plugin: $(ls "$tmp/package")"
fi
# (CMake wraps the message.)
tr -s ' \n' '  ' <"$tmp/cpack.log" | grep -q "No package without the GDAL plugin ogr_DORVA.so: this build was configured without it (QUINTARO_GDAL=OFF)" ||
    fail "cpack does not say why it made no package: $(cat "$tmp/cpack.log")"
! ls "$tmp/package"/*.deb >/dev/null 2>&1 || fail "cpack left a package: $(ls "$tmp/package")"

# Asked for explicitly, missing dependencies stop the configure.
# shellcheck disable=SC2086
if "$cmake" -S "$src" -B "$tmp/explicit" -DCMAKE_CXX_COMPILER="$cxx" $hidden \
        -DQUINTARO_TESTS=ON -DQUINTARO_GDAL=ON >"$tmp/explicit.log" 2>&1; then
    fail "QUINTARO_TESTS=ON and QUINTARO_GDAL=ON without their dependencies configured"
fi
grep -q "QUINTARO_TESTS is ON but these were not found" "$tmp/explicit.log" ||
    fail "the failed configure does not name what QUINTARO_TESTS misses"

# With the tests and the plugin but no Python to run the driver's tests
# (here a program that fails every import), those are left out with a word
# on why, and no warning.
if "$cmake" -S "$src" -B "$tmp/no-python" -DCMAKE_CXX_COMPILER="$cxx" -DQUINTARO_TESTS=ON \
        -DQUINTARO_GDAL=ON -DQUINTARO_GDAL_PYTHON=/bin/false >"$tmp/no-python.log" 2>&1; then
    grep -q "Left out: the GDAL driver's tests (QUINTARO_GDAL_TESTS=OFF): not found: GDAL's Python bindings for /bin/false (python3-gdal), pytest for /bin/false (python3-pytest)" \
        "$tmp/no-python.log" || fail "configure does not say that it left the GDAL tests out: $(cat "$tmp/no-python.log")"
    ! grep -q "CMake Warning" "$tmp/no-python.log" || fail "configure warns: $(cat "$tmp/no-python.log")"
else
    cat "$tmp/no-python.log" >&2
    fail "the configure without the GDAL tests' Python failed"
fi

[ "$failures" -eq 0 ] || exit 1
echo "plain configure ok"
