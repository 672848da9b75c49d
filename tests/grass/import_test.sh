#!/bin/sh
# GRASS integration test: the files quintaro writes must open in GRASS GIS 8.
#
#   import_test.sh QUINTARO_BINARY SOURCE_DIR
#
# 1. A hand-made digit/attribute/site set (tests/grass/data/HAND.*, written
#    from the file format rules) with known contents: exact counts of points,
#    lines, boundaries, centroids and areas, the categories, the bounding box,
#    the header metadata, the site table; a site file without sites.
# 2. Every bundled sample (samples/NAME.answers) converted by the program in
#    line mode and imported: what GRASS reports must agree with what the
#    files hold (records, labels, sites, bounding box) and lie within the
#    digit file's edges.
# 3. Every geodetic sample imported with --parameters into a project of its
#    coordinate system: the projection GRASS reports, and the vertices
#    against PROJ; projects in another coordinate system refused.
#
# Exits 77 (skipped) when GRASS is not installed, unless CI is set.
set -eu

bin=$1
src=$2
import=$src/tools/grass-import

if ! command -v grass >/dev/null 2>&1; then
    if [ -n "${CI:-}" ]; then
        echo "FAIL: GRASS GIS (grass-core) is not installed" >&2
        exit 1
    fi
    echo "SKIP: GRASS GIS (grass-core) is not installed"
    exit 77
fi

. "$src/tests/support/grass_checks.sh"
grass_scratch quintaro-grass

# file_bbox DIG ATT: "west east south north" of every point line of the digit
# file (northing first) and every label of the attribute file (easting first).
file_bbox() {
    tr -d '\r%' < "$1" | awk 'NR > 14 && /^ / { print $2, $1 }' > "$tmp/xy"
    tr -d '\r%' < "$2" | awk 'NF >= 5 { print $2, $3 }' >> "$tmp/xy"
    awk 'NR == 1 { w = e = $1; s = n = $2 }
         { if ($1 < w) w = $1; if ($1 > e) e = $1; if ($2 < s) s = $2; if ($2 > n) n = $2 }
         END { if (NR) printf "%.2f %.2f %.2f %.2f\n", w, e, s, n }' "$tmp/xy"
}

# header_edges DIG: "west east south north" from lines 9 to 12 of the header.
header_edges() {
    tr -d '\r' < "$1" | awk 'NR >= 9 && NR <= 12 { v[NR] = $NF }
        END { printf "%.2f %.2f %.2f %.2f\n", v[9], v[10], v[11], v[12] }'
}

# cats PROJECT MAP LAYER TYPE: "count min max" of the categories of TYPE in
# LAYER (layer 1: type codes, layer 2: item values).
cats() {
    in_grass "$1" v.category input="$2" option=report |
        awk -v l="$3" -v t="$4" '$1 == "Layer:" { layer = $2 } layer == l && $1 == t { print $2, $3, $4 }'
}

echo "--- hand-made file set"
proj=$tmp/hand
mkdir -p "$tmp/in"
cp "$src"/tests/grass/data/HAND.* "$tmp/in/"
"$import" --project "$proj" "$tmp/in/HAND" > "$tmp/import.log" 2>&1 ||
    { cat "$tmp/import.log" >&2; fail "grass-import of HAND"; exit 1; }
