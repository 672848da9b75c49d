#!/bin/sh
# cmake --install puts the program, the GRASS import script, render-map,
# convert-shelf and its parts, their manual pages (compressed), the copyright file and the release
# history under a prefix, and what is installed works from there. A
# build with the GDAL plugin puts it in PREFIX/lib/gdalplugins (a private
# prefix), where GDAL finds it through GDAL_DRIVER_PATH.
#
#   install_test.sh CMAKE BUILD_DIR
set -eu
cmake=$1
build=$2
prefix=$(mktemp -d "${TMPDIR:-/tmp}/quintaro-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

"$cmake" --install "$build" --prefix "$prefix" > "$prefix.log" 2>&1 ||
    { cat "$prefix.log" >&2; rm -f "$prefix.log"; echo "FAIL: cmake --install" >&2; exit 1; }
rm -f "$prefix.log"

for f in bin/quintaro bin/grass-import; do
    [ -x "$prefix/$f" ] || fail "$f is not installed as a program"
done
pages="quintaro grass-import render-map convert-shelf"
for page in $pages; do
    [ -f "$prefix/share/man/man1/$page.1.gz" ] || fail "share/man/man1/$page.1.gz is not installed"
done
for f in copyright changelog.gz; do
    [ -f "$prefix/share/doc/quintaro/$f" ] || fail "share/doc/quintaro/$f is not installed"
done

version=$("$prefix/bin/quintaro" --version) || fail "installed quintaro --version failed"
[ "$version" = "quintaro 1.0.0" ] || fail "installed quintaro --version says '$version'"
"$prefix/bin/grass-import" --help | grep -q '^Usage: grass-import' ||
    fail "installed grass-import --help"

# The installed grass-import finds the installed quintaro beside it for
# --parameters (outside a GRASS session it then stops, after reading the
# file's coordinate system; a file with none stops it before that).
mkdir "$prefix/map"
printf '4\r\n6378.137\r\n6356.752314\r\n105,30,0,W\r\n' > "$prefix/map/GEO.prj"
printf '9\r\n6378.137\r\n6356.752314\r\n' > "$prefix/map/BAD.prj"
: > "$prefix/map/GEO.DIG"; : > "$prefix/map/GEO.ATT"; : > "$prefix/map/GEO.SIT"
out=$(env -u QUINTARO -u GISRC PATH=/usr/bin:/bin "$prefix/bin/grass-import" \
    --parameters "$prefix/map/GEO.prj" "$prefix/map/GEO" 2>&1) && fail "grass-import ran outside GRASS"
case $out in
    *"not inside a GRASS session"*) ;;
    *) fail "installed grass-import did not find quintaro beside it: $out" ;;
esac
out=$(env -u QUINTARO -u GISRC PATH=/usr/bin:/bin "$prefix/bin/grass-import" \
    --parameters "$prefix/map/BAD.prj" "$prefix/map/GEO" 2>&1) && fail "grass-import took a bad parameter file"
case $out in
    *"INVALID PROJECTION CODE 9"*"gives no coordinate system"*) ;;
    *) fail "installed grass-import on a bad parameter file: $out" ;;
esac

# Run from a source tree (tools/grass-import), it finds the quintaro that
# tools/run-tests built in build/, or the one tools/run-sample built in
# build-sample/.
mkdir -p "$prefix/tree/tools" "$prefix/tree/build" "$prefix/tree/build-sample"
cp "$prefix/bin/grass-import" "$prefix/tree/tools/"
out=$(env -u QUINTARO -u GISRC PATH=/usr/bin:/bin "$prefix/tree/tools/grass-import" \
    --parameters "$prefix/map/GEO.prj" "$prefix/map/GEO" 2>&1) && fail "grass-import ran outside GRASS"
case $out in
    *"quintaro is not installed"*) ;;
    *) fail "grass-import in a tree with no build found a quintaro: $out" ;;
esac
for folder in build-sample build; do
    ln -s "$prefix/bin/quintaro" "$prefix/tree/$folder/quintaro"
    out=$(env -u QUINTARO -u GISRC PATH=/usr/bin:/bin "$prefix/tree/tools/grass-import" \
        --parameters "$prefix/map/GEO.prj" "$prefix/map/GEO" 2>&1) && fail "grass-import ran outside GRASS"
    case $out in
        *"not inside a GRASS session"*) ;;
        *) fail "tools/grass-import did not find $folder/quintaro: $out" ;;
    esac
done

# render-map is installed as a program beside them.
[ -x "$prefix/bin/render-map" ] || fail "bin/render-map is not installed as a program"

# convert-shelf too, with its parts under share/quintaro/python, where it
# finds them (it needs them past its command line: a shelf that is no
# folder is refused by them), and the quintaro beside it.
[ -x "$prefix/bin/convert-shelf" ] || fail "bin/convert-shelf is not installed as a program"
[ -f "$prefix/share/man/man1/convert-shelf.1.gz" ] ||
    fail "share/man/man1/convert-shelf.1.gz is not installed"
[ -f "$prefix/share/quintaro/python/shelfconv/run.py" ] ||
    fail "share/quintaro/python/shelfconv/run.py is not installed"
out=$(env -u QUINTARO PATH=/usr/bin:/bin "$prefix/bin/convert-shelf" "$prefix/no-shelf" \
    "$prefix/out" 2>&1) && fail "convert-shelf took a shelf that is no folder"
case $out in
    *"no-shelf is not a folder"*) ;;
    *) fail "installed convert-shelf did not find its parts or quintaro: $out" ;;
esac
[ ! -e "$prefix/share/quintaro/python/shelfconv/__pycache__" ] ||
    fail "convert-shelf left compiled copies of its parts"

# The manual pages render without a warning from the formatter.
if command -v groff >/dev/null 2>&1; then
    for page in $pages; do
        source=$prefix/share/man/man1/$page.1.gz
        [ -f "$source" ] || continue
        warnings=$(gzip -dc "$source" | groff -man -ww -z -Tutf8 2>&1) ||
            fail "groff failed on the manual page $page(1)"
        [ -z "$warnings" ] || fail "manual page $page(1) warnings: $warnings"
        text=$(gzip -dc "$source" | groff -man -Tutf8 -P-cbou 2>/dev/null)
        files=
        [ "$page" = quintaro ] && files=FILES
        for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" $files "SEE ALSO"; do
            printf '%s\n' "$text" | grep -q "^$section" ||
                fail "manual page $page(1) lacks the section $section"
        done
    done
fi

if [ -f "$build/gdalplugins/ogr_DORVA.so" ]; then
    plugin=$prefix/lib/gdalplugins/ogr_DORVA.so
    [ -f "$plugin" ] || fail "lib/gdalplugins/ogr_DORVA.so is not installed"
    if command -v ogrinfo >/dev/null 2>&1; then
        # A sanitized plugin needs its runtimes loaded first (QUINTARO_HOST_PRELOAD).
        GDAL_DRIVER_PATH=$prefix/lib/gdalplugins LD_PRELOAD=${QUINTARO_HOST_PRELOAD:-} \
            ASAN_OPTIONS=detect_leaks=0 ogrinfo --formats 2>&1 |
            grep -q "DORVA -vector- (ro.*): DORVA map database" ||
            fail "GDAL does not load the installed plugin through GDAL_DRIVER_PATH"
    fi
fi

[ "$failures" -eq 0 ] || exit 1
echo "install layout ok"
