#!/usr/bin/env bash
# The real binary in a Wayland session: a headless Wayland compositor runs beside
# the X display, as XWayland runs beside a Wayland desktop. The program must come
# up on X11 there, and say in one line what is missing when no X display exists.
# The session has a bus of its own, started as a desktop session's bus is (detached,
# as GLib's autolaunch or the user's service manager start it): the program's portal
# probe starts the desktop portal there, which starts the document portal with its
# FUSE mount in the runtime folder. end_session ends all of that.
# Usage: wayland.sh BUILD_DIR   (run under xvfb-run)
set -euo pipefail
# shellcheck source=../lib/session.sh
source "$(dirname "$0")/../lib/session.sh"

build_dir=$(cd "$1" && pwd)
work=$(mktemp -d)
app_pid=""
compositor_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$compositor_pid" ] && kill "$compositor_pid" 2>/dev/null || true
  end_session "$work"
}
trap cleanup EXIT

isolate_home "$work"

fail() { echo "wayland: FAILED: $*" >&2; exit 1; }

[ -n "${DISPLAY:-}" ] || fail "no X display: run under xvfb-run"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
dbus-daemon --session --fork --nopidfile --address="$DBUS_SESSION_BUS_ADDRESS" >"$work/dbus.log" 2>&1
wait_for 5 test -S "$XDG_RUNTIME_DIR/bus" || fail "no session bus"
weston --backend=headless-backend.so --socket=wayland-test --idle-time=0 --no-config \
  >"$work/compositor.log" 2>&1 &
compositor_pid=$!
wait_for 10 test -S "$XDG_RUNTIME_DIR/wayland-test" || fail "the compositor did not start"
export WAYLAND_DISPLAY=wayland-test

# 1. With both displays: up on X11, its window on the X display, nothing on stderr.
"$build_dir/zorvanto" 2>"$work/app.err" &
app_pid=$!
wait_for 15 xdotool search --name '^Zorvanto$' ||
  { cat "$work/app.err" >&2; fail "no window on the X display"; }
sleep 1
kill -0 "$app_pid" 2>/dev/null || { cat "$work/app.err" >&2; fail "the program ended"; }
kill "$app_pid"; wait "$app_pid" 2>/dev/null || true; app_pid=""
[ -s "$work/app.err" ] && { cat "$work/app.err" >&2; fail "the program wrote to standard error"; }
echo "wayland: with a Wayland compositor and an X display the program runs on X11"

# 2. Wayland only: a failed start with one line that names the missing display.
status=0
env -u DISPLAY "$build_dir/zorvanto" 2>"$work/app.err" || status=$?
[ "$status" != 0 ] || fail "started without an X display"
[ "$(wc -l <"$work/app.err")" -le 1 ] || { cat "$work/app.err" >&2; fail "more than one line"; }
grep -q 'X11 display.*DISPLAY' "$work/app.err" ||
  { cat "$work/app.err" >&2; fail "the error does not name the X display"; }
echo "wayland: without an X display: status $status, \"$(cat "$work/app.err")\""
echo "wayland: passed"
