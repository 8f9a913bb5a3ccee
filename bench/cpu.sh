#!/usr/bin/env bash
# CPU share and wake-ups per second of the application's three processes, signed
# in with the popover hidden, without and with a running timer, against a bare
# WebKitGTK window (cpu.mjs). Needs the automation binary and the benchmark programs:
#   cmake --build build --target zorvanto-automation bench_programs && bench/cpu.sh build [ROUNDS] [SECONDS]
# Starts its own Xvfb when there is no display; binds the local backend's port.
set -euo pipefail
build_dir=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
export BENCH_ROUNDS=${2:-3} BENCH_SECONDS=${3:-30}
export ZORVANTO_SCENARIO_TIMEOUT=$((90 + BENCH_ROUNDS * (3 * BENCH_SECONDS + 30)))
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" bash "$here/../tests/whole_app/run.sh" "$build_dir" "$here/cpu.mjs"
fi
exec bash "$here/../tests/whole_app/run.sh" "$build_dir" "$here/cpu.mjs"
