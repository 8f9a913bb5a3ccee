#!/usr/bin/env bash
# Compares the application with a bare WebKitGTK window in one run, in pairs on
# one desktop (window manager, tray, session bus): time from process start to
# the page's first script and to its first message to the shell, and the PSS of
# all its processes (UI, web, network) after load. Prints each ratio as the
# median of the pairs with their spread.
#   cmake --build build --target bench_programs && bench/startup_memory.sh build [PAIRS]
# Starts its own Xvfb when there is no display; binds the local backend's port.
set -euo pipefail
build_dir=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
export BENCH_PAIRS=${2:-5}
export ZORVANTO_SCENARIO_TIMEOUT=$((60 + 30 * BENCH_PAIRS))
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" bash "$here/../tests/whole_app/run.sh" "$build_dir" \
    "$here/startup_memory.mjs"
fi
exec bash "$here/../tests/whole_app/run.sh" "$build_dir" "$here/startup_memory.mjs"
