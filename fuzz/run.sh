#!/bin/sh
# Builds the relay link fuzz target with clang and runs it under
# AddressSanitizer.   Usage: fuzz/run.sh [seconds]   (default 180)
# KIV_FUZZ_BUILD names the build folder (default: build-fuzz beside fuzz/).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${KIV_FUZZ_BUILD:-$here/../build-fuzz}
seconds=${1:-180}

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build"

# New inputs and crash files go to a scratch folder, so the corpus in the
# repository stays small; copy a finding into corpus/ by hand if it is worth
# keeping.
work=$(mktemp -d)
echo "scratch corpus and artifacts: $work"
"$build/zone_line_fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
    -artifact_prefix="$work/" "$work" "$here/corpus"
