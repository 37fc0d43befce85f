#!/usr/bin/env bash
# Runs a command on a private Xvfb display of its own, torn down afterwards, for tests whose
# display-wide state (the root window's properties, the accessibility bus published there) must
# not be shared with the tests running beside them, nor their temporary files. Where no display
# can be started, the command still runs with PELLUMAR_NO_PRIVATE_DISPLAY saying why.
#   with-private-display.sh <command> [arguments...]
set -euo pipefail
if ! command -v Xvfb >/dev/null 2>&1; then
  PELLUMAR_NO_PRIVATE_DISPLAY="not installed: Xvfb (see scripts/setup)" exec "$@"
fi
. "$(dirname "$0")/private-display.sh"
start_private_root private-display PELLUMAR_NO_PRIVATE_DISPLAY
start_private_display "$@"
# A temporary folder of its own too: the application sweeps what a retry left in the temporary
# folder at launch, and a test launching it beside another would remove that one's live files.
mkdir -m 700 "$root/tmp"
export TMPDIR="$root/tmp"
status=0
"$@" || status=$?
exit "$status"
