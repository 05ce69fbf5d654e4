#!/usr/bin/env bash
# Configures and builds the trees: build/release, build/asan (sanitizers) and,
# where clang is installed, build/fuzz (libFuzzer targets).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
# Free disk goes on record: the three trees need some 11 GB.
df -h . 2>/dev/null || true
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
# Cache hits across checkouts in different folders (CI clones elsewhere).
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"

# Warnings are errors in our own trees (an option, off in a user's plain build);
# an existing tree is re-configured so that it gets the option too.
configure() { # dir, extra cmake args...
  local dir=$1; shift
  if [ -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -DZAV_WERROR=ON "$@" >/dev/null
  else
    cmake -S . -B "$dir" -G Ninja -DZAV_WERROR=ON "$@"
  fi
}

# The libFuzzer targets need clang; the test command runs them for a bounded
# time. Their tree is built alongside the other two: its heaviest source
# keeps one core busy on its own for a while, and the other trees' jobs fill
# the rest. Its output follows once the others are done.
fuzz_pid=
if [ "${ZAV_SKIP_FUZZ:-0}" != 1 ] && command -v clang++ >/dev/null 2>&1; then
  mkdir -p build
  setsid bash scripts/fuzz.sh build > build/fuzz-build.log 2>&1 &
  fuzz_pid=$!
  # Its own process group, so a failure here stops it too.
  trap '[ -z "$fuzz_pid" ] || kill -- "-$fuzz_pid" 2>/dev/null || true' EXIT
fi

# The release tree builds the deliverables, the benchmarks and only the test
# suites that must also pass optimised (tests/CMakeLists.txt); the sanitizer
# tree builds and runs every suite.
configure build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAV_TEST_SUITES="${ZAV_RELEASE_TEST_SUITES:-optimised}"
cmake --build build/release -j "$jobs"
ln -sfn ../build/release/bin/Release bin/Release 2>/dev/null || { mkdir -p bin; ln -sfn ../build/release/bin/Release bin/Release; }

if [ "${ZAV_SKIP_ASAN:-0}" != 1 ]; then
  configure build/asan -DCMAKE_BUILD_TYPE=Debug -DZAV_SANITIZE=ON -DZAV_BUILD_BENCH=OFF
  cmake --build build/asan -j "$jobs"
fi

if [ -n "$fuzz_pid" ]; then
  echo "== waiting for the fuzz tree"
  fuzz_status=0
  wait "$fuzz_pid" || fuzz_status=$?
  fuzz_pid=
  echo "== fuzz tree (built alongside)"
  cat build/fuzz-build.log
  exit "$fuzz_status"
fi
