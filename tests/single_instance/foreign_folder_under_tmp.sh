#!/usr/bin/env bash
# foreign_folder.sh from a checkout under /tmp, which its private /tmp covers: the
# checkout is shown at a folder in /tmp by a bind mount in a mount namespace of its
# own, so nothing stays mounted, and the suite runs from there.
# Usage: foreign_folder_under_tmp.sh BUILD_DIR   (under xvfb-run; skipped unless run as root)
set -euo pipefail
build_dir=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ "$(id -u)" -ne 0 ]; then
  echo "foreign folder under /tmp: skipped: acting as another user needs root"
  exit 0
fi
case "$build_dir" in
  "$root"/*) ;;
  *) echo "foreign folder under /tmp: FAILED: $build_dir is not in $root" >&2; exit 1 ;;
esac
shown=$(mktemp -d -p /tmp checkout.XXXXXX)
trap 'rmdir "$shown"' EXIT
unshare -m sh -c '
  set -e
  mount --make-rprivate /
  mount --bind "$1" "$2"
  exec bash "$2/tests/single_instance/foreign_folder.sh" "$2/${3#"$1"/}"' \
  sh "$root" "$shown" "$build_dir"
