#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (tree build/fuzz) and runs each for a
# bounded time over its committed corpus. Every fuzz/fuzz_<name>.cpp is a target
# with its corpus in fuzz/corpus/<name>. New inputs go to a scratch directory,
# so the committed corpus only changes when someone merges findings into it
# (fuzz_<name> -merge=1 fuzz/corpus/<name> <findings>).
# Usage: fuzz.sh [build|run|all]   (default all)
set -euo pipefail
mode="${1:-all}"
cd "$(dirname "$0")/.."
seconds="${ZAV_FUZZ_SECONDS:-40}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
# Cache hits across checkouts in different folders (CI clones elsewhere).
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
targets=()
for src in fuzz/fuzz_*.cpp; do
  targets+=("$(basename "$src" .cpp)")
done
if [ ! -f build/fuzz/build.ninja ]; then
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZAV_SANITIZE=ON -DZAV_WERROR=ON -DZAV_BUILD_FUZZERS=ON -DZAV_BUILD_TESTS=OFF -DZAV_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
fi
cmake --build build/fuzz --target "${targets[@]}"
[ "$mode" = build ] && exit 0
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
status=0
for target in "${targets[@]}"; do
  corpus="fuzz/corpus/${target#fuzz_}"
  mkdir -p "$corpus"
  scratch=$(mktemp -d)
  echo "== $target (${seconds} s)"
  build/fuzz/fuzz/"$target" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 "$scratch" "$corpus" || status=1
  rm -rf "$scratch"
done
exit $status
