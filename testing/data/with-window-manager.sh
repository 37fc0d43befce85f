#!/usr/bin/env bash
# Runs a command on a private X display of its own with a window manager on it (Openbox), as a
# desktop has: the manager keeps _NET_ACTIVE_WINDOW and raises and focuses a window when asked
# to, which is what bringing a dictation's target back to the front needs. A private session
# bus with an accessibility bus beside it comes with it (with-accessibility-bus.sh). All is torn
# down afterwards. Where a part cannot be started, the command still runs with
# PELLUMAR_NO_WINDOW_MANAGER saying why, so that its tests can fail or skip with that reason.
#   with-window-manager.sh <command> [arguments...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

missing=""
for tool in Xvfb openbox; do
  if ! command -v "$tool" >/dev/null 2>&1; then missing="$missing $tool"; fi
done
if [ -n "$missing" ]; then
  PELLUMAR_NO_WINDOW_MANAGER="not installed:$missing (see scripts/setup)" exec "$@"
fi

root="$(mktemp -d "${TMPDIR:-/tmp}/pellumar-wm.XXXXXX")"
chmod 700 "$root"
pids=()
teardown() {
  local status=$?
  for (( index=${#pids[@]}-1; index>=0; index-- )); do kill "${pids[index]}" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$root"
  exit "$status"
}
trap teardown EXIT
trap 'exit 143' TERM INT

unavailable() {
  echo "with-window-manager: $1" >&2
  PELLUMAR_NO_WINDOW_MANAGER="$1" "${@:2}"
  exit $?
}

# The display: Xvfb tells the number it took on a descriptor, so parallel runs never collide.
exec 3>"$root/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset >"$root/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$root/display" ] && break; sleep 0.05; done
[ -s "$root/display" ] || unavailable "Xvfb did not start: $(tail -n 3 "$root/xvfb.log")" "$@"
export DISPLAY=":$(tr -d '[:space:]' <"$root/display")"
unset XAUTHORITY WAYLAND_DISPLAY

# The window manager, with a configuration of its own (no user's rc, no menus, no autostart);
# it touches a file once it manages the screen.
mkdir -p "$root/config/openbox"
cat >"$root/config/openbox/rc.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <desktops><number>1</number></desktops>
</openbox_config>
EOF
XDG_CONFIG_HOME="$root/config" openbox --config-file "$root/config/openbox/rc.xml" \
  --startup "touch $root/managed" >"$root/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do [ -e "$root/managed" ] && break; sleep 0.05; done
[ -e "$root/managed" ] || unavailable "Openbox did not start: $(tail -n 3 "$root/openbox.log")" "$@"

status=0
"$here/with-accessibility-bus.sh" "$@" || status=$?
exit "$status"
