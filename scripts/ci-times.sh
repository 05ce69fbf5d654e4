#!/usr/bin/env bash
# Times the CI run (.ci/run) of this checkout and prints the time of each
# stage; docs/build-times.md keeps the figures.
#   ci-times.sh run <cores> <ccache dir> <log>   e.g. run 0,1 /tmp/empty-cache ci.log
#   ci-times.sh stages <log>                     the stages of a log made by "run"
# Every line of the log starts with the seconds since the start; the last
# line is "TOTAL <seconds>". An empty ccache directory gives the cold figures,
# a second run in a fresh clone with the same directory the warm ones.
set -euo pipefail

stages() { # log
  awk '
    function clock(s) { return sprintf("%d min %02d s", s / 60, s % 60) }
    function stage(until) { if (name != "") printf "%-22s %5d s  %s\n", name, until - since, clock(until - since); since = until }
    BEGIN { since = 0; name = "dependencies" }
    # A tree built in the background prints its log later: not a stage of its own.
    / == fuzz tree \(built alongside\)/ { stage($1 + 0); name = ""; quoted = 1; next }
    / == fuzzing / { quoted = 0 }
    quoted { next }
    / -- The C compiler identification/ {
      stage($1 + 0)
      tree = (tree == "") ? "release" : (tree == "release") ? "asan" : "fuzz"
      name = tree " configure"
    }
    / -- Build files have been written to: / { stage($1 + 0); name = tree " build" }
    / == waiting for the fuzz tree/ { stage($1 + 0); name = "fuzz tree (rest)" }
    / == fuzzing / { stage($1 + 0); name = "fuzzing" }
    / == tests in build\/asan/ { stage($1 + 0); name = "asan tests" }
    / == tests in build\/release/ { stage($1 + 0); name = "release tests" }
    /^TOTAL / { stage($2 + 0); printf "%-22s %5d s  %s\n", "total", $2, clock($2) }
  ' "$1"
}

case "${1:-}" in
  run)
    [ $# -eq 4 ] || { echo "usage: $0 run <cores> <ccache dir> <log>" >&2; exit 2; }
    cores=$2 log=$(realpath -m "$4")
    mkdir -p "$3"
    export CCACHE_DIR
    CCACHE_DIR=$(cd "$3" && pwd)
    cd "$(dirname "$0")/.."
    # CPU time and the largest process's peak memory, where GNU time is installed.
    measure=()
    [ -x /usr/bin/time ] && measure=(/usr/bin/time -f "CPU %U s user %S s system, peak %M KB" -o "$log.cpu")
    start=$(date +%s)
    CI=true taskset -c "$cores" "${measure[@]}" bash .ci/run 2>&1 |
      while IFS= read -r line; do printf '%6d %s\n' $(($(date +%s) - start)) "$line"; done > "$log" || true
    echo "TOTAL $(($(date +%s) - start))" >> "$log"
    [ -f "$log.cpu" ] && cat "$log.cpu"
    stages "$log"
    ;;
  stages)
    [ $# -eq 2 ] || { echo "usage: $0 stages <log>" >&2; exit 2; }
    stages "$2"
    ;;
  *)
    echo "usage: $0 run <cores> <ccache dir> <log> | stages <log>" >&2
    exit 2
    ;;
esac
