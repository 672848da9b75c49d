# Shared by tools/run-sample, tools/run-tests and .ci/run: makes sure the
# Debian packages a step needs are installed.
#
#   need_packages PACKAGE...
#
# Installed packages are looked up with dpkg first, so this is quick when all
# are present. Missing ones are installed with apt-get when running as root;
# otherwise the apt-get line to run is printed and the script stops.

need_packages() {
    if ! command -v dpkg-query >/dev/null 2>&1; then
        echo "note: not a Debian system; make sure these are installed: $*" >&2
        return 0
    fi
    missing=
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}\n' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing="$missing $pkg"
        fi
    done
    [ -n "$missing" ] || return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing Debian packages. Install them as root with:" >&2
        echo "  apt-get update && apt-get install -y --no-install-recommends$missing" >&2
        exit 1
    fi
    echo "Installing:$missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    # shellcheck disable=SC2086
    apt-get install -y -q --no-install-recommends $missing
}

# What the converter alone needs (tools/run-sample): a compiler, CMake,
# ncurses, OpenSSL's libcrypto (the SHA-256 of --check) and nlohmann-json
# (its JSON lines), with SLEEF (through pkg-config) for the vector path of
# its batch projection.
CONVERTER_PACKAGES="cmake make g++ libncurses-dev libssl-dev nlohmann-json3-dev pkg-config libsleef-dev"
# What building the program, its tests and the GDAL plugin needs (the tests
# use GoogleTest and, as an oracle, PROJ; the plugin GDAL's headers; SLEEF
# gives the batch projection its vector functions). The converter alone
# needs only cmake, make, g++, libncurses-dev, libssl-dev and
# nlohmann-json3-dev.
BUILD_PACKAGES="cmake make g++ pkg-config libncurses-dev libssl-dev nlohmann-json3-dev libgtest-dev libgmock-dev libproj-dev libgdal-dev libsleef-dev"
# What running every test needs besides: tmux for the full-screen tests,
# proj-bin as a projection oracle, grass-core for the GRASS import test,
# gdal-bin (ogrinfo, ogr2ogr), python3-gdal and python3-pytest for the GDAL
# driver's tests, python3-qgis for the QGIS load and picture of the plugin,
# python3-fiona and python3-geopandas for the Python GIS test,
# postgresql-common (pg_virtualenv) and postgresql-15-postgis-3 for the
# PostGIS test, dpkg-dev (dpkg-shlibdeps) for the Debian package and for
# apt-get source, which fetches GDAL's source package to build its
# conformance program test_ogrsf (tools/build-test-ogrsf), lintian, which
# checks the package, and python3-distributed (Dask) for convert-shelf.
TEST_PACKAGES="tmux proj-bin grass-core gdal-bin python3-gdal python3-pytest python3-qgis
 python3-fiona python3-geopandas postgresql-common postgresql-15-postgis-3 dpkg-dev lintian
 python3-distributed"

# The build's parallel jobs: CMake's own CMAKE_BUILD_PARALLEL_LEVEL when it
# is set, else one per processor.
build_jobs() {
    [ -z "${CMAKE_BUILD_PARALLEL_LEVEL:-}" ] || { echo "$CMAKE_BUILD_PARALLEL_LEVEL"; return; }
    nproc 2>/dev/null || echo 2
}
