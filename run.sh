#!/usr/bin/env bash
# Installs what is missing, builds, lays the demo data beside the program,
# starts the simulated relay controller and then Kiv Monitor connected to it.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/install-deps.sh"
# Only the program and its tools: the tests are test.sh's business.
KIV_BUILD_TARGETS="kiv-monitor kiv-relay-sim kiv-ini" "$root/scripts/build.sh"
bin="${KIV_BUILD_DIR:-$root/build}/bin"
if [[ -x "$root/demo/make-demo-data.sh" ]]; then
  "$root/demo/make-demo-data.sh" "$bin"
fi
sim_pid=""
if [[ -x "$bin/kiv-relay-sim" ]]; then
  "$bin/kiv-relay-sim" --link "$bin/ttyKIV" > "$bin/relay-sim.log" &
  sim_pid=$!
  trap '[[ -n "$sim_pid" ]] && kill "$sim_pid" 2>/dev/null || true' EXIT
  # The monitor finds the simulator through the device setting, unless the
  # operator already chose a device.
  if [[ -z "$("$bin/kiv-ini" "$bin/kiv-monitor.ini" ComPort Device)" ]]; then
    "$bin/kiv-ini" "$bin/kiv-monitor.ini" ComPort Device "$bin/ttyKIV"
  fi
fi
# A timetable that was never saved (no Status1: every close writes one) gets
# three demo rooms, so "Set All" ▸ "Now-00" and "Start" have something to announce.
ini="$bin/kiv-monitor.ini"
if [[ -z "$("$bin/kiv-ini" "$ini" Ruang Status1)" ]]; then
  n=1
  for room in "Lab Komputer 1" "Lab Komputer 2" "Ruang 3A"; do
    "$bin/kiv-ini" "$ini" Ruang "Ruang$n" "$room"
    "$bin/kiv-ini" "$ini" Ruang "Status$n" 1111111
    n=$((n + 1))
  done
fi
"$bin/kiv-monitor" "$@"
