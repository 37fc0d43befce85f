#!/bin/sh
# Waits, up to a minute, until a name has an owner on the session bus; exits 1 when it has none by then.
# On a loaded machine a service started in the background takes a while to take its name, and a
# client that asks before then has the bus start a second copy from its activation file: a
# keyring that is locked, an accessibility bus of the shared runtime folder.
#   wait-for-bus-name.sh <name>
tries=0
until dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q true; do
  tries=$((tries + 1))
  [ "$tries" -lt 600 ] || exit 1
  sleep 0.1
done
