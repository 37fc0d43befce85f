#!/bin/sh
# Runs a command inside a private session bus with an accessibility bus beside it, as a desktop
# session has. Where none can be started, the command still runs with
# PELLUMAR_NO_ACCESSIBILITY_BUS saying why, so that its tests can skip with that reason.
#   with-accessibility-bus.sh <command> [arguments...]
set -eu
launcher=""
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  if [ -x "$candidate" ]; then launcher="$candidate"; break; fi
done
if [ -z "$launcher" ]; then
  PELLUMAR_NO_ACCESSIBILITY_BUS="at-spi-bus-launcher is not installed (Debian package at-spi2-core)" exec "$@"
fi
if ! command -v dbus-run-session >/dev/null 2>&1; then
  PELLUMAR_NO_ACCESSIBILITY_BUS="dbus-run-session is not installed (Debian package dbus-bin)" exec "$@"
fi
exec dbus-run-session -- sh -c '
  "$0" --launch-immediately &
  launcher=$!
  status=0
  "$@" || status=$?
  kill "$launcher" 2>/dev/null || true
  exit "$status"
' "$launcher" "$@"
