#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (tree build/fuzz) and runs each for a
# bounded time (ZAV_FUZZ_SECONDS, 60 s) over its committed corpus, with leak
# detection on, as many at once as there are cores (ZAV_FUZZ_JOBS). A unit
# that runs longer than 30 s counts as a hang. Every fuzz/fuzz_<name>.cpp is a target
# with its corpus in fuzz/corpus/<name>. New inputs go to a scratch directory,
# so the committed corpus only changes when someone merges findings into it
# (fuzz_<name> -merge=1 fuzz/corpus/<name> <findings>).
# Usage: fuzz.sh [build|run|all]   (default all)
set -euo pipefail
mode="${1:-all}"
cd "$(dirname "$0")/.."
seconds="${ZAV_FUZZ_SECONDS:-60}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
# Cache hits across checkouts in different folders (CI clones elsewhere).
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
targets=()
for src in fuzz/fuzz_*.cpp; do
  targets+=("$(basename "$src" .cpp)")
done
# Line tables are all a fuzzer's report needs; with a few sources per folder,
# precompiled headers would cost more than they save here.
if [ ! -f build/fuzz/build.ninja ]; then
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZAV_SANITIZE=ON -DZAV_WERROR=ON -DZAV_BUILD_FUZZERS=ON -DZAV_BUILD_TESTS=OFF -DZAV_BUILD_BENCH=OFF \
    -DZAV_PRECOMPILED_HEADERS=OFF \
    -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG"
fi
cmake --build build/fuzz -j "$(nproc)" --target "${targets[@]}"
[ "$mode" = build ] && exit 0
# Leaks count as findings whatever else the caller's options say (the last
# setting of an option wins).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1"
# One target per core at a time, each for its full time; the output of each
# comes in one piece when it has finished.
parallel="${ZAV_FUZZ_JOBS:-$(nproc)}"
# A finding's input goes here (named by target), not into the checkout.
mkdir -p build/fuzz/findings
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
fuzz_one() { # target
  local target=$1 corpus="fuzz/corpus/${1#fuzz_}" scratch
  mkdir -p "$corpus"
  scratch=$(mktemp -d)
  build/fuzz/fuzz/"$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix=build/fuzz/findings/"$target"- "$scratch" "$corpus" > "$logs/$target.log" 2>&1
  local rc=$?
  rm -rf "$scratch"
  return $rc
}
status=0
report() { # target rc
  echo "== $1 (${seconds} s)"
  cat "$logs/$1.log"
  [ "$2" = 0 ] || { echo "== $1 FAILED"; status=1; }
}
declare -A running=()
for target in "${targets[@]}"; do
  while ((${#running[@]} >= parallel)); do
    wait -n -p done_pid && rc=0 || rc=$?
    report "${running[$done_pid]}" "$rc"
    unset "running[$done_pid]"
  done
  fuzz_one "$target" &
  running[$!]=$target
done
while ((${#running[@]})); do
  wait -n -p done_pid && rc=0 || rc=$?
  report "${running[$done_pid]}" "$rc"
  unset "running[$done_pid]"
done
exit $status
