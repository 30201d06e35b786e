#!/usr/bin/env bash
# Builds the whole suite with a sanitizer into its own folder and runs it.
#   scripts/test-sanitized.sh [address|thread]   (default address:
#   AddressSanitizer + UndefinedBehaviorSanitizer)
# KIV_SANITIZE_BUILD names the build folder (default build-<kind>).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-address}
build=${KIV_SANITIZE_BUILD:-$root/build-$kind}
cmake -S "$root" -B "$build" -G Ninja -UKIV_FOLDERS -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIV_SANITIZE="$kind" \
  -DKIV_BUILD_BENCH=OFF
cmake --build "$build" -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/sanitizers/lsan.supp:print_suppressions=0
export TSAN_OPTIONS=suppressions=$root/sanitizers/tsan.supp:halt_on_error=0:second_deadlock_stack=1
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 --timeout 600
