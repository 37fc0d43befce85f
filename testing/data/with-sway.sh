#!/usr/bin/env bash
# Runs a command on a headless Wayland desktop of its own: Debian's sway (wlroots) with no screen
# and no input devices, torn down afterwards. The command gets WAYLAND_DISPLAY (the socket's full
# path, so that its own XDG_RUNTIME_DIR stays as it was) and SWAYSOCK for the compositor's IPC,
# and no DISPLAY, as a Wayland session has none an application should rely on. sway refuses to
# run as root, so a root caller runs it as nobody. Where sway is missing or does not start, the
# command still runs with PELLUMAR_NO_SWAY saying why. The seat has no keyboard until a client
# makes a virtual one; a window that maps before then learns of it from the compositor and asks
# for its own keyboard only afterwards, and keys sent meanwhile are lost: tests make their
# keyboard before they start the window they type into.
#   with-sway.sh <command> [arguments...]
set -euo pipefail
if ! command -v sway >/dev/null 2>&1; then
  PELLUMAR_NO_SWAY="not installed: sway (see scripts/setup)" exec "$@"
fi
. "$(dirname "$0")/private-display.sh"
start_private_root sway PELLUMAR_NO_SWAY

runtime="$root/runtime"
mkdir -m 700 "$runtime"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown 65534:65534 "$runtime"
  chmod 755 "$root"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
# A window's own request to be activated only marks it urgent, sway's default and what a user's
# sway does: granted, Qt's Wayland client takes the focus back for a window of ours whenever the
# object focused inside it changes, from the terminal a test has just brought forward.
cat >"$root/sway.config" <<'CONFIG'
output HEADLESS-1 resolution 1280x800
default_border none
focus_on_window_activation urgent
CONFIG
chmod 644 "$root/sway.config"

env -i PATH="$PATH" HOME="$runtime" XDG_RUNTIME_DIR="$runtime" \
  WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  "${as_user[@]}" sway -c "$root/sway.config" >"$root/sway.log" 2>&1 &
pids+=($!)
sway_pid=$!
# Polled for up to a minute: on a machine busy with the rest of the suite sway takes its time.
socket="" ipc=""
for _ in $(seq 1200); do
  kill -0 "$sway_pid" 2>/dev/null || break
  socket="$(find "$runtime" -maxdepth 1 -name 'wayland-*' ! -name '*.lock' -print -quit 2>/dev/null || true)"
  ipc="$(find "$runtime" -maxdepth 1 -name 'sway-ipc.*.sock' -print -quit 2>/dev/null || true)"
  [ -n "$socket" ] && [ -n "$ipc" ] && break
  sleep 0.05
done
if [ -z "$socket" ] || [ -z "$ipc" ]; then
  unavailable "sway did not start: $(tail -n 3 "$root/sway.log" | tr '\n' ' ')" "$@"
fi
export WAYLAND_DISPLAY="$socket" SWAYSOCK="$ipc" XDG_SESSION_TYPE=wayland
unset DISPLAY XAUTHORITY
# In a sanitized run, the programs on this desktop unwind each allocation's stack slowly: Qt's
# Wayland client leaves its globals' proxies at exit, and libwayland-client has no frame pointers,
# so a fast unwind ends inside it and a leak of Qt's could not be told from one of ours.
if [ -n "${ASAN_OPTIONS:-}" ]; then export ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=0"; fi
status=0
"$@" || status=$?
exit "$status"
