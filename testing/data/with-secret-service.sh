#!/bin/sh
# Runs a command inside a private session bus whose Secret Service is GNOME Keyring, unlocked,
# with HOME in a temporary folder. With PELLUMAR_KEYRING_HOME set, that folder is the home and
# is kept, so that a second run finds the keyring again (a restart of the service).
#   with-secret-service.sh <command> [arguments...]
set -eu
if [ -n "${PELLUMAR_KEYRING_HOME:-}" ]; then
  home="$PELLUMAR_KEYRING_HOME"
  keep=1
else
  home="$(mktemp -d)"
  keep=0
fi
status=0
here="$(cd "$(dirname "$0")" && pwd)"
HOME="$home" dbus-run-session -- sh -c '
  here="$1"; shift
  eval "$(printf pw | gnome-keyring-daemon --unlock --components=secrets)"
  "$here/wait-for-bus-name.sh" org.freedesktop.secrets || echo "with-secret-service.sh: the keyring took no name" >&2
  "$@"
' with-secret-service "$here" "$@" || status=$?
if [ "$keep" -eq 0 ]; then rm -rf "$home"; fi
exit "$status"
