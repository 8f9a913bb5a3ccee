#!/usr/bin/env bash
# The suites that act as another user (uid 65534 beside the single-instance folder
# and for sway, postgres for the backend's database when run as root), from a
# checkout in a folder only its owner can enter, as a clone in root's home (mode
# 0700) is. The checkout is shown in a new folder of mode 0700 by a bind mount in a
# mount namespace of its own, so nothing stays mounted, and the suites run from there.
# Usage: run.sh BUILD_DIR   (under xvfb-run; skipped unless run as root)
set -euo pipefail
build_dir=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
fail() { echo "private checkout: FAILED: $*" >&2; exit 1; }
if [ "$(id -u)" -ne 0 ]; then
  echo "private checkout: skipped: acting as another user needs root"
  exit 0
fi
case "$build_dir" in
  "$root"/*) ;;
  *) fail "$build_dir is not in $root" ;;
esac

private=$(mktemp -d)
# rmdir, not rm -r: should the mount outlive its namespace, the checkout stays.
trap 'rmdir "$private/zorvanto" "$private"' EXIT
mkdir "$private/zorvanto"
chmod 700 "$private"
if setpriv --reuid 65534 --regid 65534 --clear-groups test -x "$private"; then
  fail "uid 65534 can enter $private"
fi

unshare -m sh -c '
  set -e
  mount --make-rprivate /
  mount --bind "$1" "$2"
  cd "$2"
  build=$2/${3#"$1"/}
  failed=""
  bash tests/single_instance/foreign_folder.sh "$build" || failed="$failed single_instance/foreign_folder.sh"
  bash tests/wayland/run.sh "$build" || failed="$failed wayland/run.sh"
  (cd backend/server && node --import tsx --test --test-force-exit test/site.test.ts) ||
    failed="$failed backend/server/test/site.test.ts"
  [ -z "$failed" ] || { echo "private checkout: FAILED from $2:$failed" >&2; exit 1; }' \
  sh "$root" "$private/zorvanto" "$build_dir"
echo "private checkout: passed: the suites acting as another user, from a checkout in $private"
