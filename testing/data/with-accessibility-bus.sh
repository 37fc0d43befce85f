#!/bin/sh
# Runs a command inside a private session bus with an accessibility bus beside it, as a desktop
# session has. Where none can be started, the command still runs with
# PELLUMAR_NO_ACCESSIBILITY_BUS saying why, so that its tests can skip with that reason.
#   with-accessibility-bus.sh <command> [arguments...]
# Without a runtime folder, every launcher of one display puts its socket at one path in the home,
# so the next test's launcher would take it over: each launcher here gets a runtime folder of its
# own. A launcher also publishes its bus on the display's root window, where libatspi and Qt look
# first, so a command whose bus must be its own runs on a display of its own as well
# (with-private-display.sh).
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
launcher=""
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  if [ -x "$candidate" ]; then launcher="$candidate"; break; fi
done
if [ -z "$launcher" ]; then
  PELLUMAR_NO_ACCESSIBILITY_BUS="at-spi-bus-launcher is not installed (Debian package at-spi2-core)" exec "$@"
fi
if ! command -v dbus-run-session >/dev/null 2>&1 || ! command -v dbus-send >/dev/null 2>&1; then
  PELLUMAR_NO_ACCESSIBILITY_BUS="dbus-run-session or dbus-send is not installed (Debian package dbus-bin)" exec "$@"
fi
runtime="$(mktemp -d "${TMPDIR:-/tmp}/pellumar-a11y.XXXXXX")"
chmod 700 "$runtime"
status=0
dbus-run-session -- sh -c '
  here="$1"; launcher="$2"; runtime="$3"; shift 3
  XDG_RUNTIME_DIR="$runtime" "$launcher" --launch-immediately &
  bus=$!
  status=0
  if "$here/wait-for-bus-name.sh" org.a11y.Bus; then
    "$@" || status=$?
  else
    PELLUMAR_NO_ACCESSIBILITY_BUS="the accessibility bus did not start within 20 s" "$@" || status=$?
  fi
  kill "$bus" 2>/dev/null || true
  exit "$status"
' with-accessibility-bus "$here" "$launcher" "$runtime" "$@" || status=$?
rm -rf "$runtime"
exit "$status"
