#!/bin/sh
# GRASS GIS 8 imports a projected DORVA database straight through GDAL:
#
#   v_in_ogr_test.sh SOURCE_DIR
#
# v.in.ogr -i creates a GRASS project from the transverse Mercator sample
# opened with its parameter file (open option PARAMETERS), then v.in.ogr
# imports each of the five layers into it: those of the sample, and those
# of a database of the same sheet with an item of every class (written here
# by make_dorva, since the sample has no boundary and no unclassified item),
# projected with the same file. The project's projection must be the
# parameter file's, and every map must hold what the driver reports: one
# attribute row per feature, one GRASS line per line feature, one point
# per site and label, one point per point of the unclassified items, and
# the driver's extent. GDAL_DRIVER_PATH must name the plugin's folder,
# QUINTARO_MAKE_DORVA the database writer.
#
# Exits 77 (skipped) when GRASS or GDAL's Python bindings are missing,
# unless CI is set.
set -eu

src=$1
sample=GEOTM
database=$src/samples/$sample.NDX
parameters=$src/samples/$sample.prj
python=/usr/bin/python3

missing=
command -v grass >/dev/null 2>&1 || missing="GRASS GIS (grass-core)"
"$python" -c 'import osgeo.ogr' 2>/dev/null || missing="${missing:+$missing, }python3-gdal"
if [ -n "$missing" ]; then
    if [ -n "${CI:-}" ]; then
        echo "FAIL: not installed: $missing" >&2
        exit 1
    fi
    echo "SKIP: not installed: $missing"
    exit 77
fi

. "$src/tests/support/grass_checks.sh"
grass_scratch quintaro-v-in-ogr
expected_by="the driver"

# An item of every class on the sample's sheet (latitude, then longitude).
cat >"$tmp/EVERY.dorva" <<'EOF'
kind G
title EVERY CLASS
corner 39 -106
corner 39 -105
corner 40 -105
corner 40 -106
item 12 1
point 39.1 -105.9
point 39.4 -105.6
point 39.6 -105.4
point 39.9 -105.1
item 401 2
point 39.2 -105.8
point 39.2 -105.6
point 39.4 -105.6
point 39.4 -105.8
point 39.2 -105.8
item 150 3
point 39.5 -105.5
item 330 4
point 39.25 -105.25
point 39.3 -105.2
point 39.35 -105.15
item 520 5
point 39.7 -105.9
point 39.71 -105.89
point 39.72 -105.88
point 39.73 -105.87
point 39.74 -105.86
point 39.75 -105.85
item 750 6
point 39.8 -105.8
item 850 7
point 39.05 -105.05
point 39.1 -105.05
point 39.15 -105.05
EOF
"${QUINTARO_MAKE_DORVA:?the database writer make_dorva}" "$tmp/EVERY.dorva" "$tmp/EVERY" >/dev/null

# driver_report DATABASE: what the driver reports, one line per layer: name,
# features, points of all geometries, extent as "west east south north"
# with two decimals.
driver_report() {
    "$python" - "$1" "$parameters" <<'EOF'
import sys
from osgeo import gdal, ogr
gdal.UseExceptions()
ds = gdal.OpenEx(sys.argv[1], gdal.OF_VECTOR, allowed_drivers=["DORVA"],
                 open_options=["PARAMETERS=" + sys.argv[2]])
for i in range(ds.GetLayerCount()):
    layer = ds.GetLayer(i)
    points = 0
    for feature in layer:
        g = feature.GetGeometryRef()
        flat = ogr.GT_Flatten(g.GetGeometryType())
        points += g.GetGeometryCount() if flat == ogr.wkbMultiPoint else max(g.GetPointCount(), 1)
    west, east, south, north = layer.GetExtent() if layer.GetFeatureCount() else (0, 0, 0, 0)
    print(layer.GetName(), layer.GetFeatureCount(), points,
          "%.2f %.2f %.2f %.2f" % (west, east, south, north))
EOF
}

# A throwaway XY project to run v.in.ogr -i from; it creates the project of
# the sample beside it.
grass -e -c XY "$tmp/xy" >"$tmp/create.log" 2>&1 || { cat "$tmp/create.log" >&2; exit 1; }
in_grass "$tmp/xy" v.in.ogr -i input="$database" gdal_doo="PARAMETERS=$parameters" \
    location=dorva >/dev/null || { fail "v.in.ogr -i did not create the project"; exit 1; }
proj=$tmp/dorva

# The project's projection: the parameter file's (code 6, central meridian
# 105 30 W, scale factor 0.9996, the GRS 80 axes).
in_grass "$proj" g.proj -g >"$tmp/proj.txt"
value() { sed -n "s/^$1=//p" "$tmp/proj.txt"; }
expect "projection" "$(value proj)" tmerc
expect "central meridian" "$(awk -v v="$(value lon_0)" 'BEGIN { print v + 0 }')" -105.5
expect "scale factor" "$(awk -v v="$(value k)$(value k_0)" 'BEGIN { print v + 0 }')" 0.9996
expect "semi-major axis" "$(awk -v v="$(value a)" 'BEGIN { printf "%.3f", v }')" 6378137.000

# check_database DATABASE: each layer imported and compared with the driver.
check_database() {
    db=$1
    name=$(basename "$db" .NDX)
    echo "--- $name"
    driver_report "$db" >"$tmp/driver.txt" || { fail "$name: no report from the driver"; return; }
    cat "$tmp/driver.txt"
    [ "$(wc -l <"$tmp/driver.txt")" -eq 5 ] || fail "$name: the driver did not report five layers"
    while read -r layer features points west east south north; do
        map=${name}_$layer
        if ! in_grass "$proj" v.in.ogr input="$db" gdal_doo="PARAMETERS=$parameters" \
                layer="$layer" output="$map" >/dev/null; then
            fail "v.in.ogr of $name layer $layer"
            continue
        fi
        if [ "$features" -eq 0 ]; then
            expect "$map primitives" "$(topo "$proj" "$map" primitives)" 0
            continue
        fi
        rows=$(in_grass "$proj" v.db.select map="$map" columns=cat format=plain -c | wc -l)
        expect "$map attribute rows" "$rows" "$features"
        case $layer in
            lines | boundaries) expect "$map lines" "$(topo "$proj" "$map" lines)" "$features" ;;
            sites | labels) expect "$map points" "$(topo "$proj" "$map" points)" "$features" ;;
            unclassified) expect "$map points" "$(topo "$proj" "$map" points)" "$points" ;;
        esac
        expect "$map bounding box" "$(bbox "$proj" "$map")" "$west $east $south $north"
    done <"$tmp/driver.txt"
}

check_database "$database"
check_database "$tmp/EVERY.NDX"

finish_checks v.in.ogr
