#!/usr/bin/env bash
# Runs a build's whole test suite on a headless Wayland desktop of its own (with-sway.sh), as a
# Wayland session has it: WAYLAND_DISPLAY set, DISPLAY unset. Windows that the README's run puts on
# the private X display go to the compositor; tests of the X11 backends skip and say so
# (PELLUMAR_REQUIRE_DISPLAY=wayland), and tests that start an X display of their own still do.
# QT_QPA_PLATFORM is offscreen unless the caller names another (wayland, say).
#   suite-on-sway.sh [build folder] [ctest arguments...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build_dir="${1:-build}"
shift || true
exec "$here/with-sway.sh" env -u DISPLAY -u XAUTHORITY PELLUMAR_REQUIRE_DISPLAY=wayland \
  QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" \
  ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" --timeout 900 "$@"
