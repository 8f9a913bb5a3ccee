#!/usr/bin/env bash
# The status item on GNOME Shell with its AppIndicator extension: a headless
# Wayland session (gnome-shell --headless) with the program on its XWayland.
# The extension drops the item, as it does when building its proxy fails: the
# item must come back. A single click on the item opens the extension's menu:
# the popover must hide; "Open Zorvanto" in that menu opens it under the item.
# A running timer shows its time beside the disc, and every change of the label
# reaches the panel. The program is the test build, started through WebDriver so
# the page can hand the shell a running timer.
# Clicks go through the shell's input path (a virtual pointer); the shell is
# driven by its Eval interface, which a small extension of this test unlocks.
# Usage: bash tests/gnome/run.sh BUILD_DIR
set -euo pipefail
# shellcheck source=../lib/session.sh
source "$(dirname "$0")/../lib/session.sh"

build_dir=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
app="$build_dir/zorvanto-automation"
sni="$here/../whole_app/sni.py"
[ -x "$app" ] || { echo "gnome: no $app" >&2; exit 1; }
work=$(mktemp -d)

pids=()
cleanup() {
  # WebDriver started the program; it may have started before the session failed.
  if [ -s "$work/app.pid" ]; then kill "$(cat "$work/app.pid")" 2>/dev/null || true; fi
  stop_started "$1" "$work" 25
  end_session "$work"
  exit "$1"
}
trap 'cleanup $?' EXIT
fail() { echo "gnome: FAILED: $*" >&2; exit 1; }
step() { echo "gnome: $*"; }
isolate_home "$work"
unset DISPLAY WAYLAND_DISPLAY

# The shell wants a system bus; one of our own, open to everyone.
cat >"$work/system.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$work/system_bus</listen>
  <policy context="default">
    <allow user="*"/><allow own="*"/>
    <allow send_type="method_call"/><allow send_type="signal"/>
    <allow send_type="method_return"/><allow send_type="error"/>
    <allow receive_type="method_call"/><allow receive_type="signal"/>
    <allow receive_type="method_return"/><allow receive_type="error"/>
  </policy>
</busconfig>
CONF
dbus-daemon --config-file="$work/system.conf" --nofork --nopidfile >"$work/system-bus.log" 2>&1 &
pids+=("$!")
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/system_bus"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
dbus-daemon --session --nofork --nopidfile --address="$DBUS_SESSION_BUS_ADDRESS" >"$work/dbus.log" 2>&1 &
pids+=("$!")
wait_for 5 test -S "$work/system_bus" || fail "no system bus"
wait_for 5 test -S "$XDG_RUNTIME_DIR/bus" || fail "no session bus"

# GNOME 43 has no --unsafe-mode: this extension turns it on for Eval.
unsafe="$XDG_DATA_HOME/gnome-shell/extensions/unsafe-mode@zorvanto.test"
mkdir -p "$unsafe"
cat >"$unsafe/metadata.json" <<'JSON'
{ "uuid": "unsafe-mode@zorvanto.test", "name": "Unsafe mode for tests", "description": "Eval for tests",
  "shell-version": ["43"] }
JSON
cat >"$unsafe/extension.js" <<'JS'
function init() {}
function enable() { global.context.unsafe_mode = true; }
function disable() { global.context.unsafe_mode = false; }
JS
appindicator=ubuntu-appindicators@ubuntu.com
export GSETTINGS_BACKEND=keyfile
gsettings set org.gnome.shell disable-user-extensions false
gsettings set org.gnome.shell enabled-extensions "['$appindicator', 'unsafe-mode@zorvanto.test']"

gnome-shell --headless --wayland --virtual-monitor 1280x800 >"$work/shell.log" 2>&1 &
pids+=("$!")

# Runs JavaScript in the shell; prints its result (JSON where it is not a string).
shell_eval() {
  local answer
  answer=$(gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
    --method org.gnome.Shell.Eval "$1" 2>/dev/null) || return 1
  /usr/bin/python3 -c '
import ast, json, sys
answer = sys.argv[1]
if not answer.startswith("(true, "): sys.exit(1)
value = json.loads(ast.literal_eval(answer[len("(true, "):-1]) or "null")
print(value if isinstance(value, str) else json.dumps(value))' "$answer"
}
wait_for 60 sh -c "grep -q 'Using public X11 display' '$work/shell.log'" || fail "the shell did not start XWayland"
display=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$work/shell.log" | head -n 1)
xauthority=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* | head -n 1)
export XAUTHORITY=$xauthority  # for xdotool on that display
wait_for 60 shell_eval 'global.context.unsafe_mode' || fail "no Eval in the shell"
wait_for 30 gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
  --method org.freedesktop.DBus.GetNameOwner org.kde.StatusNotifierWatcher || fail "no watcher"
step "GNOME Shell $(gnome-shell --version | sed 's/[^0-9.]//g') up, XWayland on $display"

# Our status icon on the panel: "x y width height" of its actor, or nothing.
icon_js='Object.keys(Main.panel.statusArea).filter(k => k.startsWith("appindicator-org.kde.StatusNotifierItem-"))
  .map(k => Main.panel.statusArea[k]).filter(i => i && i.visible && i.get_stage())'
