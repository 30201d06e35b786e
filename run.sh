#!/usr/bin/env bash
# Installs what is missing, builds, lays the demo data beside the program,
# starts the simulated relay controller and then Kiv Monitor connected to it.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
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
  ini="$bin/kiv-monitor.ini"
  if [[ -z "$("$bin/kiv-ini" "$ini" ComPort Device)" ]]; then
    "$bin/kiv-ini" "$ini" ComPort Device "$bin/ttyKIV"
  fi
fi
"$bin/kiv-monitor" "$@"
