#!/usr/bin/env bash
# The real binary's single instance against local clients that stall:
#  1. a client that dribbles one byte every 1.5 s does not keep a second launch
#     from reaching the running instance, and is itself cut off;
#  2. 64 clients that connect and never send (connecting again when cut off) do not
#     keep a second launch from reaching the running instance, which still shows its
#     popover;
#  3. a first instance that never answers makes a second launch end non-zero with
#     one line on standard error.
# Usage: run.sh BUILD_DIR   (run under xvfb-run)
set -euo pipefail
# shellcheck source=../lib/session.sh
source "$(dirname "$0")/../lib/session.sh"

build_dir=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  end_session "$work"
}
trap cleanup EXIT

isolate_home "$work"
socket="$XDG_RUNTIME_DIR/zorvanto/instance.sock"

fail() { echo "single instance: FAILED: $*" >&2; exit 1; }
popover_visible() { xdotool search --onlyvisible --name '^Zorvanto$'; }
now_ms() { date +%s%3N; }

# 1. A dribbling client next to the real first instance.
"$build_dir/zorvanto" 2>"$work/app.err" &
pids+=($!)
wait_for 15 test -S "$socket" || fail "no single-instance socket"
wait_for 10 xdotool search --name '^Zorvanto$' || fail "the window was never created"
python3 "$here/stalled_clients.py" dribble "$socket" >"$work/dribble.out" 2>&1 &
pids+=($!)
wait_for 20 grep -q connected "$work/dribble.out" || { cat "$work/dribble.out" >&2; fail "the dribbling client did not connect"; }
start=$(now_ms)
status=0
timeout 12 "$build_dir/zorvanto" "zorvanto://x" 2>"$work/second.err" || status=$?
[ "$status" -eq 0 ] || fail "the second launch next to a dribbling client ended with $status"
echo "single instance: second launch beside a dribbling client took $(( $(now_ms) - start )) ms"
wait_for 10 popover_visible || fail "the second launch did not show the popover"
wait_for 15 grep -q "cut off" "$work/dribble.out" || fail "the dribbling client was never cut off"
echo "single instance: dribbling client $(grep "cut off" "$work/dribble.out")"
kill "${pids[0]}"; wait "${pids[0]}" 2>/dev/null || true

# 2. A flood of silent clients, far more than the instance reads at once.
"$build_dir/zorvanto" 2>"$work/flooded.err" &
pids+=($!)
flooded=$!
wait_for 15 test -S "$socket" || fail "no single-instance socket for the flood"
wait_for 10 xdotool search --name '^Zorvanto$' || fail "the flooded instance's window was never created"
python3 "$here/stalled_clients.py" flood 64 "$socket" >"$work/flood.out" 2>&1 &
pids+=($!)
flood=$!
wait_for 20 grep -q flooding "$work/flood.out" || fail "the flood did not start"
sleep 0.5  # every place and the backlog taken, the rest queued before the launch
start=$(now_ms)
status=0
timeout 12 "$build_dir/zorvanto" "zorvanto://x" 2>"$work/flood.err" || status=$?
elapsed=$(( $(now_ms) - start ))
[ "$status" -eq 0 ] || { cat "$work/flood.err" >&2; fail "the launch behind 64 stalled clients ended with $status after $elapsed ms"; }
wait_for 10 popover_visible || fail "the launch behind the flood did not show the popover"
kill "$flood"; wait "$flood" 2>/dev/null || true
echo "single instance: launch behind 64 stalled clients took $elapsed ms ($(tail -n 1 "$work/flood.out"))"
kill "$flooded"; wait "$flooded" 2>/dev/null || true

# 3. A first instance that accepts and never answers.
rm -f "$socket"
python3 "$here/stalled_clients.py" hung "$socket" >"$work/hung.out" &
pids+=($!)
wait_for 20 grep -q listening "$work/hung.out" || fail "the hung instance did not listen"
start=$(now_ms)
status=0
timeout 20 "$build_dir/zorvanto" "zorvanto://x" 2>"$work/hung.err" || status=$?
elapsed=$(( $(now_ms) - start ))
[ "$status" -ne 0 ] && [ "$status" -ne 124 ] ||
  fail "a second launch beside a hung instance ended with $status"
[ "$(wc -l <"$work/hung.err")" -eq 1 ] || { cat "$work/hung.err" >&2; fail "not one line on standard error"; }
echo "single instance: beside a hung instance the launch ended with $status after $elapsed ms: $(cat "$work/hung.err")"
echo "single instance: passed"