icon_box() {
  shell_eval "(() => { const i = ($icon_js)[0]; if (!i) return ''; const [x, y] = i.get_transformed_position();
    const [w, h] = i.get_transformed_size(); return [x, y, w, h].map(Math.round).join(' '); })()" | grep .
}
# A pointer of the shell's own input path.
shell_eval 'const Clutter = imports.gi.Clutter; global._testPointer = Clutter.get_default_backend()
  .get_default_seat().create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE); true' >/dev/null ||
  fail "no virtual pointer"
click_at() {  # click_at X Y
  shell_eval "(() => { const Clutter = imports.gi.Clutter, GLib = imports.gi.GLib, p = global._testPointer;
    p.notify_absolute_motion(GLib.get_monotonic_time(), $1, $2);
    GLib.timeout_add(GLib.PRIORITY_DEFAULT, 150, () => {
      p.notify_button(GLib.get_monotonic_time(), Clutter.BUTTON_PRIMARY, Clutter.ButtonState.PRESSED);
      p.notify_button(GLib.get_monotonic_time(), Clutter.BUTTON_PRIMARY, Clutter.ButtonState.RELEASED);
      return GLib.SOURCE_REMOVE; });
    return true; })()" >/dev/null
}
centre() { awk '{ printf "%d %d\n", $1 + $3 / 2, $2 + $4 / 2 }'; }
popover() {  # "x y width height" of the shown popover, or nothing
  local id
  id=$(DISPLAY=$display xdotool search --onlyvisible --name '^Zorvanto$' 2>/dev/null | head -n 1)
  [ -n "$id" ] || return 1
  DISPLAY=$display xdotool getwindowgeometry --shell "$id" |
    awk -F= '{ v[$1] = $2 } END { print v["X"], v["Y"], v["WIDTH"], v["HEIGHT"] }'
}
no_popover() { ! popover; }
registered() { /usr/bin/python3 "$sni" items | grep -q "StatusNotifierItem-$app_pid-"; }

driver_port=$((20000 + RANDOM % 20000))
DISPLAY=$display XAUTHORITY=$xauthority WAYLAND_DISPLAY=wayland-0 GDK_BACKEND=x11 \
  ZORVANTO_APP="$app" ZORVANTO_APP_PID="$work/app.pid" ZORVANTO_APP_STATUS="$work/app.status" \
  WebKitWebDriver --port="$driver_port" >"$work/driver.log" 2>&1 &
pids+=("$!")
webdriver() {  # webdriver METHOD PATH [BODY]: the answer's value, as JSON
  curl -sf --max-time 20 -X "$1" -H 'Content-Type: application/json' ${3:+-d "$3"} \
    "http://127.0.0.1:$driver_port$2" | /usr/bin/python3 -c 'import json, sys; print(json.dumps(json.load(sys.stdin)["value"]))'
}
page_run() {  # page_run SCRIPT: runs it in the popover's page
  webdriver POST "/session/$session/execute/sync" \
    "$(/usr/bin/python3 -c 'import json, sys; print(json.dumps({"script": sys.argv[1], "args": []}))' "$1")"
}
wait_for 10 webdriver GET /status || fail "WebDriver did not start"
session=$(webdriver POST /session "{\"capabilities\": {\"alwaysMatch\": {\"webkitgtk:browserOptions\":
  {\"binary\": \"$here/../whole_app/app_wrapper.sh\", \"args\": [\"--automation\"]}}}}" |
  /usr/bin/python3 -c 'import json, sys; print(json.load(sys.stdin)["sessionId"])') ||
  fail "no WebDriver session on the program"
app_pid=$(cat "$work/app.pid")
pids+=("$app_pid")
# The session showed the window when it attached; start hidden.
page_run "window.__ZORVANTO_INTERNALS__.invoke('plugin:window|hide', { label: 'popover' }); return true" \
  >/dev/null || fail "could not hide the popover"
# The extension may drop an item in its first second by an error of its own: when its
# first look at the item's bus name lands after the item's properties came in, it
# clears Id and Menu, asks for them again, and fails comparing the answer with the
# cleared value ("While initalizing proxy … Argument two may not be null"). The item
# then registers again. So an item counts as shown once the same icon stayed 2 s.
mark_icon() {
  shell_eval "(() => { const i = ($icon_js)[0]; global._testIcon = i ?? null; return !!i; })()" | grep -qx true
}
same_icon() { shell_eval "!!global._testIcon && ($icon_js)[0] === global._testIcon" | grep -qx true; }
icon_settled() { mark_icon && sleep 2 && same_icon; }
wait_for 20 registered || fail "the item did not register with the extension's watcher"
wait_for 30 icon_settled || fail "the item is not on the panel"
step "registered: $(/usr/bin/python3 "$sni" items); on the panel at $(icon_box)"

# The extension drops the item (its indicator goes, as after its own error):
# the item registers again and is back on the panel.
shell_eval "($icon_js)[0]._indicator.destroy(); true" >/dev/null || fail "could not drop the item"
wait_for 5 sh -c "! /usr/bin/python3 '$sni' items | grep -q 'StatusNotifierItem-$app_pid-'" ||
  fail "the extension did not drop the item"
wait_for 15 registered || fail "the item did not register again after the extension dropped it"
wait_for 30 icon_settled || fail "the item is not back on the panel"
step "dropped by the extension, registered again: on the panel at $(icon_box)"

# The popover open, a single click on the item opens the extension's menu: the popover hides.
read -r ix iy < <(icon_box | centre)
/usr/bin/python3 "$sni" call Activate "$ix" "$iy"
wait_for 10 popover || fail "no popover after Activate"
step "popover open at $(popover)"
menu_open() { shell_eval "($icon_js)[0].menu.isOpen" | grep -qx true; }
click_at "$ix" "$iy"
wait_for 5 menu_open || fail "a click on the item did not open the extension's menu"
wait_for 5 no_popover || fail "the popover stayed open under the extension's menu"
step "a click opened the extension's menu; the popover is hidden"

# "Open Zorvanto" in that menu: the popover opens under the item.
entry=$(shell_eval "(() => { const m = ($icon_js)[0].menu;
  const e = m._getMenuItems().find(i => i.label && i.label.text === 'Open Zorvanto'); if (!e) return '';
  const [x, y] = e.get_transformed_position(); const [w, h] = e.get_transformed_size();
  return [x, y, w, h].map(Math.round).join(' '); })()") || true
