#!/usr/bin/env bash
# The status item on swaybar's tray on an output at scale 2: swaybar draws the
# icon it is offered nearest to its slot's size in device pixels (48 for a bar
# 26 points high), and what the screen shows of it has sharp edges: across the
# middle of the paused glyph, the disc's rim and the play triangle's upright
# side each blend over at most one device pixel, as no picture scaled up to
# that size would. Runs as an unprivileged user, since sway refuses root.
# Usage: bash tests/wayland/tray_icon_scale2.sh BUILD_DIR
set -euo pipefail
# shellcheck source=sway_session.sh
source "$(dirname "$0")/sway_session.sh"

here=$(cd "$(dirname "$0")" && pwd)
find_app "sway tray at scale 2" "$1"
bar_height=26
# shellcheck disable=SC2034 # read by sway_session
sway_config="output HEADLESS-1 scale 2
bar {
  position top
  height $bar_height
}"
sway_session "sway tray at scale 2" "$here/tray_icon_scale2.sh" "$build_dir"

wait_for 15 gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
  --method org.freedesktop.DBus.GetNameOwner org.kde.StatusNotifierWatcher || fail "no watcher"
DISPLAY=$(cat "$work/display") GDK_BACKEND=x11 "$app" >"$work/app.log" 2>&1 &
pids+=("$!")

# On grim's screenshot in device pixels: the paused glyph's bright pixels on the
# bar, and along the row through their middle, from well left of them into
# them, the longest run of pixels that each lie between their neighbours.
edges() {
  grim -s 2 "$work/bar.png" && /usr/bin/python3 - "$work/bar.png" $((bar_height * 2)) <<'PY'
import sys
import gi
gi.require_version('GdkPixbuf', '2.0')
from gi.repository import GdkPixbuf
p = GdkPixbuf.Pixbuf.new_from_file(sys.argv[1])
height = int(sys.argv[2])
data, step, stride = p.get_pixels(), p.get_n_channels(), p.get_rowstride()
red = lambda x, y: data[y * stride + x * step]
bright = [(x, y) for y in range(height) for x in range(p.get_width() - 200, p.get_width())
          if min(data[y * stride + x * step:y * stride + x * step + 3]) > 200]
if len(bright) < 20:
    sys.exit(1)
left = min(x for x, _ in bright)
row = (min(y for _, y in bright) + max(y for _, y in bright)) // 2
longest = run = 0
for x in range(left - 20, left + 4):
    low, high = sorted((red(x - 1, row), red(x + 1, row)))
    run = run + 1 if low + 3 < red(x, row) < high - 3 else 0
    longest = max(longest, run)
print(left, row, longest, ' '.join(str(red(x, row)) for x in range(left - 20, left + 4)))
PY
}
wait_for 20 edges || fail "the paused glyph is not on the bar"
sleep 1
read -r left row ramp reds <<<"$(edges)"
echo "sway tray at scale 2: the triangle's side at $left,$row; red along the row: $reds"
[ "$ramp" -le 1 ] || fail "the icon's edges blend over $ramp device pixels: a picture scaled up"
echo "sway tray at scale 2: the icon's edges blend over $ramp device pixel"
