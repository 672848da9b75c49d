#!/bin/sh
# A projected sample goes into a real PostgreSQL 15 with PostGIS 3 through
# the plugin: `ogr2ogr -f PostgreSQL` of the database opened with its
# parameter file, in a throw-away cluster that pg_virtualenv
# (postgresql-common) makes and drops. Then, with SQL:
#   - every layer is a table with the driver's feature count in rows;
#   - the coordinate system stored for the tables (spatial_ref_sys) is the
#     one that `quintaro --crs` prints: a grid over the sheet carried from
#     one to the other with cs2cs stays within a millimetre (PostGIS keeps
#     GDAL's own PROJ string, so the text is not compared);
#   - ST_Transform of each site to EPSG:4326 lies at the longitude and
#     latitude stored in the database (read through GDAL without the
#     parameter file).
# GEOTM is the transverse Mercator sample, which the converter projects by
# its three-term series (within 3 cm of the exact projection, PROJ's); GEOLCC
# the Lambert conformal one, a closed form.
#
#   postgis_test.sh SOURCE_DIR
#
# GDAL_DRIVER_PATH names the plugin's folder, QUINTARO_BINARY the converter.
# Exits 77 (skipped) when pg_virtualenv or PostGIS is missing, unless CI=true.
set -eu
src=$1

# sample, tolerance in degrees of ST_Transform's longitude and latitude
# against the stored ones: 1e-7 for a closed form; for the series 3e-7,
# its 3 cm bound on the ground as latitude (2.7e-7 degrees).
SAMPLES="GEOTM 3e-7
GEOLCC 1e-7"
# Two coordinate systems are the same when a grid over the sheet moves less
# than this (metres) from one to the other.
SAME_CRS_M=0.001

if [ "${1:-}" != --inside ]; then
    missing=
    command -v pg_virtualenv >/dev/null 2>&1 || missing="pg_virtualenv (postgresql-common)"
    [ -f /usr/share/postgresql/15/extension/postgis.control ] ||
        missing="${missing:+$missing, }PostGIS 3 for PostgreSQL 15 (postgresql-15-postgis-3)"
    command -v cs2cs >/dev/null 2>&1 || missing="${missing:+$missing, }cs2cs (proj-bin)"
    if [ -n "$missing" ]; then
        if [ "${CI:-}" = true ]; then
            echo "FAIL: not installed: $missing" >&2
            exit 1
        fi
        echo "SKIP: not installed: $missing"
        exit 77
    fi
    # The cluster lives only while the checks below run, in a folder of its
    # own (-t), so that two runs at once (two build folders) never meet.
    exec pg_virtualenv -t sh "$0" --inside "$src"
