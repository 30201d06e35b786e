#!/bin/sh
# A screenshot of the real program's status page during an announcement:
# the end-to-end browser test takes it at the moment the page shows zone 3
# on (kiv-monitor on the demo, kiv-relay-sim, the sound server's null sink).
# About a minute, as the test waits for a whole minute of the clock.
#   Usage: docs/status-page/make-program-screenshot.sh [BUILD]   (default: build)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
cd "$build"
KIV_STATUS_PAGE_SCREENSHOT="$here/program-zone-3-on.png" \
    ctest -L browser -R Window --output-on-failure
echo "$here/program-zone-3-on.png"
