#!/bin/sh
# Runs the tray test on the current (virtual) display with a window manager and
# a system tray host. Usage: run_tray_desktop_test.sh <test binary> <artefact dir>
set -u
binary="$1"
export ZORVANTO_ARTIFACTS="$2"
home=$(mktemp -d)
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
openbox >/dev/null 2>&1 &
wm=$!
sleep 0.5
trayer --edge top --align right --widthtype request --height 24 --transparent false \
  --tint 0x202020 --SetDockType true >/dev/null 2>&1 &
tray=$!
sleep 0.5
"$binary"
status=$?
kill "$tray" "$wm" 2>/dev/null
rm -rf "$home"
exit $status
