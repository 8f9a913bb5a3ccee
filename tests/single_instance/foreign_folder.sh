#!/usr/bin/env bash
# The real binary where another user (uid 65534) took the single-instance folder first:
#  1. $XDG_RUNTIME_DIR/zorvanto is that user's;
#  2. XDG_RUNTIME_DIR is unset and /tmp/zorvanto-UID is that user's (in a mount
#     namespace of its own, so the machine's /tmp stays as it is).
# Each time the program starts, answers a second launch (exit 0, popover shown), and
# leaves the other user's folder empty.
# Usage: foreign_folder.sh BUILD_DIR   (under xvfb-run; skipped unless run as root)
set -euo pipefail
# shellcheck source=../lib/session.sh
source "$(dirname "$0")/../lib/session.sh"

fail() { echo "foreign folder: FAILED: $*" >&2; exit 1; }
popover_visible() { xdotool search --onlyvisible --name '^Zorvanto$'; }
as_other() { setpriv --reuid 65534 --regid 65534 --clear-groups "$@"; }

# starts_and_answers NAME FOREIGN_FOLDER: the program beside another user's folder.
starts_and_answers() {
  local name=$1 foreign=$2 app status=0
  "$build_dir/zorvanto" 2>"$work/$name.err" &
  app=$!
  wait_for 15 test -S "$XDG_CACHE_HOME/zorvanto/instance.sock" || {
    kill "$app" 2>/dev/null || true; wait "$app" || status=$?
    cat "$work/$name.err" >&2
    fail "$name: no instance socket of its own (the program ended with $status)"
  }
  wait_for 10 xdotool search --name '^Zorvanto$' || fail "$name: the window was never created"
  timeout 12 "$build_dir/zorvanto" "zorvanto://x" 2>"$work/$name.second.err" || status=$?
  [ "$status" -eq 0 ] || fail "$name: the second launch ended with $status"
  wait_for 10 popover_visible || fail "$name: the second launch did not show the popover"
  kill "$app"; wait "$app" 2>/dev/null || true
  [ -z "$(ls -A "$foreign")" ] || fail "$name: something was written into the other user's folder"
  [ "$(stat -c %u "$foreign")" = 65534 ] || fail "$name: the other user's folder changed hands"
  echo "foreign folder: $name: started and answered a second launch beside $foreign"
}

build_dir=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
if [ "${2:-}" = "--private-tmp" ]; then  # case 2, inside its mount namespace
  work=$3
  trap 'end_session "$work"' EXIT
  isolate_home "$work"
  unset XDG_RUNTIME_DIR
  as_other mkdir -m 700 "/tmp/zorvanto-$(id -u)"
  starts_and_answers "no runtime folder" "/tmp/zorvanto-$(id -u)"
  exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "foreign folder: skipped: acting as another user needs root"
  exit 0
fi

# In the build folder, which case 2's private /tmp keeps.
work=$(mktemp -d -p "$build_dir" foreign-folder.XXXXXX)
# Case 1's session, where the other user can reach it: the checkout may be in a
# folder only its owner can enter (a home folder of mode 0700).
shared=$(mktemp -d)
trap 'end_session "$shared"; end_session "$work"' EXIT
chmod 755 "$shared"
as_other test -x "$shared" || fail "uid 65534 cannot reach $shared (TMPDIR=${TMPDIR:-})"

# 1. The runtime folder is shared, and the other user was first.
(
  isolate_home "$shared/runtime"
  chmod 1777 "$XDG_RUNTIME_DIR"
  as_other mkdir -m 700 "$XDG_RUNTIME_DIR/zorvanto"
  starts_and_answers "runtime folder" "$XDG_RUNTIME_DIR/zorvanto"
)

# 2. A private /tmp: a fresh tmpfs, made ready beside the work folder and then moved
# over /tmp, with the X server's sockets and whatever this run needs from the
# machine's /tmp (the checkout or the build may live there). Its session folder is
# made in that /tmp, where the socket's path stays short wherever the checkout is.
mkdir -p "$work/private-tmp"
if [ -n "${XAUTHORITY:-}" ]; then
  cp "$XAUTHORITY" "$work/Xauthority"
  export XAUTHORITY="$work/Xauthority"
fi
unshare -m sh -c '
  set -e
  new=$1 script=$2 build=$3 case_dir=$4
  shift 4
  mount --make-rprivate /
  mount -t tmpfs -o mode=1777 tmpfs "$new"
  for kept in /tmp/.X11-unix "$@"; do
    case $kept in
      /tmp/*) mkdir -p "$new${kept#/tmp}"; mount --bind "$kept" "$new${kept#/tmp}" ;;
    esac
  done
  mount --move "$new" /tmp
  mkdir -m 700 "$case_dir"
  exec env -u TMPDIR bash "$script" "$build" --private-tmp "$case_dir"' \
  sh "$work/private-tmp" "$here/$(basename "$0")" "$build_dir" "/tmp/$(basename "$work")" \
  "$root" "$build_dir"
echo "foreign folder: passed"
