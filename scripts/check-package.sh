#!/usr/bin/env bash
# Builds the Debian package from a build folder, has Debian's checker lintian
# look at it (an error fails the check, warnings are shown), installs it, and
# checks the installed program as a user meets it: its documentation and
# stripped programs, --help, --version, an unknown option,
# the desktop entries, the metainfo, a start under the offscreen platform with
# a fresh HOME that ends on SIGTERM with the settings file written under
# $XDG_CONFIG_HOME. Removes the package again. Needs root (dpkg).
#   scripts/check-package.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-${KIV_BUILD_DIR:-$root/build}}" && pwd) # apt-get takes a package file by its path

fail() { echo "check-package: $*" >&2; exit 1; }
# Each check reads a command's whole output before matching: under pipefail a
# `grep -q` that stops at the first match can kill the writer with SIGPIPE and
# turn a found line into a failure, depending on how the output was chunked.
says() { local out; out=$("${@:2}") && grep -q -- "$1" <<<"$out"; }

(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls -t "$build"/kiv-monitor_*.deb | sed -n 1p)
echo "check-package: $deb"
dpkg-deb -f "$deb" Depends
lintian --fail-on error "$deb" || fail "lintian reports an error"
apt-get install -y -qq "$deb" >/dev/null
trap 'dpkg -P kiv-monitor >/dev/null || true' EXIT

for program in /usr/bin/kiv-monitor /usr/bin/kiv-relay-sim /usr/bin/kiv-ini; do
  [[ -x $program ]] || fail "$program is not installed"
done
# GStreamer is the playback module's, opened at the first sound; the program
# looks for it in ../lib/kiv-monitor/modules from its folder.
module=/usr/lib/kiv-monitor/modules/kiv-playback.so
[[ -f $module ]] || fail "the playback module $module is not installed"
says 'libgstreamer-1.0' ldd "$module" || fail "$module does not link GStreamer: $(ldd "$module" 2>&1)"
! says 'libgst' ldd /usr/bin/kiv-monitor || fail "kiv-monitor links GStreamer itself"
# Each list is played by kiv-play beside the module, which the program finds
# where it finds the module; it links neither GStreamer nor Qt's GUI.
player=/usr/lib/kiv-monitor/modules/kiv-play
[[ -x $player ]] || fail "the list player $player is not installed"
! says 'libgst\|libQt6Gui\|libQt6Widgets' ldd "$player" || fail "$player links more than it needs"

help=$(kiv-monitor --help)
grep -q -- "--data <DIR>" <<<"$help" || fail "--help does not list --data"
grep -q -- "--demo <DIR>" <<<"$help" || fail "--help does not list --demo"
version=$(kiv-monitor --version)
want="Kiv Monitor $(sed -n 's/^project(KivMonitor VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
[[ $version == "$want" ]] || fail "--version says '$version', not '$want'"
set +e
error=$(kiv-monitor --no-such-option 2>&1 >/dev/null)
code=$?
set -e
[[ $code -eq 2 ]] || fail "an unknown option exits with $code, not 2"
grep -q "no-such-option" <<<"$error" || fail "the error does not name the option: $error"

doc=/usr/share/doc/kiv-monitor
for file in copyright changelog.gz README.md tools/relay-sim/README.md; do
  [[ -f $doc/$file ]] || fail "no $doc/$file"
done
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$doc/copyright" ||
  fail "the copyright file is not in the machine-readable format"
grep -q '^License: GPL-3.0+$' "$doc/copyright" || fail "the copyright file names no GPL-3.0+"
changelog=$(zcat "$doc/changelog.gz")
[[ ${changelog%%$'\n'*} == "kiv-monitor ($(dpkg-deb -f "$deb" Version))"* ]] ||
  fail "the changelog does not start with this version"
for program in /usr/bin/kiv-monitor /usr/bin/kiv-relay-sim /usr/bin/kiv-ini "$module" "$player"; do
  says ', stripped' file "$program" || fail "$program carries its debug information"
done

desktop-file-validate /usr/share/applications/io.github.kivmonitor.KivMonitor.desktop
desktop-file-validate /etc/xdg/autostart/kiv-monitor.desktop
grep -q '^Hidden=true' /etc/xdg/autostart/kiv-monitor.desktop || fail "autostart is on by default"
appstreamcli validate --no-net /usr/share/metainfo/io.github.kivmonitor.KivMonitor.metainfo.xml
[[ -f /usr/share/icons/hicolor/scalable/apps/kiv-monitor.svg ]] || fail "no icon"
[[ -f /usr/share/kiv-monitor/demo/Kiv.db3 ]] || fail "no demo message store"

home=$(mktemp -d)
demo="$home/demo"
HOME=$home kiv-monitor --demo "$demo" >/dev/null
[[ -f $demo/Kiv.db3 && -d $demo/Sound ]] || fail "--demo laid nothing in $demo"
[[ $(kiv-ini "$demo/kiv-monitor.ini" ComPort BaudRate) == 38400 ]] || fail "--demo laid no rate 38400"
[[ $(kiv-ini "$demo/kiv-monitor.ini" Ruang Ruang1) == "Lab Komputer 1" ]] || fail "--demo laid no rooms"

HOME=$home QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$home/cfg" XDG_DATA_HOME="$home/data" \
  kiv-monitor > "$home/out.log" 2>&1 &
pid=$!
# The program catches SIGTERM once its handler is in place; wait for that.
for _ in $(seq 1 200); do
  mask=$(awk '/^SigCgt:/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
  (( (16#${mask:-0} >> 14) & 1 )) && break
  sleep 0.1
done
kill -TERM "$pid"
wait "$pid" || fail "the program ended with $? after SIGTERM: $(cat "$home/out.log")"
ini="$home/cfg/kiv-monitor/kiv-monitor.ini"
[[ -f $ini ]] || fail "no settings file at $ini"
[[ $(kiv-ini "$ini" ComPort BaudRate) == 19200 ]] || fail "the settings file lacks the first-run values"
[[ -n $(kiv-ini "$ini" Ruang Status1) ]] || fail "the close did not save the timetable"
[[ -d $home/data/kiv-monitor ]] || fail "no data folder under \$XDG_DATA_HOME"
rm -rf "$home"

dpkg -P kiv-monitor >/dev/null
trap - EXIT
[[ ! -e /usr/bin/kiv-monitor ]] || fail "the package did not go away"
echo "check-package: passed"