fi
src=$2
export PGDATABASE=postgres
tmp=$(mktemp -d "${TMPDIR:-/tmp}/quintaro-postgis.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
sql() { psql -X -q -At -v ON_ERROR_STOP=1 -F ' ' -c "$1"; }

sql "CREATE EXTENSION postgis" || { echo "FAIL: CREATE EXTENSION postgis" >&2; exit 1; }
while read -r sample tolerance; do
    schema=$(echo "$sample" | tr 'A-Z' 'a-z')
    database=$src/samples/$sample.NDX
    parameters=$src/samples/$sample.prj
    sql "CREATE SCHEMA $schema"
    ogr2ogr -f PostgreSQL "PG:dbname=$PGDATABASE" "$database" -oo PARAMETERS="$parameters" \
        -lco SCHEMA="$schema" -lco GEOMETRY_NAME=geom >"$tmp/ogr2ogr.log" 2>&1 ||
        { cat "$tmp/ogr2ogr.log" >&2; echo "FAIL: ogr2ogr of $sample into PostgreSQL" >&2; exit 1; }

    # Rows per layer: the driver's feature counts.
    ogrinfo -ro -so -al "$database" -oo PARAMETERS="$parameters" |
        awk '/^Layer name:/ { name = $3 } /^Feature Count:/ { print name, $3 }' > "$tmp/counts"
    [ "$(wc -l < "$tmp/counts")" -eq 5 ] || fail "$sample: ogrinfo gave $(cat "$tmp/counts")"
    while read -r layer count; do
        rows=$(sql "SELECT count(*) FROM $schema.$layer") || { fail "$sample: no table $layer"; continue; }
        [ "$rows" = "$count" ] || fail "$sample.$layer: $rows rows, the driver has $count features"
        echo "$sample.$layer: $rows rows"
    done < "$tmp/counts"

    # One coordinate system for all tables, the one that --crs prints.
    srids=$(sql "SELECT DISTINCT srid FROM geometry_columns WHERE f_table_schema = '$schema'")
    [ "$(echo "$srids" | wc -l)" -eq 1 ] && [ "$srids" -gt 0 ] ||
        { fail "$sample: the tables have the SRIDs '$srids'"; continue; }
    stored=$(sql "SELECT proj4text FROM spatial_ref_sys WHERE srid = $srids")
    printed=$("$QUINTARO_BINARY" --crs "$parameters")
    echo "$sample: SRID $srids, stored '$stored', printed '$printed'"
    # A grid over the sheet's extent (the lines' corners and between).
    ogrinfo -ro -so "$database" -oo PARAMETERS="$parameters" lines |
        sed -n 's/^Extent: (\([-0-9.]*\), \([-0-9.]*\)) - (\([-0-9.]*\), \([-0-9.]*\))$/\1 \2 \3 \4/p' |
        awk '{ for (i = 0; i <= 4; i++) for (j = 0; j <= 4; j++)
                 printf "%.3f %.3f\n", $1 + ($3 - $1) * i / 4, $2 + ($4 - $2) * j / 4 }' > "$tmp/grid"
    [ -s "$tmp/grid" ] || { fail "$sample: no extent of the lines"; continue; }
    # shellcheck disable=SC2086
    cs2cs -f %.6f $printed +to $stored < "$tmp/grid" > "$tmp/moved" ||
        fail "$sample: cs2cs from the printed to the stored coordinate system"
    paste -d ' ' "$tmp/grid" "$tmp/moved" | awk -v most="$SAME_CRS_M" '
        { d = ($1 - $3) ^ 2 + ($2 - $4) ^ 2; if (NF < 4 || d > most ^ 2) bad++; n++ }
        END { exit bad || n != 25 }' ||
        fail "$sample: the stored coordinate system moves points: $(paste -d ' ' "$tmp/grid" "$tmp/moved" | head -3)"

    # Each site to EPSG:4326 against the stored longitude and latitude.
    sql "SELECT item, point, ST_X(g), ST_Y(g) FROM (SELECT item, point, ST_Transform(geom, 4326) AS g FROM $schema.sites) AS t
         ORDER BY item, point" > "$tmp/transformed"
    ogr2ogr -f CSV /vsistdout/ "$database" sites -lco GEOMETRY=AS_XY |
        awk -F, 'NR > 1 { gsub(/"/, ""); print $3, $7, $1, $2 }' | sort -n -k1,1 -k2,2 > "$tmp/stored"
    [ -s "$tmp/stored" ] || fail "$sample: no sites"
    paste -d ' ' "$tmp/transformed" "$tmp/stored" | awk -v most="$tolerance" -v name="$sample" '
        function abs(v) { return v < 0 ? -v : v }
        { n++
          if (NF != 8 || $1 != $5 || $2 != $6 || abs($3 - $7) > most || abs($4 - $8) > most) {
              print name ": site " $1 "/" $2 ": " $3 " " $4 " in PostGIS, " $7 " " $8 " stored"; bad++ }
          d = abs($3 - $7) > abs($4 - $8) ? abs($3 - $7) : abs($4 - $8); if (d > worst) worst = d }
        END { printf "%s: %d sites, largest difference %.3g degrees\n", name, n, worst; exit bad }' ||
        fail "$sample: ST_Transform to EPSG:4326 differs from the stored longitude and latitude"
done <<EOF
$SAMPLES
EOF
[ "$failures" -eq 0 ] || exit 1
echo "postgis ok"
