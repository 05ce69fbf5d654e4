#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (tree build/fuzz) and runs each for a
# bounded time over its committed corpus. New inputs go to a scratch directory,
# so the committed corpus only changes when someone copies findings into it.
# Usage: fuzz.sh [build|run|all]   (default all)
set -euo pipefail
mode="${1:-all}"
cd "$(dirname "$0")/.."
seconds="${ZAV_FUZZ_SECONDS:-60}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
# Cache hits across checkouts in different folders (CI clones elsewhere).
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
if [ ! -f build/fuzz/build.ninja ]; then
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZAV_SANITIZE=ON -DZAV_BUILD_FUZZERS=ON -DZAV_BUILD_TESTS=OFF -DZAV_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
fi
# Every fuzz_<name>.cpp is a target with its corpus in fuzz/corpus/<name>.
targets=()
for source in fuzz/fuzz_*.cpp; do
  targets+=("$(basename "$source" .cpp)")
done
if [ "$mode" != run ]; then
  cmake --build build/fuzz -j4 --target "${targets[@]}"
fi
[ "$mode" = build ] && exit 0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
for target in "${targets[@]}"; do
  [ -x "build/fuzz/fuzz/$target" ] || cmake --build build/fuzz -j4 --target "$target"
  name="${target#fuzz_}"
  mkdir -p "$scratch/$name"
  echo "== $target"
  "build/fuzz/fuzz/$target" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 "$scratch/$name" "fuzz/corpus/$name"
done
