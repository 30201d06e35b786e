#!/bin/sh
# Pictures of the pages outside the window in each language: the calendar
# page, the day report, the port dialog (offscreen) and the status page (in
# Debian's chromium, headless, with the tests' exam-morning fixture).
#   Usage: docs/language/make-screenshots.sh [BUILD]   (default: build)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
"$build/bin/kiv-language-pages" "$here"
for lang in id en; do
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    "$build/bin/kiv-status-fixture" 0 "[--3-----]" "$lang" >"$fifo" &
    fixture=$!
    read -r port <"$fifo"
    chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --window-size=1024,900 \
        --screenshot="$here/status-page-$lang.png" "http://127.0.0.1:$port/" 2>/dev/null
    echo "$here/status-page-$lang.png"
    kill "$fixture"
    wait "$fixture" 2>/dev/null || true
    rm -f "$fifo"
done
