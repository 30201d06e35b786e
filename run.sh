#!/usr/bin/env bash
# Installs what is missing, builds, lays the demo beside the program, starts
# the simulated relay controller and then Kiv Monitor connected to it. Ends
# with what to do in the window.
#
#   KIV_RUN_BUILT=1      take the build folder as it is: install and build nothing
#   KIV_RUN_NO_WINDOW=1  lay the demo and start the simulator, print the steps,
#                        then stop the simulator instead of starting the window
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
if [[ ${KIV_RUN_BUILT:-0} != 1 ]]; then
  "$root/scripts/install-deps.sh"
  # Only the program, its tools and the demo data: the tests are test.sh's business.
  KIV_BUILD_TARGETS="kiv-monitor kiv-relay-sim kiv-ini kiv-demo-data" "$root/scripts/build.sh"
fi
bin="${KIV_BUILD_DIR:-$root/build}/bin"
link="$bin/ttyKIV"
log="$bin/relay-sim.log"

# The program's own --demo lays the message store, the sounds and the
# settings (the controller's rate, the simulator's link, three demo rooms),
# each only where the folder has none yet, so a second run keeps what the
# operator changed. A settings file beside the program makes it portable.
"$bin/kiv-monitor" --demo "$bin" > /dev/null

"$bin/kiv-relay-sim" --link "$link" > "$log" &
sim_pid=$!
# Waits for the simulator to end, so it has closed its link and logged its
# exit before the script returns.
trap 'kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null; true' EXIT
# The port can be opened once the simulator has made its link.
for _ in $(seq 1 100); do
  grep -q ' READY ' "$log" 2>/dev/null && break
  kill -0 "$sim_pid" 2>/dev/null || break
  sleep 0.1
done
if ! grep -q ' READY ' "$log" 2>/dev/null; then
  echo "run.sh: the relay simulator did not start; its log is $log" >&2
  exit 1
fi

echo "The relay simulator kiv-relay-sim runs on $link; its log is $log"
echo "In the window: on \"Konfigurasi\" switch the port on; on \"Monitor 1\" choose \"Set All\" ▸ \"Now-00\" and press \"Start\"; within two minutes the \"Log\" page and the simulator's log show the announcement."
echo "To stop: close the window (or press Ctrl+C here); the simulator stops with it."
if [[ ${KIV_RUN_NO_WINDOW:-0} == 1 ]]; then
  exit 0
fi
"$bin/kiv-monitor" "$@"
