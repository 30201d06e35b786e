#!/bin/sh
# Builds the fuzz targets with clang and runs one of them under AddressSanitizer
# and UndefinedBehaviorSanitizer.
#   Usage: fuzz/run.sh [TARGET] [SECONDS]
#   TARGET: zone_line (default), settings_file, time_of_day, timetable_load,
#           timetable_csv, http_head, or "all" to run each in turn; SECONDS per target (default 180); 0 runs
#           each input of the target's corpus once and nothing else (what CI
#           does: a check that cannot fail by luck).
# KIV_FUZZ_BUILD names the build folder (default: build-fuzz beside fuzz/).
# KIV_FUZZ_SEED fixes libFuzzer's random seed (default: a new one each run), so
# a run can be repeated; CI uses a fixed one that has been run longer by hand.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${KIV_FUZZ_BUILD:-$here/../build-fuzz}
target=${1:-zone_line}
seconds=${2:-180}
seed=${KIV_FUZZ_SEED:-0}
all="zone_line settings_file time_of_day timetable_load timetable_csv http_head"

if [ "$target" = all ]; then
    for one in $all; do
        "$0" "$one" "$seconds"
    done
    exit 0
fi
case " $all " in
*" $target "*) ;;
*)
    echo "fuzz/run.sh: unknown target '$target' (one of: $all, all)" >&2
    exit 2
    ;;
esac

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" --target "${target}_fuzzer"

if [ "$seconds" = 0 ]; then
    echo "fuzz/run.sh: $target over its corpus"
    "$build/${target}_fuzzer" "$here/corpus/$target"/*
    exit 0
fi

# New inputs and crash files go to a scratch folder, so the corpus in the
# repository stays small; copy a finding into corpus/ by hand if it is worth
# keeping.
work=$(mktemp -d)
echo "fuzz/run.sh: $target for ${seconds}s; scratch corpus and artifacts: $work"
"$build/${target}_fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=10 -seed="$seed" \
    -artifact_prefix="$work/" "$work" "$here/corpus/$target"
