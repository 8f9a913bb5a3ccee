#!/usr/bin/env bash
# The popover in a sway session of two outputs, one above the other: a 1024x600
# output on top of a 1280x800 one, swaybar with its tray on the upper one only. A
# real click on the item (wayvnc's pointer on the upper output) opens the
# popover's panel flush under the bar at the item, wholly on the upper output,
# and the pointer's way from the item down into the panel keeps it open (sway's
# focus follows the pointer, and the popover hides when it loses focus). Runs
# as an unprivileged user, since sway refuses root.
# Usage: bash tests/wayland/stacked_outputs.sh BUILD_DIR
set -euo pipefail
# shellcheck source=sway_session.sh
source "$(dirname "$0")/sway_session.sh"

here=$(cd "$(dirname "$0")" && pwd)
find_app "sway stacked outputs" "$1"
upper_width=1024 upper_height=600 bar_height=26
# shellcheck disable=SC2034 # read by sway_session
sway_outputs=2
# shellcheck disable=SC2034
sway_config="output HEADLESS-1 position 0 $upper_height
output HEADLESS-2 resolution ${upper_width}x$upper_height position 0 0
bar {
  output HEADLESS-2
  tray_output HEADLESS-2
  position top
  height $bar_height
}"
sway_session "sway stacked outputs" "$here/stacked_outputs.sh" "$build_dir"

SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock | head -n 1)
export SWAYSOCK

# The layout as the outputs report it.
outputs=$(swaymsg -t get_outputs | /usr/bin/python3 -c '
import json, sys
for o in sorted(json.load(sys.stdin), key=lambda o: o["name"]):
    r = o["rect"]
    print(o["name"], r["x"], r["y"], r["width"], r["height"])
')
[ "$outputs" = "HEADLESS-1 0 $upper_height 1280 800
HEADLESS-2 0 0 $upper_width $upper_height" ] || fail "the outputs are not stacked: $outputs"
# swaybar serves the watcher itself when no other does.
wait_for 15 gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
  --method org.freedesktop.DBus.GetNameOwner org.kde.StatusNotifierWatcher || fail "no watcher"
# The top of what the upper output's workspace leaves to windows: the bar's bottom edge.
work_top=$(swaymsg -t get_workspaces | /usr/bin/python3 -c '
import json, sys
print(next(w["rect"]["y"] for w in json.load(sys.stdin) if w["output"] == "HEADLESS-2"))')
[ "$work_top" -eq "$bar_height" ] || fail "the upper workspace starts at $work_top, the bar ends at $bar_height"

DISPLAY=$(cat "$work/display") GDK_BACKEND=x11 "$app" >"$work/app.log" 2>&1 &
pids+=("$!")

# Where the bar shows the item: the paused glyph's light pixels, on grim's
# screenshot of the whole layout (the upper output is its top left).
glyph_at() {
  grim "$work/bar.png" && /usr/bin/python3 - "$work/bar.png" "$bar_height" "$upper_width" <<'PY'
import sys
import gi
gi.require_version('GdkPixbuf', '2.0')
from gi.repository import GdkPixbuf
p = GdkPixbuf.Pixbuf.new_from_file(sys.argv[1])
height, width = int(sys.argv[2]), int(sys.argv[3])
data, step, stride = p.get_pixels(), p.get_n_channels(), p.get_rowstride()
xs = [x for y in range(height) for x in range(width - 200, width)
      if min(data[y * stride + x * step:y * stride + x * step + 3]) > 200]
sys.exit(1) if len(xs) < 5 else print(round(sum(xs) / len(xs)))
PY
}
wait_for 20 glyph_at || fail "the glyph is not on the upper output's bar"
click_x=$(glyph_at)
click_y=$((bar_height / 2))
echo "sway stacked outputs: the item at x $click_x on the upper output's bar"

wayvnc -u -o HEADLESS-2 "$XDG_RUNTIME_DIR/vnc" >"$work/wayvnc.log" 2>&1 &
pids+=("$!")
wait_for 10 test -S "$XDG_RUNTIME_DIR/vnc" || fail "wayvnc did not start"
pointer() {  # pointer X Y [click], on the upper output
  /usr/bin/python3 "$here/vnc_pointer.py" "$XDG_RUNTIME_DIR/vnc" "$@" || fail "could not move wayvnc's pointer"
}

# shellcheck source=sway_popover.sh
source "$here/sway_popover.sh"

pointer "$click_x" "$click_y" click
rect=$(steady popover_rect) || fail "the click on the item opened no popover"
read -r x y w h <<<"$rect"
echo "sway stacked outputs: the popover at $x,$y, ${w}x$h"
[ "$y" -eq "$work_top" ] || fail "the panel's top at $y, the upper output's bar ends at $work_top"
[ "$x" -ge 0 ] && [ $((x + w)) -le "$upper_width" ] && [ $((y + h)) -le "$upper_height" ] ||
  fail "the panel at $x,$y ${w}x$h leaves the upper output (${upper_width}x$upper_height at 0,0)"
[ "$x" -le "$click_x" ] && [ "$click_x" -lt $((x + w)) ] || fail "the panel is not under the item at $click_x"

# From the item straight down into the panel, a few pixels at a time.
sleep 1
for ((py = click_y; py <= y + 60; py += 4)); do pointer "$click_x" "$py"; done
sleep 1
[ "$(popover_rect)" = "$rect" ] || fail "the pointer's way into the panel left it at '$(popover_rect)'"
echo "sway stacked outputs: the panel at $x,$y flush under the upper output's bar at the item, kept open on the pointer's way into it"
