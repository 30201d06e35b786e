#!/usr/bin/env bash
# Makes sure a PulseAudio server with a null sink ("kivnull", the default sink)
# answers, so playback and volume tests have a real audio endpoint without
# sound hardware. Leaves an already running server alone.
set -euo pipefail
if pactl info >/dev/null 2>&1; then
  exit 0
fi
pulseaudio -D --exit-idle-time=-1 --disallow-exit -n \
  --load="module-null-sink sink_name=kivnull" \
  --load=module-native-protocol-unix
for _ in $(seq 1 50); do
  pactl info >/dev/null 2>&1 && break
  sleep 0.1
done
pactl set-default-sink kivnull
pactl info | grep -E 'Server Name|Default Sink'
