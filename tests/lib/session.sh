# Sourced by the desktop test scripts: a throwaway home with its own session
# folders, waiting for a condition with a deadline, and removing that home with
# everything the session started.

isolate_home() {  # isolate_home WORK_DIR
  export HOME="$1/home" XDG_RUNTIME_DIR="$1/run" XDG_DATA_HOME="$1/data" \
    XDG_CACHE_HOME="$1/cache" XDG_CONFIG_HOME="$1/config"
  # Every process started from here on carries it, and so does what a session bus
  # started by one of them activates: that is how end_session finds them.
  export ZORVANTO_TEST_WORK="$1"
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"
  chmod 700 "$XDG_RUNTIME_DIR"
}

# Sets build_dir to BUILD_DIR made absolute and app to the program built there
# (BINARY, zorvanto unless named); ends the suite, under TAG, when it is missing.
find_app() {  # find_app TAG BUILD_DIR [BINARY]
  build_dir=$(cd "$2" && pwd)
  app="$build_dir/${3:-zorvanto}"
  [ -x "$app" ] || { echo "$1: no $app" >&2; exit 1; }
}

wait_for() {  # wait_for SECONDS COMMAND...
  local deadline=$((SECONDS + $1)); shift
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}

# What COMMAND prints once it prints the same, not empty, twice in a row 0.2 s apart;
# status 1 when it has not within 10 s (a window the window manager still moves).
steady() {  # steady COMMAND...
  local last="" now
  for _ in $(seq 50); do
    sleep 0.2
    now=$("$@")
    if [ -n "$now" ] && [ "$now" = "$last" ]; then echo "$now"; return 0; fi
    last=$now
  done
  return 1
}

# Pids of the running processes whose environment names WORK_DIR (or a folder in
# it) as their session's work folder.
session_processes() {  # session_processes WORK_DIR
  local pattern="^ZORVANTO_TEST_WORK=${1//./\\.}(/|\$)" file pid
  # Unreadable files (other users' processes, ended ones) make grep's status 2.
  { grep -lszE "$pattern" /proc/[0-9]*/environ || true; } | while read -r file; do
    pid=${file#/proc/}
    pid=${pid%/environ}
    if [ "$pid" != "$$" ] && [ "$pid" != "$BASHPID" ]; then echo "$pid"; fi
  done
}

# Mount points under WORK_DIR, deepest first.
session_mounts() {  # session_mounts WORK_DIR
  awk -v dir="$1" 'index($2 "/", dir "/") == 1 { print $2 }' /proc/self/mounts | sort -r
}

# Ends what the session started and the suite did not end itself: a session bus
# that is not the suite's child (GLib's autolaunch starts one) and what a bus
# activated (the desktop portal's document portal, which keeps a FUSE file system
# mounted in the runtime folder while it runs); then removes WORK_DIR. Fails when
# something stays.
end_session() {  # end_session WORK_DIR
  local dir=$1 left mount
  [ -d "$dir" ] || return 0
  left=$(session_processes "$dir")
  if [ -n "$left" ]; then
    # shellcheck disable=SC2086 # one pid a word
    kill -TERM $left 2>/dev/null || true
    for _ in $(seq 25); do
      left=$(session_processes "$dir")
      [ -n "$left" ] || break
      sleep 0.2
    done
    # shellcheck disable=SC2086
    [ -z "$left" ] || kill -KILL $left 2>/dev/null || true
  fi
  for mount in $(session_mounts "$dir"); do
    fusermount3 -u "$mount" 2>/dev/null || fusermount -u "$mount" 2>/dev/null || umount "$mount" || true
  done
  rm -rf "$dir"
}

# For an EXIT trap: ends "${pids[@]}", newest first, and shows the logs when the
# test failed.
stop_started() {  # stop_started STATUS WORK_DIR LOG_LINES
  set +e
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
  wait 2>/dev/null
  if [ "$1" != 0 ]; then
    for log in "$2"/*.log; do echo "--- $(basename "$log")" >&2; tail -n "$3" "$log" >&2; done
  fi
}
