#!/bin/sh
# Runs a command inside a private session bus whose Secret Service is GNOME Keyring, unlocked,
# with HOME in a temporary folder. With PELLUMAR_KEYRING_HOME set, that folder is the home and
# is kept, so that a second run finds the keyring again (a restart of the service).
#   with-secret-service.sh <command> [arguments...]
# The daemon runs in the foreground as a child of the session, and the session waits for it to
# end: a daemonized keyring outlives its bus for a while, and a second run over the same home
# would find its control socket and talk to that stale daemon instead of starting its own. The
# runtime folder (the control socket's home) is private too, so that runs side by side never
# meet in a shared one.
set -eu
if [ -n "${PELLUMAR_KEYRING_HOME:-}" ]; then
  home="$PELLUMAR_KEYRING_HOME"
  keep=1
else
  home="$(mktemp -d)"
  keep=0
fi
runtime="$(mktemp -d)"
chmod 700 "$runtime"
status=0
here="$(cd "$(dirname "$0")" && pwd)"
HOME="$home" XDG_RUNTIME_DIR="$runtime" dbus-run-session -- sh -c '
  here="$1"; shift
  printf pw | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null &
  daemon=$!
  "$here/wait-for-bus-name.sh" org.freedesktop.secrets || echo "with-secret-service.sh: the keyring took no name" >&2
  status=0
  "$@" || status=$?
  kill "$daemon" 2>/dev/null || true
  wait "$daemon" 2>/dev/null || true
  exit "$status"
' with-secret-service "$here" "$@" || status=$?
rm -rf "$runtime"
if [ "$keep" -eq 0 ]; then rm -rf "$home"; fi
exit "$status"
