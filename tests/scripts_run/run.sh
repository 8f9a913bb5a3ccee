#!/usr/bin/env bash
# `bash scripts/run` for real, ended in four ways: the program quits (a TERM to it),
# the program crashes (it aborts), a TERM to scripts/run, and Ctrl+C (an INT to its
# process group, as a terminal sends it). Each time scripts/run ends, and with it
# the backend and its database: nothing it started is left running, the backend's
# port is free, and the database was shut down (no postmaster.pid left).
# Usage: run.sh BUILD_DIR   (under xvfb-run; binds the backend's port 54321)
set -euo pipefail
# shellcheck source=../lib/session.sh
source "$(dirname "$0")/../lib/session.sh"

build_dir=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
port=54321

fail() { echo "scripts/run: FAILED: $*" >&2; exit 1; }
port_open() { (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; }
ended() { ! kill -0 "$1" 2>/dev/null; }

[ "$build_dir" = "$root/build" ] || fail "scripts/run starts $root/build, not $build_dir"
[ -n "${DISPLAY:-}" ] || fail "no X display: run under xvfb-run"
port_open && fail "port $port is taken: another backend runs"
work=$(mktemp -d)
chmod 755 "$work" # the database runs as its own user when this runs as root
bus=""
trap '[ -z "$bus" ] || kill "$bus" 2>/dev/null; end_session "$work"' EXIT
isolate_home "$work" # the backend keeps its database under XDG_DATA_HOME
mkdir -m 755 "$XDG_DATA_HOME"
pgdata="$XDG_DATA_HOME/zorvanto-backend/pgdata"

# A session bus, as a desktop has; without one GLib may autolaunch a bus that
# stays as long as the display.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
dbus-daemon --session --nofork --nopidfile --address="$DBUS_SESSION_BUS_ADDRESS" >"$work/dbus.log" 2>&1 &
bus=$!
wait_for 5 test -S "$XDG_RUNTIME_DIR/bus" || fail "no session bus"

# run_and_end NAME: scripts/run up to the program's start, then ended as NAME says.
# What it starts carries a work folder of its own (a folder in the session's), so
# what the session bus activates for the program is not counted as left by it.
run_and_end() {
  local name=$1 mark runner app database status=0 left
  mark="$work/run-$((++runs))"
  # As from a terminal: a process group of its own, and INT at its default: bash
  # ignores it in what it starts in the background, and a shell that started
  # with it ignored cannot take that back, so env resets it.
  (ZORVANTO_TEST_WORK=$mark exec env --default-signal=INT setsid bash "$root/scripts/run" >"$work/run.log" 2>&1) &
  runner=$!
  wait_for 300 grep -q '^demo account' "$work/run.log" ||
    { cat "$work/run.log" >&2; fail "$name: the backend did not start"; }
  wait_for 30 pgrep -P "$runner" -x zorvanto || fail "$name: the program did not start"
  app=$(pgrep -P "$runner" -x zorvanto)
  wait_for 30 xdotool search --name '^Zorvanto$' || fail "$name: the program's window never came"
  port_open || fail "$name: the backend does not listen on $port"
  database=$(head -n 1 "$pgdata/postmaster.pid")
  case $name in
    "the program quits") kill -TERM "$app" ;;
    # Not SEGV: the web engine handles that one and a sent SEGV does not end it.
    "the program crashes") kill -ABRT "$app" ;;
    "a TERM to scripts/run") kill -TERM "$runner" ;;
    "Ctrl+C") kill -INT -- "-$runner" ;;
  esac
  if ! wait_for 60 ended "$runner"; then
    cat "$work/run.log" >&2
    ps -o pid=,pgid=,stat=,etime=,args= -p "$(session_processes "$mark" | paste -sd, -)" >&2 || true
    fail "$name: scripts/run did not end"
  fi
  wait "$runner" || status=$?
  left=$(session_processes "$mark")
  if [ -n "$left" ]; then
    # shellcheck disable=SC2086 # one pid a word
    ps -o pid=,user=,args= -p "$(echo $left | tr ' ' ,)" >&2
    fail "$name: scripts/run (status $status) left these running"
  fi
  ended "$database" || fail "$name: the database (pid $database) is still running"
  port_open && fail "$name: port $port is still taken"
  [ ! -e "$pgdata/postmaster.pid" ] || fail "$name: the database was not shut down"
  echo "scripts/run: $name: it ended with status $status, the backend and its database with it"
}

runs=0
run_and_end "the program quits"
run_and_end "the program crashes"
run_and_end "a TERM to scripts/run"
run_and_end "Ctrl+C"
echo "scripts/run: passed"
