# Sourced by the with-*.sh harnesses (bash): a private folder and the processes started in it, all
# torn down when the harness exits, and a private Xvfb display.
#   start_private_root <name> <variable>   makes $root; <name> prefixes messages, and <variable>
#                                          is what `unavailable` sets for the command
#   unavailable <reason> <command...>      runs the command with <variable>=<reason>, then exits
#   start_private_display <command...>     starts Xvfb, exports DISPLAY (or is unavailable)
# Processes appended to `pids` are killed in reverse order at exit.

start_private_root() {
  harness_name="$1"
  harness_variable="$2"
  root="$(mktemp -d "${TMPDIR:-/tmp}/pellumar-$harness_name.XXXXXX")"
  chmod 700 "$root"
  pids=()
  trap teardown EXIT
  trap 'exit 143' TERM INT
}

teardown() {
  local status=$?
  for (( index=${#pids[@]}-1; index>=0; index-- )); do kill "${pids[index]}" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  # A FUSE folder a portal mounted in the private runtime folder (the documents portal's "doc")
  # goes first: its process outlives the session bus that started it, and rm cannot enter it.
  local _device mountpoint _rest
  while read -r _device mountpoint _rest; do
    case "$mountpoint" in
      "$root"/*) fusermount3 -u -z "$mountpoint" 2>/dev/null || fusermount -u -z "$mountpoint" 2>/dev/null ||
        umount -l "$mountpoint" 2>/dev/null || true ;;
    esac
  done </proc/mounts
  # What is left behind is only a temporary folder: it never decides the command's outcome.
  rm -rf "$root" 2>/dev/null || echo "with-$harness_name: could not remove all of $root" >&2
  exit "$status"
}

unavailable() {
  echo "with-$harness_name: $1" >&2
  env "$harness_variable=$1" "${@:2}"
  exit $?
}

# Xvfb tells the number it took on a descriptor, so parallel runs never collide.
start_private_display() {
  exec 3>"$root/display"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset >"$root/xvfb.log" 2>&1 &
  pids+=($!)
  exec 3>&-
  # Polled for up to a minute: on a machine busy with the rest of the suite a server takes its time.
  for _ in $(seq 1200); do [ -s "$root/display" ] && break; sleep 0.05; done
  [ -s "$root/display" ] || unavailable "Xvfb did not start: $(tail -n 3 "$root/xvfb.log")" "$@"
  export DISPLAY=":$(tr -d '[:space:]' <"$root/display")"
  unset XAUTHORITY WAYLAND_DISPLAY
}
