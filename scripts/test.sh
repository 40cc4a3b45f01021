#!/usr/bin/env bash
# Builds and runs every test: the normal build, the AddressSanitizer +
# UndefinedBehaviorSanitizer build, and the concurrency tests under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

jobs=${JOBS:-2}
run_build() {
  local dir=$1 sanitize=$2 label=${3:-}
  echo "== build $dir (${sanitize:-normal}) ==" >&2
  cmake -S . -B "$dir" -DSPOOLEX_SANITIZE="$sanitize" >/dev/null
  cmake --build "$dir" -j "$jobs"
  if [ -n "$label" ]; then
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" -L "$label"
  else
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
  fi
}

run_build build ""
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_build build-asan address
TSAN_OPTIONS=halt_on_error=1 run_build build-tsan thread concurrency
echo "All tests passed." >&2
