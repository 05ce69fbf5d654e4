#!/usr/bin/env bash
# Runs every test in both build trees (plain and sanitizers).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
status=0
# Free disk goes on record: the suites build stores of several hundred
# megabytes in the temp folder, and a full disk fails them in their set-up.
df -h . "${TMPDIR:-/tmp}" 2>/dev/null || true
# The fuzz targets first (every reader of outside input), each for a bounded
# time with leak detection on, where clang is installed.
if command -v clang++ >/dev/null 2>&1 && [ "${ZAV_SKIP_FUZZ:-0}" != 1 ]; then
  echo "== fuzzing (${ZAV_FUZZ_SECONDS:-60} s per target, leaks detected)"
  bash scripts/fuzz.sh run || status=1
fi
for tree in build/asan build/release; do
  [ -d "$tree" ] || continue
  echo "== tests in $tree"
  ctest --test-dir "$tree" -j "$jobs" --output-on-failure --timeout 600 || status=1
done
exit $status
