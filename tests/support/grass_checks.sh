# The set-up and checks shared by the GRASS test scripts, sourced:
#
#   . "$src/tests/support/grass_checks.sh"
#   grass_scratch NAME     scratch folder $tmp (removed on exit) and a
#                          private $HOME, since GRASS keeps its settings there
#   fail TEXT...           a failed check, counted in $failures
#   expect WHAT ACTUAL EXPECTED
#                          the value GRASS gives against the expected one;
#                          $expected_by names where the expected one comes
#                          from in the message (default "expected")
#   in_grass PROJECT COMMAND...
#                          a GRASS module run in the project's mapset
#   topo PROJECT MAP KEY   one value of v.info -t (points, lines, ...)
#   bbox PROJECT MAP       "west east south north" from v.info -g
#   finish_checks WHAT     exits 1 after the count of failed checks, or
#                          says that all WHAT checks passed
failures=0
expected_by=expected

grass_scratch() {
    tmp=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
    trap 'rm -rf "$tmp"' EXIT
    HOME=$tmp/home
    export HOME
    mkdir -p "$HOME"
    unset GISRC GISBASE 2>/dev/null || :
}

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

expect() {
    if [ "$2" = "$3" ]; then
        echo "ok: $1 = $3"
    else
        fail "$1: GRASS says '$2', $expected_by '$3'"
    fi
}

in_grass() {
    p=$1
    shift
    grass "$p/PERMANENT" --exec "$@" </dev/null 2>"$tmp/grass.err" || {
        cat "$tmp/grass.err" >&2
        return 1
    }
}

topo() {
    in_grass "$1" v.info -t map="$2" | sed -n "s/^$3=//p"
}

bbox() {
    in_grass "$1" v.info -g map="$2" |
        awk -F= '{ v[$1] = $2 } END { printf "%.2f %.2f %.2f %.2f\n", v["west"], v["east"], v["south"], v["north"] }'
}

finish_checks() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures check(s) failed" >&2
        exit 1
    fi
    echo "all $1 checks passed"
}
