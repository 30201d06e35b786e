#!/bin/sh
# Screenshots of the status page with the tests' exam-morning fixture (zone 3
# on), at a desk's and a phone's size, in Debian's chromium, headless.
#   Usage: docs/status-page/make-screenshots.sh [BUILD]   (default: build)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
fifo=$(mktemp -u)
mkfifo "$fifo"
"$build/bin/kiv-status-fixture" 0 "[--3-----]" >"$fifo" &
fixture=$!
trap 'kill $fixture 2>/dev/null; rm -f "$fifo"' EXIT
read -r port <"$fifo"
for size in 1024,900 390,844; do
    name=status-page-$(echo "$size" | tr , x).png
    chromium --headless --no-sandbox --disable-gpu --hide-scrollbars \
        --window-size="$size" \
        --screenshot="$here/$name" "http://127.0.0.1:$port/" 2>/dev/null
    echo "$here/$name"
done
