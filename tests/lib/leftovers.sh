#!/usr/bin/env bash
# What the suites left behind: the processes still running with MARK_DIR as their
# ZORVANTO_SUITE_RUN (every suite's process carries it, and so does what they
# spawned or had a bus activate), and the mounts under MARK_DIR or the other
# folders given. Prints each, ends them (they are the suites' own) and fails;
# silent and successful when nothing is left.
# Usage: leftovers.sh MARK_DIR [FOLDER...]
set -uo pipefail

mark=$1
marked() {
  local file pid
  { grep -lszxF "ZORVANTO_SUITE_RUN=$mark" /proc/[0-9]*/environ || true; } | while read -r file; do
    pid=${file#/proc/}
    pid=${pid%/environ}
    [ "$pid" != "$$" ] && echo "$pid"
  done
}
mounted() {
  local folder
  for folder in "$@"; do
    awk -v dir="$folder" 'index($2 "/", dir "/") == 1 { print $2 " " $3 }' /proc/self/mounts
  done | sort -ru
}

# A server the last suite's xvfb-run signalled may still be on its way out.
for _ in $(seq 50); do
  [ -z "$(marked)" ] && break
  sleep 0.1
done
processes=$(marked)
mounts=$(mounted "$@")
[ -z "$processes" ] && [ -z "$mounts" ] && exit 0

if [ -n "$processes" ]; then
  echo "left running by the suites:"
  # shellcheck disable=SC2086 # one pid a word
  ps -o pid=,ppid=,pgid=,user=,args= -p "$(echo $processes | tr ' ' ,)" | sed 's/^/  /'
  # shellcheck disable=SC2086
  kill -TERM $processes 2>/dev/null
  for _ in $(seq 25); do
    [ -z "$(marked)" ] && break
    sleep 0.2
  done
  processes=$(marked)
  # shellcheck disable=SC2086
  [ -z "$processes" ] || kill -KILL $processes 2>/dev/null
fi
if [ -n "$mounts" ]; then
  echo "left mounted by the suites:"
  echo "$mounts" | sed 's/^/  /'
  mounted "$@" | while read -r point _; do
    fusermount3 -u "$point" 2>/dev/null || fusermount -u "$point" 2>/dev/null || umount "$point"
  done
fi
exit 1
