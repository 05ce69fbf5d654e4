#!/usr/bin/env bash
# Configures and builds the two trees: build/release and build/asan (sanitizers).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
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

# The libFuzzer targets need clang; the test command runs them for a bounded time.
if [ "${ZAV_SKIP_FUZZ:-0}" != 1 ] && command -v clang++ >/dev/null 2>&1; then
  bash scripts/fuzz.sh build
fi
