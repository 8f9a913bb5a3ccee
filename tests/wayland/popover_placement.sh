#!/usr/bin/env bash
# The popover in a sway session: opened by a click on the status item on
# waybar's tray (a pointer of wayvnc's, since headless sway has none), it lies
# flush under the bar at the item, wholly on the output, at the same place each
# time, and the item's second click hides it. XWayland hands a window's
# transparent margin the pointer whatever its shape, so the window is just the
# visible panel. The application runs on sway's XWayland with the session's
# SWAYSOCK, as sway's children do. Runs as an unprivileged user, since sway
# refuses root.
# Usage: bash tests/wayland/popover_placement.sh BUILD_DIR
set -euo pipefail
# shellcheck source=sway_session.sh
source "$(dirname "$0")/sway_session.sh"

here=$(cd "$(dirname "$0")" && pwd)
find_app "sway popover" "$1"
sway_session "sway popover" "$here/popover_placement.sh" "$build_dir"

SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock | head -n 1)
export SWAYSOCK

# In waybar's own layer, as Debian ships its configuration: below windows, so
# that a window over the bar takes the bar's clicks.
cat >"$XDG_CONFIG_HOME/waybar/config" <<'CONF'
{ "position": "top", "height": 28, "modules-right": ["tray"],
  "tray": { "icon-size": 20, "spacing": 4 } }
CONF
waybar >"$work/waybar.log" 2>&1 &
pids+=("$!")
wait_for 10 gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
  --method org.freedesktop.DBus.GetNameOwner org.kde.StatusNotifierWatcher || fail "no watcher"

DISPLAY=$(cat "$work/display") GDK_BACKEND=x11 "$app" >"$work/app.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")
item=""
find_item() {
  item=$(gdbus call --session --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher \
    --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher \
    RegisteredStatusNotifierItems | grep -o "org.kde.StatusNotifierItem-$app_pid-[0-9]*")
  [ -n "$item" ]
}
wait_for 15 find_item || fail "the item did not register with waybar's watcher"

# Where the bar shows the item: the paused glyph's light pixels, on grim's screenshot.
glyph_at() {
  grim "$work/bar.png" && /usr/bin/python3 - "$work/bar.png" <<'PY'
import sys
import gi
gi.require_version('GdkPixbuf', '2.0')
from gi.repository import GdkPixbuf
p = GdkPixbuf.Pixbuf.new_from_file(sys.argv[1])
data, step, stride = p.get_pixels(), p.get_n_channels(), p.get_rowstride()
xs = [x for y in range(28) for x in range(p.get_width() - 200, p.get_width())
      if min(data[y * stride + x * step:y * stride + x * step + 3]) > 200]
sys.exit(1) if len(xs) < 5 else print(round(sum(xs) / len(xs)))
PY
}
wait_for 15 glyph_at || fail "the glyph is not on the bar"
click_x=$(glyph_at)
click_y=14
echo "sway popover: the item at x $click_x on the bar"

wayvnc -u "$XDG_RUNTIME_DIR/vnc" >"$work/wayvnc.log" 2>&1 &
pids+=("$!")
wait_for 10 test -S "$XDG_RUNTIME_DIR/vnc" || fail "wayvnc did not start"
# Opened by the host's own Activate at the item: waybar 0.9's real click sends
# the point within the item, not on the output, and the popover would open at
# the output's left edge.
activate() {
  gdbus call --session --dest "$item" --object-path /StatusNotifierItem \
    --method org.kde.StatusNotifierItem.Activate "$click_x" "$click_y" >/dev/null
}
click_item() {
  /usr/bin/python3 "$here/vnc_pointer.py" "$XDG_RUNTIME_DIR/vnc" "$click_x" "$click_y" click ||
    fail "could not click through wayvnc"
}
# The host's calls of the item's Activate, as the bus carries them: a click that
# reaches the bar's item, not a window over it, is one more.
dbus-monitor --session "type='method_call',interface='org.kde.StatusNotifierItem',member='Activate'" \
  >"$work/activations.log" 2>&1 &
pids+=("$!")
activations() { grep -c 'member=Activate' "$work/activations.log" || true; }

# The screen's pixels at the middle of each edge of a rectangle, just inside it,
# are the panel's own (light, where the bar and the desktop are dark): the window
# has no margin beyond its panel.
edges_are_panel() {  # X Y W H
  grim "$work/screen.png" && /usr/bin/python3 - "$work/screen.png" "$@" <<'PY'
import sys
import gi
gi.require_version('GdkPixbuf', '2.0')
from gi.repository import GdkPixbuf
p = GdkPixbuf.Pixbuf.new_from_file(sys.argv[1])
x, y, w, h = map(int, sys.argv[2:])
data, step, stride = p.get_pixels(), p.get_n_channels(), p.get_rowstride()
def rgb(px, py):
    at = py * stride + px * step
    return tuple(data[at:at + 3])
points = {'top': (x + w // 2, y), 'bottom': (x + w // 2, y + h - 1),
          'left': (x, y + h // 2), 'right': (x + w - 1, y + h // 2)}
dark = {edge: rgb(*at) for edge, at in points.items() if min(rgb(*at)) < 200}
sys.exit(f'not the panel at the window\'s edges: {dark}' if dark else 0)
PY
}

# shellcheck source=sway_popover.sh
source "$here/sway_popover.sh"

first=""
for opening in 1 2 3; do
  activate
  rect=$(steady popover_rect) || fail "opening $opening: the popover did not open"
  read -r x y w h <<<"$rect"
  echo "sway popover: opening $opening at $x,$y, ${w}x$h"
  # The window is the visible panel (380 px wide): it meets the bar and keeps to
  # the output.
  [ "$w" -eq 380 ] || fail "opening $opening: the window is $w px wide, the panel 380"
  [ "$y" -eq 28 ] || fail "opening $opening: the panel's top at $y, the bar ends at 28"
  [ "$x" -ge 0 ] && [ $((x + w)) -le 1280 ] ||
    fail "opening $opening: the panel at x $x..$((x + w)) leaves the output"
  [ "$x" -le "$click_x" ] && [ "$click_x" -lt $((x + w)) ] ||
    fail "opening $opening: the panel is not under the item at $click_x"
  [ -z "$first" ] || [ "$rect" = "$first" ] || fail "opening $opening at $rect, the first at $first"
  first=$rect
  sleep 1 # the panel drawn
  edges_are_panel "$x" "$y" "$w" "$h" || fail "opening $opening: the window has a margin"
  sleep 0.5 # a second click sooner would be a double click
  before=$(activations)
  click_item
  for _ in $(seq 25); do [ -z "$(popover_rect)" ] && break; sleep 0.2; done
  [ -z "$(popover_rect)" ] || fail "opening $opening: the item's second click did not hide the popover"
  [ "$(activations)" -gt "$before" ] || fail "opening $opening: the click on the item did not reach the bar"
done
echo "sway popover: three openings at $first, the window just the panel, flush under the bar at the item, hidden by the item's click"