[ -n "$entry" ] || fail "no \"Open Zorvanto\" in the extension's menu"
read -r ex ey < <(echo "$entry" | centre)
click_at "$ex" "$ey"
wait_for 10 popover || fail "\"Open Zorvanto\" did not open the popover"
read -r px py pw ph < <(popover)
panel_bottom=$(shell_eval 'Main.panel.get_transformed_position()[1] + Main.panel.height')
step "\"Open Zorvanto\": popover at $px,$py ${pw}x$ph; item centre x $ix, panel bottom $panel_bottom"
[ "$px" -le "$ix" ] && [ "$ix" -lt $((px + pw)) ] || fail "the popover is not under the item"
[ $((py - panel_bottom)) -ge 0 ] && [ $((py - panel_bottom)) -le 1 ] || fail "the popover is not under the panel"
[ $((px + pw)) -le 1280 ] || fail "the popover is off the monitor"
read -r panel_w panel_h < <(page_run "const r = document.querySelector('.poppanel').getBoundingClientRect();
  return [r.width, r.height].map(Math.round).join(' ')" | tr -d '"')
[ "$pw" -eq "$panel_w" ] && [ "$ph" -eq "$panel_h" ] ||
  fail "the window ${pw}x$ph is more than its panel ${panel_w}x$panel_h"
centred=$((ix - pw / 2))
[ "$centred" -ge 0 ] || centred=0
[ "$centred" -le $((1280 - pw)) ] || centred=$((1280 - pw))
[ $((px - centred)) -le 2 ] && [ $((centred - px)) -le 2 ] ||
  fail "the panel at x $px, centred on the item it would be at $centred"
step "the window is its visible panel (${panel_w}x$panel_h), on the top bar, centred on the item"
step "the item came back and the host's menu hides the popover"

# A timer runs: the running time beside the disc. The user signs out, and the
# label goes; a timer runs again, and the time is back. The extension compares
# each new label with the one it holds: it must hold one from the start.
tray_timer() {  # tray_timer STARTED_AT_MS|null SIGNED_IN: what the page tells the shell
  page_run "window.__ZORVANTO_INTERNALS__.invoke('set_tray_timer', { startedAtMs: $1, baseSecs: 0,
    label: 'Website redesign', signedIn: $2 }); return true" >/dev/null
}
label_text() {
  shell_eval "(() => { const i = ($icon_js)[0]; return i && i._label && i._label.get_stage() ? i._label.text : ''; })()"
}
shows_time() { label_text | grep -Eqx '0:0[0-9]'; }
shows_no_time() { [ -z "$(label_text)" ]; }
disc_only=$(icon_box)
tray_timer 'Date.now() - 65000' true || fail "could not start the tray's timer"
wait_for 10 shows_time || fail "no running time on the panel (label \"$(label_text)\")"
read -r _ _ running_width _ < <(icon_box)
read -r _ _ disc_width _ <<<"$disc_only"
[ "$running_width" -gt "$disc_width" ] || fail "the label took the disc's place: $running_width wide"
step "running: \"$(label_text)\" beside the disc, the item $disc_width then $running_width wide"
tray_timer null false || fail "could not sign the tray out"
wait_for 10 shows_no_time || fail "the time stayed after signing out (label \"$(label_text)\")"
tray_timer 'Date.now() - 125000' true || fail "could not start the tray's timer again"
wait_for 10 shows_time || fail "no running time after starting again (label \"$(label_text)\")"
step "signed out: no label; running again: \"$(label_text)\""
if grep -n 'Argument two may not be null' "$work/shell.log" | grep -v 'While initalizing proxy'; then
  fail "the extension failed on a label change"
fi
step "no label errors in the shell's log"
