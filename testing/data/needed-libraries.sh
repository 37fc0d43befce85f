#!/bin/sh
# Fails when a program asks for a shared library beyond those given. Every library a program needs
# is loaded and relocated at each of its starts, with all that library needs in turn: a link that
# takes in a desktop service again (a batch of the platform's backends, the downloads, the text
# inserter) brings D-Bus, gio, xkbcommon or Qt Network back into every start of the program.
#   needed-libraries.sh PROGRAM LIBRARY...
set -eu
program="$1"
shift
allowed=" $* "
needed=$(readelf --dynamic "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
if [ -z "$needed" ]; then
  echo "$program names no shared library: not the program this check knows" >&2
  exit 1
fi
extra=""
for library in $needed; do
  case "$allowed" in
    *" $library "*) ;;
    *) extra="$extra $library" ;;
  esac
done
if [ -n "$extra" ]; then
  echo "$program loads libraries it was not meant to:$extra" >&2
  exit 1
fi