expect "HAND points" "$(topo "$proj" HAND points)" 1
expect "HAND lines" "$(topo "$proj" HAND lines)" 2
expect "HAND boundaries" "$(topo "$proj" HAND boundaries)" 2
expect "HAND centroids" "$(topo "$proj" HAND centroids)" 2
expect "HAND areas" "$(topo "$proj" HAND areas)" 2
expect "HAND bounding box" "$(bbox "$proj" HAND)" "0.00 1000.00 0.00 800.00"
expect "HAND line type codes" "$(cats "$proj" HAND 1 line)" "2 10 605"
expect "HAND line item values" "$(cats "$proj" HAND 2 line)" "2 5 7"
expect "HAND boundary type codes" "$(cats "$proj" HAND 1 boundary)" "2 401 402"
expect "HAND centroid type codes" "$(cats "$proj" HAND 1 centroid)" "2 501 701"
expect "HAND centroid item values" "$(cats "$proj" HAND 2 centroid)" "2 3 4"
# The label at (300, 400) lies in the inner square, the one at (700, 600)
# between the squares: each area carries the category of its own centroid.
# area_at X,Y: "size layer-1-category" of the area there.
area_at() {
    in_grass "$proj" v.what map=HAND coordinates="$1" -g type=area |
        awk -F= '$1 == "Sq_Meters" { a = $2 + 0 } $1 == "Category" && !c { c = $2 }
                 END { print a, c }'
}
expect "HAND inner area" "$(area_at 300,400)" "80000 501"
expect "HAND outer area" "$(area_at 700,600)" "720000 701"
meta=$(in_grass "$proj" v.info -e map=HAND)
expect "HAND title" "$(printf '%s\n' "$meta" | sed -n 's/^title=//p')" "HAND MADE TEST SHEET"
expect "HAND organization" "$(printf '%s\n' "$meta" | sed -n 's/^organization=//p')" "NORTHFIELD MAPPING UNIT"
expect "HAND scale" "$(printf '%s\n' "$meta" | sed -n 's/^scale=//p')" "1:24000"
expect "HAND source date" "$(printf '%s\n' "$meta" | sed -n 's/^source_date=//p')" "06/01/88"
expect "HAND_sites points" "$(topo "$proj" HAND_sites points)" 4
expect "HAND_sites table" \
    "$(in_grass "$proj" v.db.select map=HAND_sites columns=x,y,type_code,item_value format=plain separator=, -c | tr '\n' ' ')" \
    "500,410,150,12 100,150,301,9 120,160,301,9 140,170,301,9 "
expect "HAND_sites title" \
    "$(in_grass "$proj" v.info -e map=HAND_sites | sed -n 's/^title=//p')" "HAND SITES"

# Importing again into the same project needs --overwrite and reuses it.
if "$import" --project "$proj" "$tmp/in/HAND" > "$tmp/import.log" 2>&1; then
    fail "a second import without --overwrite replaced the maps"
fi
"$import" --project "$proj" --overwrite "$tmp/in/HAND.DIG" > "$tmp/import.log" 2>&1 ||
    { cat "$tmp/import.log" >&2; fail "import with --overwrite"; }
expect "HAND lines after --overwrite" "$(topo "$proj" HAND lines)" 2

# A site file without sites: the vector map is made, the site map is not.
cp "$tmp/in/HAND.DIG" "$tmp/in/NOSITES.DIG"
cp "$tmp/in/HAND.ATT" "$tmp/in/NOSITES.ATT"
head -n 2 "$tmp/in/HAND.SIT" > "$tmp/in/NOSITES.SIT"
"$import" --project "$proj" "$tmp/in/NOSITES" > "$tmp/import.log" 2>&1 ||
    { cat "$tmp/import.log" >&2; fail "import of a map without sites"; }
grep -q 'holds no sites' "$tmp/import.log" || fail "no message for a site file without sites"
expect "NOSITES lines" "$(topo "$proj" NOSITES lines)" 2
if in_grass "$proj" g.list type=vector | grep -qx NOSITES_sites; then
    fail "a site map was made from a site file without sites"
fi

