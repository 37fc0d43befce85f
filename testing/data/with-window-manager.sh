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

. "$(dirname "$0")/private-display.sh"
start_private_root window-manager PELLUMAR_NO_WINDOW_MANAGER

# The display.
start_private_display "$@"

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
for _ in $(seq 1200); do [ -e "$root/managed" ] && break; sleep 0.05; done
[ -e "$root/managed" ] || unavailable "Openbox did not start: $(tail -n 3 "$root/openbox.log")" "$@"

status=0
"$here/with-accessibility-bus.sh" "$@" || status=$?
exit "$status"
