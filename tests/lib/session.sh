# Sourced by the desktop test scripts: a throwaway home with its own session
# folders, and waiting for a condition with a deadline.

isolate_home() {  # isolate_home WORK_DIR
  export HOME="$1/home" XDG_RUNTIME_DIR="$1/run" XDG_DATA_HOME="$1/data" \
    XDG_CACHE_HOME="$1/cache" XDG_CONFIG_HOME="$1/config"
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"
  chmod 700 "$XDG_RUNTIME_DIR"
}

wait_for() {  # wait_for SECONDS COMMAND...
  local deadline=$((SECONDS + $1)); shift
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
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
