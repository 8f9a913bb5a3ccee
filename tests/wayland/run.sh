#!/usr/bin/env bash
# The status item in a Wayland session: a headless sway with waybar's tray (a
# status-notifier host) started after the application, which runs on sway's
# XWayland. waybar talks to the bus through bus_relay.py, which delivers an
# item's registration that comes before waybar's host has registered right
# before that host's registration: the moment its watcher is up and its host
# does not listen yet. Passes when the item registers with waybar's
# watcher and its glyph is on the bar's screenshot (grim). Runs as an
# unprivileged user, since sway refuses root.
# Usage: bash tests/wayland/run.sh BUILD_DIR
set -euo pipefail
# shellcheck source=../lib/session.sh
source "$(dirname "$0")/../lib/session.sh"

build_dir=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
app="$build_dir/zorvanto"
[ -x "$app" ] || { echo "wayland: no $app" >&2; exit 1; }

if [ "$(id -u)" -eq 0 ] && [ -z "${ZORVANTO_WAYLAND_INNER:-}" ]; then
  work=$(mktemp -d)
  chmod 755 "$work"
  chown nobody:nogroup "$work"
  status=0
  ZORVANTO_WAYLAND_INNER="$work" setpriv --reuid=nobody --regid=nogroup --clear-groups \
    bash "$here/run.sh" "$build_dir" || status=$?
  rm -rf "$work"
  exit "$status"
fi
work=${ZORVANTO_WAYLAND_INNER:-$(mktemp -d)}

pids=()
cleanup() {
  local status=$?
  set +e
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
  wait 2>/dev/null
  if [ "$status" != 0 ]; then
    for log in "$work"/*.log; do echo "--- $(basename "$log")" >&2; tail -n 20 "$log" >&2; done
  fi
  [ -n "${ZORVANTO_WAYLAND_INNER:-}" ] || rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
fail() { echo "wayland: FAILED: $*" >&2; exit 1; }
isolate_home "$work"
mkdir -p "$XDG_CONFIG_HOME/waybar"
unset DISPLAY WAYLAND_DISPLAY

export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
dbus-daemon --session --nofork --nopidfile --address="$DBUS_SESSION_BUS_ADDRESS" >"$work/dbus.log" 2>&1 &
pids+=("$!")
wait_for 5 test -S "$XDG_RUNTIME_DIR/bus" || fail "no session bus"

# sway tells its children where its XWayland display is.
cat >"$work/sway.conf" <<CONF
output HEADLESS-1 resolution 1280x800
xwayland enable
exec sh -c 'echo \$DISPLAY > $work/display'
CONF
WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
pids+=("$!")
wait_for 10 sh -c "ls '$XDG_RUNTIME_DIR' | grep -q '^wayland-[0-9]*\$'" || fail "sway did not start"
WAYLAND_DISPLAY=$(ls "$XDG_RUNTIME_DIR" | grep -m1 '^wayland-[0-9]*$')
export WAYLAND_DISPLAY
wait_for 10 test -s "$work/display" || fail "no XWayland display"

# The application first, the bar a moment later: the item moves to the
# watcher that appears after it started.
DISPLAY=$(cat "$work/display") GDK_BACKEND=x11 "$app" >"$work/app.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")
sleep 2
kill -0 "$app_pid" 2>/dev/null || fail "the application ended"

cat >"$XDG_CONFIG_HOME/waybar/config" <<'CONF'
{ "layer": "top", "position": "top", "height": 28, "modules-right": ["tray"],
  "tray": { "icon-size": 20, "spacing": 4 } }
CONF
python3 "$here/bus_relay.py" "$XDG_RUNTIME_DIR/relay" "$XDG_RUNTIME_DIR/bus" >"$work/relay.log" 2>&1 &
pids+=("$!")
wait_for 5 test -S "$XDG_RUNTIME_DIR/relay" || fail "no bus relay"
DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/relay" waybar >"$work/waybar.log" 2>&1 &
pids+=("$!")
registered() {
  gdbus call --session --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher \
    --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher \
    RegisteredStatusNotifierItems
}
wait_for 15 sh -c "gdbus call --session --dest org.kde.StatusNotifierWatcher \
  --object-path /StatusNotifierWatcher --method org.freedesktop.DBus.Properties.Get \
  org.kde.StatusNotifierWatcher RegisteredStatusNotifierItems | grep -q 'StatusNotifierItem-$app_pid-'" ||
  fail "the item did not register with waybar's watcher"
echo "wayland: registered: $(registered)"
grep -q 'the host registers' "$work/relay.log" || fail "waybar's start did not go through the relay"

# The paused glyph's white triangle in the bar's tray, at its right end.
shown() {
  grim "$work/shot.png" &&
    /usr/bin/python3 - "$work/shot.png" <<'PY'
import sys
import gi
gi.require_version('GdkPixbuf', '2.0')
from gi.repository import GdkPixbuf
p = GdkPixbuf.Pixbuf.new_from_file(sys.argv[1])
data, step, stride = p.get_pixels(), p.get_n_channels(), p.get_rowstride()
light = 0
for y in range(28):
    for x in range(p.get_width() - 200, p.get_width()):
        r, g, b = data[y * stride + x * step:y * stride + x * step + 3]
        light += min(r, g, b) > 200
print('light pixels in the tray:', light)
sys.exit(0 if light > 5 else 1)
PY
}
wait_for 15 shown || fail "the glyph is not on the bar"
shown
mkdir -p "$build_dir/test-artifacts/wayland" 2>/dev/null && cp "$work/shot.png" "$build_dir/test-artifacts/wayland/" 2>/dev/null || true
sed 's/^/wayland: /' "$work/relay.log"
echo "wayland: the status item is on waybar's tray"
