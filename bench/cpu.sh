#!/usr/bin/env bash
# CPU share, wake-ups per second and the busiest threads of the application's
# three processes, signed in, without and with a running timer, with the popover
# hidden and shown, against a bare WebKitGTK window hidden and shown, in ROUNDS
# (default 3) rounds of seven SECONDS (default 20) windows on one desktop (the
# seventh a bare window painting a running card's dot and figure); prints
# every round, the medians and each round's difference to the bare window (cpu.mjs).
# BENCH_HIDDEN_SETTLE_SECONDS (default 30): how long after its start the hidden timer
# is measured. Needs the automation binary and the benchmark programs:
#   cmake --build build --target zorvanto-automation bench_programs && bench/cpu.sh build [ROUNDS] [SECONDS]
# Starts its own Xvfb when there is no display; binds the local backend's port.
set -euo pipefail
build_dir=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
export BENCH_ROUNDS=${2:-3} BENCH_SECONDS=${3:-20}
export ZORVANTO_SCENARIO_TIMEOUT=$((120 + BENCH_ROUNDS * (7 * BENCH_SECONDS + ${BENCH_HIDDEN_SETTLE_SECONDS:-30} + 100)))
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" bash "$here/../tests/whole_app/run.sh" "$build_dir" "$here/cpu.mjs"
fi
exec bash "$here/../tests/whole_app/run.sh" "$build_dir" "$here/cpu.mjs"
