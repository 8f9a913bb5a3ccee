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
# shellcheck source=sway_session.sh
source "$(dirname "$0")/sway_session.sh"

here=$(cd "$(dirname "$0")" && pwd)
find_app "wayland" "$1"
sway_session "wayland" "$here/run.sh" "$build_dir"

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
