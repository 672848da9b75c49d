#!/bin/sh
# The Debian package: `cpack -G DEB` makes quintaro_VERSION_ARCH.deb, which
# lintian passes with no error and no warning, and which
# `apt-get install ./FILE.deb` installs. Then, with no environment variable
# at all (env -i PATH=/usr/bin:/bin), ogrinfo and Debian's Python open a
# sample through the plugin in GDAL's own plugin folder, and the programs
# run from /usr/bin. `apt-get purge` then leaves nothing of it behind: every
# file that `dpkg -L` listed is gone, and so is every folder that no other
# package holds.
#
# It installs into the system, so it runs only as root when asked for (CI=true
# or QUINTARO_PACKAGE_TEST=1) and is skipped (77) otherwise. The package is
# removed again whatever happens (trap).
#
#   package_test.sh CPACK BUILD_DIR SOURCE_DIR
set -eu
cpack=$1
build=$2
src=$3
package=quintaro
plugin_dir=/usr/lib/x86_64-linux-gnu/gdalplugins
clean_env="env -i PATH=/usr/bin:/bin"

skip() { echo "SKIP: $*"; exit 77; }
if [ "$(id -u)" -ne 0 ] || { [ "${CI:-}" != true ] && [ "${QUINTARO_PACKAGE_TEST:-}" != 1 ]; }; then
    skip "installs into the system: runs as root with CI=true or QUINTARO_PACKAGE_TEST=1"
fi
for tool in apt-get dpkg dpkg-shlibdeps lintian; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        [ "${CI:-}" = true ] &&
            { echo "FAIL: $tool is missing (dpkg-dev for dpkg-shlibdeps, lintian)" >&2; exit 1; }
        skip "$tool is missing (Debian, with dpkg-dev and lintian)"
    fi
done
# Never touch an installation that was there before the test.
if dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q 'installed'; then
    echo "FAIL: the package $package is installed already: remove it first (apt-get purge $package)" >&2
    exit 1
fi
if [ -e "$plugin_dir/ogr_DORVA.so" ]; then
    echo "FAIL: $plugin_dir/ogr_DORVA.so exists outside the package (from cmake --install?)" >&2
    exit 1
fi

tmp=$(mktemp -d "${TMPDIR:-/tmp}/quintaro-package.XXXXXX")
installed=0
cleanup() {
    if [ "$installed" -eq 1 ]; then
        DEBIAN_FRONTEND=noninteractive apt-get purge -y -q "$package" >"$tmp/cleanup.log" 2>&1 ||
            { cat "$tmp/cleanup.log" >&2; echo "FAIL: could not remove $package" >&2; }
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
apt_get() {
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 -y -q "$@"
}

# The package, written to a folder of its own.
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1 ||
    { cat "$tmp/cpack.log" >&2; echo "FAIL: cpack -G DEB" >&2; exit 1; }
version=$("$build/quintaro" --version | sed 's/^quintaro //')
arch=$(dpkg --print-architecture)
deb=$tmp/out/${package}_${version}_${arch}.deb
[ -f "$deb" ] || { ls "$tmp/out" >&2; echo "FAIL: no ${package}_${version}_${arch}.deb" >&2; exit 1; }
dpkg-deb -c "$deb" > "$tmp/contents"
for f in /usr/bin/quintaro /usr/bin/grass-import /usr/bin/render-map /usr/bin/convert-shelf \
        /usr/share/quintaro/python/shelfconv/run.py "$plugin_dir/ogr_DORVA.so" \
        /usr/share/man/man1/quintaro.1.gz /usr/share/man/man1/grass-import.1.gz \
        /usr/share/man/man1/render-map.1.gz /usr/share/man/man1/convert-shelf.1.gz \
        /usr/share/doc/$package/copyright \
        /usr/share/doc/$package/changelog.gz; do
    grep -q " \.$f\$" "$tmp/contents" || fail "the package does not hold $f"
done
# Only what the program owns: no staging folder or build path inside.
if grep -v ' \./usr/' "$tmp/contents" | grep -qv ' \./$'; then
    fail "the package holds files outside /usr: $(grep -v ' \./usr/' "$tmp/contents")"
fi
# lintian: no error and no warning. Tags that a Debian maintainer would
# leave as they are in a package built from this tree go into
# allowed_tags, each with its reason; today there is none. (Its
# informational tags are not shown: the hardening flags that Debian's
# package build would add, and the like.)
allowed_tags=""
status=0
lintian --no-override --tag-display-limit 0 "$deb" >"$tmp/lintian.txt" 2>"$tmp/lintian.err" ||
    status=$?
if [ "$status" -ne 0 ] && [ "$status" -ne 2 ]; then
    cat "$tmp/lintian.txt" "$tmp/lintian.err" >&2
    fail "lintian did not run (exit status $status)"
fi
while read -r level name tag rest; do
    case $level in E: | W:) ;; *) continue ;; esac
    case " $allowed_tags " in
        *" $tag "*) ;;
        *) fail "lintian: $level $name $tag $rest" ;;
    esac
