#!/usr/bin/env bash
# scripts/build reports a failed compile as a failure, not only through its output:
# a cmake that fails its build step (after printing progress and an error) must
# make the script fail, and one that succeeds must let it pass. Of a long build it
# shows a few progress lines and the errors; of the real, up-to-date build nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT
fail() { echo "build script: FAILED: $*" >&2; exit 1; }

for outcome in 2 0; do
  cat >"$fake/cmake" <<FAKE
#!/bin/sh
[ "\$1" = --build ] || exit 0
i=1
while [ \$i -le 200 ]; do
  printf '[%3d%%] Building CXX object step%d.cpp.o\n' \$((i / 2)) \$i
  printf '[%3d%%] Built target step%d\n' \$((i / 2)) \$i
  i=\$((i + 1))
done
[ $outcome = 0 ] || echo 'error: expected ; before }' >&2
exit $outcome
FAKE
  chmod +x "$fake/cmake"
  status=0
  PATH="$fake:$PATH" bash "$root/scripts/build" >"$fake/out" 2>&1 || status=$?
  if [ "$outcome" = 0 ] && [ "$status" != 0 ]; then
    fail "a build that succeeded gave status $status"
  fi
  if [ "$outcome" != 0 ] && [ "$status" = 0 ]; then
    fail "a build that failed gave status 0"
  fi
  shown=$(grep -c '^build: \[.*%\] Building' "$fake/out" || true)
  if [ "$shown" -lt 5 ] || [ "$shown" -gt 12 ] || grep -q 'Built target' "$fake/out"; then
    cat "$fake/out" >&2
    fail "a build of 200 steps showed $shown of them"
  fi
  [ "$outcome" = 0 ] || grep -q 'error: expected' "$fake/out" || fail "the compiler's error is not shown"
done
echo "build script: a failed build fails it, a good one passes, and each shows $shown progress lines"

# The real build folder, which the test command has just built: nothing to do, nothing said.
bash "$root/scripts/build" --program >"$fake/out" 2>&1 || { cat "$fake/out" >&2; fail "scripts/build --program failed"; }
[ ! -s "$fake/out" ] || { cat "$fake/out" >&2; fail "an up-to-date build printed something"; }
echo "build script: an up-to-date build prints nothing"
