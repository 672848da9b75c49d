#!/bin/sh
# tools/run-sample, run in a copy of the source tree: it builds the
# converter in build-sample/ and leaves build/ as it is. Without a terminal
# it converts the sample with its answers file; on a terminal (tmux) it
# first lists the sample's answers, and typing exactly the answers it lists
# converts the sample into the same files. Either way it ends by saying
# where the output files are.
#
#   run_sample_test.sh SOURCE_DIR
set -eu
src=$1
tmp=$(mktemp -d "${TMPDIR:-/tmp}/quintaro-run-sample.XXXXXX")
socket=$tmp/tmux.socket
cleanup() {
    [ ! -S "$socket" ] || tmux -S "$socket" kill-server 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
# Seconds to wait for the converter's screen and for the end of its run.
wait_seconds=60

tree=$tmp/tree
mkdir "$tree"
tar -C "$src" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$tree" -xf -
# A full build that must stay as it is.
mkdir "$tree/build"
echo "the full build's cache" > "$tree/build/CMakeCache.txt"
export CMAKE_BUILD_PARALLEL_LEVEL=4
sample=GEOTM
run=$tree/build-sample/sample-run
outputs="$sample.ATT $sample.DIG $sample.SIT"
announced="The output files are in $run: $outputs"

# Without a terminal.
if ! sh "$tree/tools/run-sample" "$sample" </dev/null >"$tmp/line.log" 2>&1; then
    cat "$tmp/line.log" >&2
    echo "FAIL: tools/run-sample $sample without a terminal" >&2
    exit 1
fi
[ "$(ls -A "$tree/build")" = CMakeCache.txt ] &&
    [ "$(cat "$tree/build/CMakeCache.txt")" = "the full build's cache" ] ||
    fail "tools/run-sample changed build/: $(ls -A "$tree/build")"
[ -x "$tree/build-sample/quintaro" ] || fail "no build-sample/quintaro"
grep -q "^No terminal: running $sample in line mode" "$tmp/line.log" ||
    fail "no word on line mode: $(tail -n 5 "$tmp/line.log")"
grep -qxF "$announced" "$tmp/line.log" ||
    fail "the output files are not announced: $(tail -n 3 "$tmp/line.log")"
mkdir "$tmp/line"
for f in $outputs; do
    cp "$run/$f" "$tmp/line/" || fail "line mode wrote no $f"
done

# On a terminal.
if ! command -v tmux >/dev/null 2>&1; then
    [ "${CI:-}" != true ] || fail "tmux is missing"
    echo "note: no tmux, the terminal run is left out"
    [ "$failures" -eq 0 ] || exit 1
    exit 0
fi
printf 'set -g status off\nset -g escape-time 0\nset -g default-shell /bin/sh\nset -g history-limit 5000\n' \
    >"$tmp/tmux.conf"
tmux -S "$socket" -f "$tmp/tmux.conf" new-session -d -s main -x 80 -y 25 \
    "sh '$tree/tools/run-sample' $sample; echo \$? > '$tmp/status'; exec sleep 100000"
screen() { tmux -S "$socket" capture-pane -p -J -S - -t main; }
wait_for() {
    i=0
    while ! screen | grep -qF "$1"; do
        i=$((i + 1))
        [ "$i" -le $((wait_seconds * 10)) ] || return 1
        sleep 0.1
    done
}
wait_for "Press Enter to start." || { screen >&2; echo "FAIL: no hint before the run" >&2; exit 1; }
# The answers as the hint lists them: "  N  ANSWER", perhaps followed by a
# note in brackets; an empty answer is shown as "(an empty line)".
screen | sed -n '/^The answers of /,/^Press Enter/p' |
    sed -n 's/^ *[0-9][0-9]*  //p' | sed 's/   (.*)$//; s/^(an empty line)$//' >"$tmp/listed"
tr -d '\r' <"$tree/samples/$sample.answers" >"$tmp/expected"
cmp -s "$tmp/listed" "$tmp/expected" ||
    fail "the hint does not list the sample's answers: $(diff "$tmp/expected" "$tmp/listed")"

tmux -S "$socket" send-keys -t main Enter
wait_for "DATA BASE NAME" || { screen >&2; echo "FAIL: the converter did not start" >&2; exit 1; }
while IFS= read -r answer; do
    [ -z "$answer" ] || tmux -S "$socket" send-keys -t main -l "$answer"
    tmux -S "$socket" send-keys -t main Enter
done <"$tmp/listed"
i=0
while [ ! -s "$tmp/status" ]; do
    i=$((i + 1))
    [ "$i" -le $((wait_seconds * 10)) ] || { screen >&2; echo "FAIL: the run did not end" >&2; exit 1; }
    sleep 0.1
done
[ "$(cat "$tmp/status")" = 0 ] || fail "tools/run-sample on a terminal ended with status $(cat "$tmp/status")"
screen | grep -qxF "$announced" || fail "the output files are not announced: $(screen | tail -n 5)"
for f in $outputs; do
    cmp -s "$run/$f" "$tmp/line/$f" || fail "$f from the typed answers differs from line mode's"
done

[ "$failures" -eq 0 ] || exit 1
echo "run-sample ok"