done <"$tmp/lintian.txt"

depends=$(dpkg-deb -f "$deb" Depends)
case $depends in
    *libgdal*) ;;
    *) fail "the dependencies (from shlibdeps) do not name GDAL's library: $depends" ;;
esac

installed=1
apt_get install "$deb" >"$tmp/install.log" 2>&1 ||
    { cat "$tmp/install.log" >&2; echo "FAIL: apt-get install $deb" >&2; exit 1; }
dpkg -L "$package" > "$tmp/files"

# With no environment at all, GDAL finds the plugin in its own folder.
$clean_env ogrinfo -ro -so "$src/samples/CARTE.NDX" >"$tmp/ogrinfo.txt" 2>&1 ||
    fail "ogrinfo in a clean environment: $(cat "$tmp/ogrinfo.txt")"
grep -q "using driver .DORVA." "$tmp/ogrinfo.txt" ||
    fail "ogrinfo did not open CARTE.NDX with the DORVA driver: $(cat "$tmp/ogrinfo.txt")"
for layer in lines boundaries sites labels unclassified; do
    grep -q "^[0-9]*: $layer " "$tmp/ogrinfo.txt" || fail "ogrinfo does not list the layer $layer"
done
$clean_env ogrinfo -ro -so "$src/samples/GEOTM.NDX" sites \
    -oo PARAMETERS="$src/samples/GEOTM.prj" >"$tmp/geotm.txt" 2>&1 ||
    fail "ogrinfo of GEOTM with PARAMETERS: $(cat "$tmp/geotm.txt")"
grep -q "Feature Count: 3" "$tmp/geotm.txt" || fail "GEOTM sites: $(cat "$tmp/geotm.txt")"
out=$($clean_env /usr/bin/python3 -c '
import sys
from osgeo import gdal
gdal.UseExceptions()
ds = gdal.OpenEx(sys.argv[1], gdal.OF_VECTOR)
print(ds.GetDriver().ShortName, ds.GetLayerCount(), ds.GetLayerByName("sites").GetFeatureCount())
'  "$src/samples/CARTE.NDX" 2>"$tmp/python.err") ||
    fail "Python in a clean environment: $out $(cat "$tmp/python.err")"
[ "$out" = "DORVA 5 5" ] || fail "Python opened CARTE.NDX as: $out"

# The programs, from /usr/bin.
[ "$($clean_env quintaro --version)" = "quintaro $version" ] || fail "quintaro --version"
$clean_env quintaro --crs "$src/samples/GEOTM.prj" | grep -q '^+proj=tmerc ' ||
    fail "quintaro --crs from /usr/bin"
$clean_env grass-import --help | grep -q '^Usage: grass-import' || fail "grass-import --help"
$clean_env render-map --help | grep -q 'usage: render-map' || fail "render-map --help"
suggests=$(dpkg-deb -f "$deb" Suggests)
case $suggests in
    *python3-distributed*) ;;
    *) fail "the package does not suggest python3-distributed: $suggests" ;;
esac
# convert-shelf from /usr/bin converts the samples' folder with the installed
# quintaro and plugin, its parts from /usr/share/quintaro/python, and leaves
# no compiled copies of them behind.
$clean_env convert-shelf --workers 2 "$src/samples" "$tmp/shelf-out" >"$tmp/shelf.txt" 2>&1 ||
    fail "convert-shelf of the samples: $(cat "$tmp/shelf.txt")"
for f in CARTE.DIG GEOTM.DIG GEOTM.gpkg catalog.gpkg shelf.jsonl; do
    [ -f "$tmp/shelf-out/$f" ] || fail "convert-shelf wrote no $f: $(cat "$tmp/shelf.txt")"
done

# Removed, nothing is left behind.
apt_get purge "$package" >"$tmp/purge.log" 2>&1 ||
    { cat "$tmp/purge.log" >&2; fail "apt-get purge $package"; }
installed=0
! dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q 'installed' ||
    fail "dpkg still lists $package"
while IFS= read -r path; do
    [ "$path" = "/." ] && continue
    if [ -d "$path" ] && [ ! -L "$path" ]; then
        # A folder stays when another package holds it too.
        dpkg-query -S "$path" >/dev/null 2>&1 || fail "the folder $path is left behind"
    elif [ -e "$path" ] || [ -L "$path" ]; then
        fail "$path is left behind"
    fi
done < "$tmp/files"
$clean_env ogrinfo --formats 2>&1 | grep -q DORVA && fail "GDAL still finds the DORVA driver"

[ "$failures" -eq 0 ] || exit 1
echo "package ok: $(basename "$deb"), $(grep -vc '/$' "$tmp/contents") files, lintian clean"
