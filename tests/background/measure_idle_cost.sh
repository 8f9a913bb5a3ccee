#!/usr/bin/env bash
# CPU time of the whole application over 60 s with the popover hidden: first
# with no timer, then with a timer running (set through the page channel).
# Usage: xvfb-run -a dbus-run-session -- tests/background/measure_idle_cost.sh BUILD_DIR
# A measurement, not a test: it prints figures and asserts nothing.
set -euo pipefail

build_dir=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
smoke="$here/../smoke"
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/data"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# Run time of every thread of a process, in nanoseconds, one "name ns" line each.
threads() { for t in /proc/"$1"/task/*; do echo "$(basename "$t") $(tr ' ' _ <"$t/comm") $(cut -d' ' -f1 "$t/schedstat")"; done | sort; }

measure() {  # measure PID LABEL
  local before after
  sleep 8
  before=$(threads "$1")
  sleep 60
  after=$(threads "$1")
  echo "== $2"
  join <(echo "$before") <(echo "$after") | awk '{d = $5 - $3; all += d; if (d > 500000) printf "  %-16s %8.2f ms\n", $2, d / 1e6}
    END {printf "  whole process    %8.2f ms over 60 s = %.3f %% of one core\n", all / 1e6, all / 1e6 / 600}'
}

"$build_dir/zorvanto" 2>/dev/null &
pids+=($!)
measure "$!" "no timer running"
kill "${pids[0]}"; wait "${pids[0]}" 2>/dev/null || true

port=$(( 20000 + RANDOM % 20000 ))
WebKitWebDriver --port="$port" >/dev/null 2>&1 &
pids+=($!)
node --input-type=module -e "
import { WebDriver } from '$smoke/webdriver.mjs';
const driver = new WebDriver($port);
await driver.waitUntilReady(10000);
await driver.start('$build_dir/zorvanto-automation', ['--automation']);
const r = await driver.executeAsync(\`const done = arguments[arguments.length - 1];
  window.__ZORVANTO_INTERNALS__.invoke('set_tray_timer', { startedAtMs: Date.now(), label: 'Measure' })
    .then(() => done('ok'), (e) => done(String(e)));\`);
if (r !== 'ok') { console.error(r); process.exit(1); }
await new Promise((resolve) => setTimeout(resolve, 80000));
await driver.stop();
" &
pids+=($!)
for _ in $(seq 50); do app=$(pgrep -n -f "^$build_dir/zorvanto-automation" || true); [ -n "$app" ] && break; sleep 0.2; done
measure "$app" "timer running"
