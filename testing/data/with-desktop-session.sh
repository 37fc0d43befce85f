#!/usr/bin/env bash
# Runs a command inside a private desktop session of its own, all torn down afterwards:
#   - an Xvfb display with a tray host (trayer) on it,
#   - a PulseAudio server whose null sink "test" is the default sink and whose monitor
#     "test.monitor" is the default source (what is played there is what a microphone hears),
#   - a session bus with an unlocked GNOME Keyring (the history key) and the accessibility bus,
#   - a temporary HOME with its XDG folders, and a models folder.
# With PELLUMAR_MODEL_WRITER naming a program, it is run as `<writer> <models folder> <catalogue>`
# before the command, to put a generated model and the test catalogue that pins it in place.
# The command sees PELLUMAR_SESSION_ROOT, PELLUMAR_SESSION_MODELS, PELLUMAR_TEST_CATALOGUE,
# DISPLAY, PULSE_SERVER and the XDG variables. Where a part cannot be started, the command still
# runs with PELLUMAR_NO_DESKTOP_SESSION saying why, so that its tests can skip with that reason.
#   with-desktop-session.sh <command> [arguments...]
set -euo pipefail

missing=""
for tool in Xvfb trayer pulseaudio pactl dbus-run-session gnome-keyring-daemon xdotool paplay; do
  if ! command -v "$tool" >/dev/null 2>&1; then missing="$missing $tool"; fi
done
launcher=""
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  if [ -x "$candidate" ]; then launcher="$candidate"; break; fi
done
if [ -z "$launcher" ]; then missing="$missing at-spi-bus-launcher"; fi
if [ -n "$missing" ]; then
  PELLUMAR_NO_DESKTOP_SESSION="not installed:$missing (see scripts/setup)" exec "$@"
fi

. "$(dirname "$0")/private-display.sh"
start_private_root desktop-session PELLUMAR_NO_DESKTOP_SESSION

export HOME="$root/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
export XDG_STATE_HOME="$HOME/.local/state" XDG_RUNTIME_DIR="$root/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$HOME" "$XDG_RUNTIME_DIR"
export PELLUMAR_SESSION_ROOT="$root"
# The folder the application reads its models from (its identity's Models folder).
export PELLUMAR_SESSION_MODELS="$XDG_DATA_HOME/Pellumar/Models"
mkdir -p "$PELLUMAR_SESSION_MODELS"
export PELLUMAR_TEST_CATALOGUE="$root/test-catalogue.json"
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS PULSE_SERVER GNOME_KEYRING_CONTROL SESSION_MANAGER

# The display.
start_private_display "$@"

# The sound server: a null sink, its monitor as the default source.
XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
  -L "module-native-protocol-unix socket=$root/pulse.socket" \
  -L "module-null-sink sink_name=test" >"$root/pulse.log" 2>&1 &
pids+=($!)
export PULSE_SERVER="unix:$root/pulse.socket"
# Each helper is polled for up to a minute: on a machine busy with the rest of the suite it takes its time.
for _ in $(seq 1200); do pactl info >/dev/null 2>&1 && break; sleep 0.05; done
pactl info >/dev/null 2>&1 || unavailable "PulseAudio did not start: $(tail -n 3 "$root/pulse.log")" "$@"
pactl set-default-sink test
pactl set-default-source test.monitor

# A window manager when the command asks for one (PELLUMAR_SESSION_WINDOW_MANAGER=openbox): it
# gives the focus on clicks and places windows as a user's desktop does.
if [ "${PELLUMAR_SESSION_WINDOW_MANAGER:-}" = openbox ]; then
  command -v openbox >/dev/null 2>&1 || unavailable "not installed: openbox (see scripts/setup)" "$@"
  openbox --sm-disable >"$root/openbox.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 1200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
  done
fi

# The tray host, once the display is up.
trayer --edge top >"$root/trayer.log" 2>&1 &
pids+=($!)
for _ in $(seq 1200); do
  xdotool search --class trayer >/dev/null 2>&1 && break
  sleep 0.05
done
xdotool search --class trayer >/dev/null 2>&1 || unavailable "the tray host did not start: $(tail -n 3 "$root/trayer.log")" "$@"

if [ -n "${PELLUMAR_MODEL_WRITER:-}" ]; then
  "$PELLUMAR_MODEL_WRITER" "$PELLUMAR_SESSION_MODELS" "$PELLUMAR_TEST_CATALOGUE" ||
    unavailable "the model writer $PELLUMAR_MODEL_WRITER failed" "$@"
fi

# The session bus: the keyring unlocked with a throwaway password, the accessibility bus beside it.
status=0
dbus-run-session -- bash -c '
  set -u
  launcher="$1"; here="$2"; shift 2
  eval "$(printf pw | gnome-keyring-daemon --unlock --components=secrets)"
  export GNOME_KEYRING_CONTROL
  "$launcher" --launch-immediately >/dev/null 2>&1 &
  bus=$!
  "$here/wait-for-bus-name.sh" org.freedesktop.secrets || echo "with-desktop-session: the keyring took no name" >&2
  "$here/wait-for-bus-name.sh" org.a11y.Bus || echo "with-desktop-session: the accessibility bus took no name" >&2
  status=0
  "$@" || status=$?
  kill "$bus" 2>/dev/null || true
  exit "$status"
' with-desktop-session "$launcher" "$(cd "$(dirname "$0")" && pwd)" "$@" || status=$?
exit "$status"
