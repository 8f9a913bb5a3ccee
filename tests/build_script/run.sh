#!/usr/bin/env bash
# scripts/build reports a failed compile as a failure, not only through its output:
# a cmake that fails its build step (after printing progress and an error) must
# make the script fail, and one that succeeds must let it pass.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT

for outcome in 2 0; do
  cat >"$fake/cmake" <<FAKE
#!/bin/sh
[ "\$1" = --build ] || exit 0
echo '[1/2] Building CXX object'
[ $outcome = 0 ] || echo 'error: expected ; before }' >&2
exit $outcome
FAKE
  chmod +x "$fake/cmake"
  status=0
  PATH="$fake:$PATH" bash "$root/scripts/build" >/dev/null 2>&1 || status=$?
  if [ "$outcome" = 0 ] && [ "$status" != 0 ]; then
    echo "build script: FAILED: a build that succeeded gave status $status" >&2
    exit 1
  fi
  if [ "$outcome" != 0 ] && [ "$status" = 0 ]; then
    echo "build script: FAILED: a build that failed gave status 0" >&2
    exit 1
  fi
done
echo "build script: a failed build fails it, a good one passes"
