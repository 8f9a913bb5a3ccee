#!/usr/bin/env bash
# Compares the application with a bare WebKitGTK window in one run: time from
# process start to the page's scripts having run, and the proportional memory
# (PSS) of all its processes (UI, web, network) after load.
# Usage: bench/startup_memory.sh BUILD_DIR [RUNS]   (starts its own Xvfb)
set -euo pipefail
build_dir=$(cd "$1" && pwd)
runs=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi

pss_of_tree() {  # total PSS in kB of a process and its descendants
  local total=0 pid
  for pid in "$1" $(pgrep -P "$1" || true); do
    [ -r "/proc/$pid/smaps_rollup" ] || continue
    total=$((total + $(awk '/^Pss:/ {print $2}' "/proc/$pid/smaps_rollup")))
  done
  for pid in $(pgrep -P "$1" || true); do
    for grandchild in $(pgrep -P "$pid" || true); do
      total=$((total + $(awk '/^Pss:/ {print $2}' "/proc/$grandchild/smaps_rollup" 2>/dev/null || echo 0)))
    done
  done
  echo "$total"
}

measure() {  # measure PROGRAM -> "start_ms pss_kb"
  local work log start pid line first
  work=$(mktemp -d); log="$work/err"
  start=$(date +%s%3N)
  HOME="$work" XDG_RUNTIME_DIR="$work" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" \
    "$1" 2>"$log" &
  pid=$!
  for _ in $(seq 1 200); do
    line=$(grep -m1 '^first-script-ms' "$log" || true)
    [ -n "$line" ] && break
    sleep 0.05
  done
  first=${line#first-script-ms }
  sleep 2  # let the processes settle after load
  local pss; pss=$(pss_of_tree "$pid")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  rm -rf "$work"
  awk -v f="$first" -v s="$start" -v p="$pss" 'BEGIN { printf "%.0f %d\n", f - s, p }'
}

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

declare -A start_ms pss_kb
for program in bare-webview zorvanto-bench; do
  results=()
  for _ in $(seq 1 "$runs"); do results+=("$(measure "$build_dir/bench/$program")"); done
  start_ms[$program]=$(printf '%s\n' "${results[@]}" | cut -d' ' -f1 | median)
  pss_kb[$program]=$(printf '%s\n' "${results[@]}" | cut -d' ' -f2 | median)
  echo "$program: start ${start_ms[$program]} ms, PSS ${pss_kb[$program]} kB (median of $runs)"
done
awk -v a="${start_ms[zorvanto-bench]}" -v b="${start_ms[bare-webview]}" \
    -v c="${pss_kb[zorvanto-bench]}" -v d="${pss_kb[bare-webview]}" \
    'BEGIN { printf "ratio start %.2f, ratio PSS %.2f\n", a / b, c / d }'
