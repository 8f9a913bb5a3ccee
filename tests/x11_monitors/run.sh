#!/usr/bin/env bash
# The popover on an X desktop of two monitors (two RandR outputs of Xorg's dummy
# driver), under i3 with i3bar's tray on the 1024x600 monitor only, the other
# 1280x800: with the monitors side by side and stacked, a click on the item
# opens the popover's visible panel on the item's monitor, flush under the item,
# and the pointer's way from the item down into the panel keeps it open (i3
# focuses what the pointer enters, and the popover hides when it loses focus).
# Usage: bash tests/x11_monitors/run.sh BUILD_DIR   (as root: Xorg opens no device)
set -euo pipefail
# shellcheck source=../lib/session.sh
source "$(dirname "$0")/../lib/session.sh"

here=$(cd "$(dirname "$0")" && pwd)
find_app "x11 monitors" "$1"
work=$(mktemp -d)
pids=()
fail() { echo "x11 monitors: FAILED: $*" >&2; exit 1; }
trap 'status=$?; stop_started "$status" "$work" 30; end_session "$work"; exit "$status"' EXIT
isolate_home "$work"

Xorg -displayfd 3 -config "$here/xorg.conf" -configdir "$work" -noreset -nolisten tcp \
  -logfile "$work/xorg.log" -novtswitch -sharevts 3>"$work/display" 2>"$work/xorg.err" &
pids+=("$!")
wait_for 10 test -s "$work/display" || fail "Xorg did not start"
DISPLAY=:$(cat "$work/display")
export DISPLAY
xrandr --newmode small 49.00 1024 1072 1168 1312 600 603 613 624 -hsync +vsync
xrandr --newmode large 83.50 1280 1352 1480 1680 800 803 809 831 -hsync +vsync
xrandr --addmode DUMMY0 small
xrandr --addmode DUMMY1 large

export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/run/bus"
dbus-daemon --session --nofork --nopidfile --address="$DBUS_SESSION_BUS_ADDRESS" >"$work/dbus.log" 2>&1 &
pids+=("$!")
wait_for 5 test -S "$work/run/bus" || fail "no session bus"

# The small monitor's bar and tray; the large one is primary, as a laptop's
# screen would be beside the monitor that holds the bar.
cat >"$work/i3.conf" <<'CONF'
# i3 config file (v4)
font pango:DejaVu Sans 8
bar {
  output DUMMY0
  tray_output DUMMY0
  position top
  colors {
    background #3050a0
  }
}
CONF

# "X Y W H" of a window on the screen.
box() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
    /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}'
}
# The popover, or nothing while it is hidden: neither the tray's plug (named in lower
# case) nor the item's tooltip.
popover() {
  local id
  for id in $(xdotool search --onlyvisible --name '^Zorvanto$' 2>/dev/null); do
    read -r _ _ w _ <<<"$(box "$id")"
    if [ "$w" -gt 300 ]; then box "$id"; return 0; fi
  done
}
# The box of the panel's light pixels inside a window's box, read from the screen.
panel_in() {  # panel_in X Y W H
  /usr/bin/python3 - "$@" <<'PY'
import sys
import gi
gi.require_version('Gdk', '3.0')
from gi.repository import Gdk
x, y, w, h = map(int, sys.argv[1:])
root = Gdk.get_default_root_window()
left, top = max(0, x), max(0, y)
shot = Gdk.pixbuf_get_from_window(root, left, top, min(w, root.get_width() - left), min(h, root.get_height() - top))
data, step, stride = shot.get_pixels(), shot.get_n_channels(), shot.get_rowstride()
xs, ys = [], []
for row in range(shot.get_height()):
    for col in range(shot.get_width()):
        if min(data[row * stride + col * step:row * stride + col * step + 3]) > 200:
            xs.append(col)
            ys.append(row)
if not xs:
    sys.exit(1)
print(left + min(xs), top + min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)
PY
}

check_layout() {  # check_layout NAME SCREEN SMALL_AT LARGE_AT
  local name=$1 wm app_pid item bar
  xrandr --fb "$2" --output DUMMY1 --mode large --pos "$4" --primary --output DUMMY0 --mode small --pos "$3"
  local mx=${3%x*} my=${3#*x}
  i3 -c "$work/i3.conf" >"$work/i3-$name.log" 2>&1 &
  wm=$!
  pids+=("$wm")
  wait_for 10 xdotool search --class i3bar || fail "$name: no i3bar"
  "$app" >"$work/app-$name.log" 2>&1 &
  app_pid=$!
  pids+=("$app_pid")
  find_item() {
    item=$(xdotool search --onlyvisible --name '^zorvanto$' | head -n 1)
    [ -n "$item" ]
  }
  wait_for 15 find_item || fail "$name: the item is not on i3bar's tray"
  sleep 1
  read -r ix iy iw ih <<<"$(box "$item")"
  bar=$(xdotool search --class i3bar | while read -r id; do box "$id"; done | awk -v y="$my" '$2 == y' | head -n 1)
  read -r _ _ _ bh <<<"$bar"
  local cx=$((ix + iw / 2)) cy=$((iy + ih / 2))
  echo "x11 monitors: $name: the small monitor at $3, the item at $ix,$iy ${iw}x$ih, the bar ${bh} px high"

  # The pointer comes from the large monitor, as the user's would.
  xdotool mousemove "${4%x*}" "$((${4#*x} + 400))" sleep 0.3 mousemove "$cx" "$cy" sleep 0.3 click 1
  local at
  at=$(steady popover) || fail "$name: the click on the item opened no popover"
  sleep 1 # the panel drawn
  local panel
  panel=$(panel_in $at) || fail "$name: no panel in the popover at $at"
  read -r px py pw ph <<<"$panel"
  echo "x11 monitors: $name: the popover at $at, its panel at $px,$py ${pw}x$ph"
  [ "$px" -ge "$mx" ] && [ $((px + pw)) -le $((mx + 1024)) ] && [ "$py" -ge "$my" ] &&
    [ $((py + ph)) -le $((my + 600)) ] || fail "$name: the panel leaves the item's monitor"
  # i3 leaves the X tray no room to say where the bar ends: the item's bottom edge is the line.
  [ "$py" -ge $((iy + ih)) ] && [ "$py" -le $((my + bh)) ] ||
    fail "$name: the panel's top at $py, the item ends at $((iy + ih)), the bar at $((my + bh))"
  [ "$px" -le "$cx" ] && [ "$cx" -lt $((px + pw)) ] || fail "$name: the panel is not under the item"

  # From the item straight down into the panel, a few pixels at a time.
  for ((y = cy; y <= py + 60; y += 4)); do xdotool mousemove "$cx" "$y"; sleep 0.02; done
  sleep 1
  [ "$(popover)" = "$at" ] || fail "$name: the pointer's way into the panel left the popover at '$(popover)'"
  echo "x11 monitors: $name: the panel under the item on its monitor, kept open on the way in"
  kill "$app_pid" "$wm"
  wait "$app_pid" "$wm" 2>/dev/null || true
}

check_layout side-by-side 2304x800 1280x0 0x0
check_layout stacked 1280x1400 0x0 0x600
