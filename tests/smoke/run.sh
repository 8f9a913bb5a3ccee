#!/usr/bin/env bash
# Smoke test of the real binary on a virtual X display: it starts hidden, a
# second launch brings its window forward, and the page reaches the shell.
# Usage: run.sh BUILD_DIR   (run under xvfb-run)
set -euo pipefail
# shellcheck source=../lib/session.sh
source "$(dirname "$0")/../lib/session.sh"

build_dir=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
app_pid=""
driver_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$driver_pid" ] && kill "$driver_pid" 2>/dev/null || true
  end_session "$work"
}
trap cleanup EXIT

isolate_home "$work"

fail() { echo "smoke: FAILED: $*" >&2; exit 1; }

popover_visible() { xdotool search --onlyvisible --name '^Zorvanto$'; }

# 1. Starts with its window hidden; a second launch shows it and exits with 0.
"$build_dir/zorvanto" 2>"$work/app.err" &
app_pid=$!
wait_for 15 test -S "$XDG_RUNTIME_DIR/zorvanto/instance.sock" || fail "no single-instance socket"
wait_for 10 xdotool search --name '^Zorvanto$' || fail "the window was never created"
sleep 1
popover_visible && fail "the window is visible at start"
"$build_dir/zorvanto" "zorvanto://auth?code=c&state=s" || fail "the second launch exited with $?"
wait_for 10 popover_visible || fail "a second launch did not show the window"
kill -0 "$app_pid" || fail "the first instance ended"
kill "$app_pid"; wait "$app_pid" 2>/dev/null || true; app_pid=""
[ -s "$work/app.err" ] && { cat "$work/app.err" >&2; fail "the application wrote to standard error"; }
echo "smoke: hidden at start, second launch shows the window and exits with 0"

# 2. The page channel, driven through WebDriver. The application it starts finds a
# stand-in for xdg-open first on its PATH, which only notes what it was asked to open.
mkdir -p "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\n' "$work/opened" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
port=$(( 20000 + RANDOM % 20000 ))
PATH="$work/bin:$PATH" WebKitWebDriver --port="$port" >"$work/driver.log" 2>&1 &
driver_pid=$!
node "$here/page_channel.mjs" "$port" "$build_dir/zorvanto-automation" ||
  { cat "$work/driver.log" >&2; fail "page channel"; }

# 3. Frames inside the page and navigations away from it.
node "$here/page_frames.mjs" "$port" "$build_dir/zorvanto-automation" "$work/opened" ||
  { cat "$work/driver.log" >&2; fail "page frames"; }
echo "smoke: passed"
