#!/usr/bin/env bash
# Configures and builds everything into build/ (or $KIV_BUILD_DIR);
# KIV_BUILD_TARGETS="a b" builds only those targets.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KIV_BUILD_DIR:-$root/build}
options=(-G Ninja -UKIV_FOLDERS) # always every folder, whatever a working copy chose before
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  options+=(-DCMAKE_BUILD_TYPE="${KIV_BUILD_TYPE:-RelWithDebInfo}")
fi
cmake -S "$root" -B "$build" "${options[@]}" "$@"
targets=()
for target in ${KIV_BUILD_TARGETS:-}; do
  targets+=(--target "$target")
done
cmake --build "$build" -j"$(nproc)" "${targets[@]}"