echo "--- bundled samples"
if ! ls "$src"/samples/*.answers >/dev/null 2>&1; then
    echo "no samples yet"
fi
for answers in "$src"/samples/*.answers; do
    [ -f "$answers" ] || continue
    name=$(basename "$answers" .answers)
    run=$tmp/run-$name
    mkdir -p "$run"
    cp "$src"/samples/* "$run/"
    status=0
    (cd "$run" && "$bin" < "$name.answers" > "$name.log" 2>&1) || status=$?
    if [ "$status" -ne 0 ]; then
        cat "$run/$name.log" >&2
        fail "$name: the conversion ended with status $status"
        continue
    fi
    dig=$run/$name.DIG
    att=$run/$name.ATT
    sit=$run/$name.SIT
    proj=$tmp/proj-$name
    "$import" --project "$proj" "$run/$name" > "$tmp/import.log" 2>&1 ||
        { cat "$tmp/import.log" >&2; fail "$name: grass-import"; continue; }

    # What the files hold.
    records=$(tr -d '\r' < "$dig" | awk 'NR > 14 && /^[^ ]/ && $2 >= 1' | wc -l)
    singles=$(tr -d '\r' < "$dig" | awk 'NR > 14 && /^[^ ]/ && $2 == 1' | wc -l)
    llabels=$(tr -d '\r' < "$att" | awk '$1 == "L"' | wc -l)
    alabels=$(tr -d '\r' < "$att" | awk '$1 == "A"' | wc -l)
    sites=$(tr -d '\r' < "$sit" | awk 'NR > 2' | wc -l)

    # What GRASS holds. Every "L" label lies on its own record, which became
    # a line; every "A" label either lies on its record (a boundary with a
    # category) or became a centroid.
    lines=$(topo "$proj" "$name" lines)
    boundaries=$(topo "$proj" "$name" boundaries)
    points=$(topo "$proj" "$name" points)
    centroids=$(topo "$proj" "$name" centroids)
    expect "$name lines" "$lines" "$llabels"
    expect "$name lines + boundaries + points" \
        "$((lines + boundaries + points))" "$records"
    expect "$name points (one-point records)" "$points" "$singles"
    catbounds=$(cats "$proj" "$name" 1 boundary | awk '{ print $1 }')
    expect "$name centroids + labelled boundaries" \
        "$((centroids + ${catbounds:-0}))" "$alabels"
    areas=$(topo "$proj" "$name" areas)
    echo "info: $name areas = $areas, boundaries = $boundaries"
    expect "$name bounding box" "$(bbox "$proj" "$name")" "$(file_bbox "$dig" "$att")"
    if [ "$sites" -gt 0 ]; then
        expect "${name}_sites points" "$(topo "$proj" "${name}_sites" points)" "$sites"
    else
        grep -q 'holds no sites' "$tmp/import.log" || fail "$name: no message for the empty site file"
    fi

    # The data lie within the map's edges, give or take the curvature of
    # projected map borders (a twentieth of the extent).
    edges=$(header_edges "$dig")
    box=$(bbox "$proj" "$name")
    if ! echo "$edges $box" | awk '{
            tx = ($2 - $1) / 20; ty = ($4 - $3) / 20
            exit !($5 >= $1 - tx && $6 <= $2 + tx && $7 >= $3 - ty && $8 <= $4 + ty) }'; then
        fail "$name: data box $box lies outside the edges $edges"
    else
        echo "ok: $name data box $box within the edges $edges"
    fi
done

echo "--- geodetic samples in their coordinate systems"
# Each geodetic sample imported with --parameters into a new project: GRASS
# must report the projection of the sample's code in metres, and every
# vertex of the imported maps must lie where PROJ (the proj program), with
# the project's own definition as GRASS reports it, puts the longitude and
# latitude stored in the database (samples/GEOSHEET.dorva), within the
# 0.01 m of the files' two decimals. The transverse Mercator, the polyconic
# and the equidistant conic take their meridian distance from a three-term
# series, up to 3 cm short of PROJ's: 0.04 m for them.
QUINTARO=$bin
export QUINTARO
if ! command -v proj >/dev/null 2>&1; then
    fail "proj (proj-bin) is not installed"
fi
# The stored points in file order: the road's four, the summit, the two
# springs, the place name (longitude first, as PROJ takes them).
awk '$1 == "point" { print $3, $2 }' "$src/samples/GEOSHEET.dorva" > "$tmp/lonlat"
# vertices PROJECT NAME: the same points as GRASS holds them: the line's
# vertices, the sites, the centroid.
vertices() {
    in_grass "$1" v.out.ascii input="$2" format=standard > "$tmp/standard"
    in_grass "$1" v.out.ascii input="$2_sites" format=point separator=space > "$tmp/sites"
    awk '/^VERTI:/ { body = 1; next } !body { next }
         /^[A-Z] / { type = $1; left = $2; next }
         left > 0 { left--; if (type == "L") print $1, $2; else if (type == "C") c = $1 " " $2 }
         END { printf "@sites@\n%s\n", c }' "$tmp/standard" |
        awk -v sites="$tmp/sites" '$0 == "@sites@" { while ((getline l < sites) > 0) { split(l, f, " "); print f[1], f[2] } next } { print }'
}
for prj in "$src"/samples/GEO*.prj; do
    name=$(basename "$prj" .prj)
    run=$tmp/run-$name
    [ -f "$run/$name.DIG" ] || { fail "$name: not converted"; continue; }
    code=$(tr -d '\r' < "$prj" | sed -n 1p)
    case $code in
        1|6) want=tmerc tolerance=0.04 ;;
        2) want=aea tolerance=0.01 ;;
        3) want=lcc tolerance=0.01 ;;
        4) want=merc tolerance=0.01 ;;
        5) want=poly tolerance=0.04 ;;
        7) want=omerc tolerance=0.01 ;;
        8) want=eqdc tolerance=0.04 ;;
        *) fail "$name: unknown code $code"; continue ;;
    esac
    proj=$tmp/crs-$name
    "$import" --project "$proj" --parameters "$prj" "$run/$name" > "$tmp/import.log" 2>&1 ||
        { cat "$tmp/import.log" >&2; fail "$name: grass-import --parameters"; continue; }
    grep -q "created the project .* in the coordinate system of $name.prj" "$tmp/import.log" ||
        fail "$name: no message for the new project's coordinate system"
    expect "$name projection" "$(in_grass "$proj" g.proj -g | sed -n 's/^proj=//p')" "$want"
    expect "$name metres" "$(in_grass "$proj" g.proj -g | sed -n 's/^meters=//p')" 1
    definition=$(in_grass "$proj" g.proj -jf | sed 's/+type=crs//')
    # shellcheck disable=SC2086
    proj -f %.6f $definition < "$tmp/lonlat" > "$tmp/want"
    vertices "$proj" "$name" > "$tmp/have"
    expect "$name vertices" "$(wc -l < "$tmp/have")" "$(wc -l < "$tmp/lonlat")"
    worst=$(paste "$tmp/want" "$tmp/have" | awk '
        { dx = $1 - $3; dy = $2 - $4; if (dx < 0) dx = -dx; if (dy < 0) dy = -dy
          if (dx > m) m = dx; if (dy > m) m = dy; if (NF != 4) m = 1e30 }
        END { printf "%.4f\n", m }')
    if echo "$worst $tolerance" | awk '{ exit !($1 <= $2) }'; then
        echo "ok: $name vertices within $worst m of PROJ (bound $tolerance m)"
    else
        paste "$tmp/want" "$tmp/have" >&2
        fail "$name: vertices up to $worst m from PROJ (bound $tolerance m)"
    fi
done

# A project in another coordinate system, or an XY one, is refused and gets
# nothing: from outside with --project, and inside a session.
# refused WHAT PROJECT COMMAND...: the import must fail, say why, and leave
# the project without the map GEOLCC.
refused() {
    what=$1
    p=$2
    shift 2
    before=$failures
    if "$@" > "$tmp/import.log" 2>&1; then
        fail "$what: the import went ahead"
    fi
    grep -q "grass-import: the project .* coordinate system" "$tmp/import.log" ||
        { cat "$tmp/import.log" >&2; fail "$what: no message naming the coordinate system"; }
    grep -q "nothing imported" "$tmp/import.log" || fail "$what: does not say that nothing was imported"
    maps=$(in_grass "$p" g.list type=vector) || fail "$what: no maps listed"
    if printf '%s\n' "$maps" | grep -q '^GEOLCC'; then
        fail "$what: a map was imported"
    fi
    [ "$failures" -ne "$before" ] || echo "ok: $what refused, nothing imported"
}
lcc=$tmp/run-GEOLCC
refused "GEOLCC into the GEOTM project" "$tmp/crs-GEOTM" \
    "$import" --project "$tmp/crs-GEOTM" --parameters "$lcc/GEOLCC.prj" "$lcc/GEOLCC"
refused "GEOLCC into an XY project" "$tmp/hand" \
    "$import" --project "$tmp/hand" --parameters "$lcc/GEOLCC.prj" "$lcc/GEOLCC"
refused "GEOLCC inside a GEOTM session" "$tmp/crs-GEOTM" \
    grass "$tmp/crs-GEOTM/PERMANENT" --exec "$import" --parameters "$lcc/GEOLCC.prj" "$lcc/GEOLCC"
# Inside a session of its own coordinate system the check lets it through.
tm=$tmp/run-GEOTM
grass "$tmp/crs-GEOTM/PERMANENT" --exec "$import" --overwrite --parameters "$tm/GEOTM.prj" \
    "$tm/GEOTM" > "$tmp/import.log" 2>&1 &&
    echo "ok: GEOTM imported again inside its own project with --parameters" ||
    { cat "$tmp/import.log" >&2; fail "GEOTM inside its own project with --parameters"; }
# A parameter file with no coordinate system stops before GRASS starts.
printf '9\r\n6378.137\r\n6356.752314\r\n' > "$tmp/BAD.prj"
if "$import" --project "$tmp/crs-bad" --parameters "$tmp/BAD.prj" "$lcc/GEOLCC" > "$tmp/import.log" 2>&1 ||
        [ -e "$tmp/crs-bad" ]; then
    fail "a parameter file with an invalid code made a project"
fi
grep -q "INVALID PROJECTION CODE 9" "$tmp/import.log" || fail "no reason for the invalid code"

finish_checks GRASS
