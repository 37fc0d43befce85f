#pragma once

#include <gtest/gtest.h>

#include <QtGlobal>

// Tests of the X11 backends run under xvfb-run; PELLUMAR_REQUIRE_DISPLAY=1 makes a missing
// display a failure instead of a skip. The suite's run on a Wayland desktop
// (PELLUMAR_REQUIRE_DISPLAY=wayland, testing/data/suite-on-sway.sh) skips them: Wayland has its
// own backends, tested on a headless sway of their own.
#define PELLUMAR_REQUIRE_X11()                                                                          \
  do {                                                                                                  \
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {                                                       \
      if (qEnvironmentVariableIntValue("PELLUMAR_REQUIRE_DISPLAY") == 1) FAIL() << "no DISPLAY, but one is required"; \
      GTEST_SKIP() << "tests the X11 backend: needs an X display (the test command runs under xvfb-run)"; \
    }                                                                                                   \
  } while (false)

// Tests whose subject works on either desktop: an X display or a Wayland compositor will do. Where
// the run requires a display (PELLUMAR_REQUIRE_DISPLAY set), having neither is a failure.
#define PELLUMAR_REQUIRE_DESKTOP_DISPLAY()                                                              \
  do {                                                                                                  \
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {      \
      if (!qEnvironmentVariableIsEmpty("PELLUMAR_REQUIRE_DISPLAY")) FAIL() << "no DISPLAY or WAYLAND_DISPLAY, but one is required"; \
      GTEST_SKIP() << "needs a desktop display, X11 or Wayland (the test command runs under xvfb-run)"; \
    }                                                                                                   \
  } while (false)
