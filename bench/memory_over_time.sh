#!/usr/bin/env bash
# Private memory of the application's processes after MINUTES (default 10) with a
# timer running and SHOWS (default 200) popover shows and hides (memory.mjs).
# A shorter run, for a quick look: bench/memory_over_time.sh build 2 40
#   cmake --build build --target zorvanto-automation && bench/memory_over_time.sh build [MINUTES] [SHOWS]
# Starts its own Xvfb when there is no display; binds the local backend's port.
set -euo pipefail
build_dir=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
export BENCH_MINUTES=${2:-10} BENCH_SHOWS=${3:-200}
ZORVANTO_SCENARIO_TIMEOUT=$(awk -v m="$BENCH_MINUTES" -v s="$BENCH_SHOWS" 'BEGIN { printf "%d", 120 + m * 60 + s * 5 }')
export ZORVANTO_SCENARIO_TIMEOUT
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" bash "$here/../tests/whole_app/run.sh" "$build_dir" "$here/memory.mjs"
fi
exec bash "$here/../tests/whole_app/run.sh" "$build_dir" "$here/memory.mjs"
