#pragma once

#include <gtest/gtest.h>

#include <QtGlobal>

// Tests of the X11 backends run under xvfb-run; PELLUMAR_REQUIRE_DISPLAY=1 makes a missing
// display a failure instead of a skip.
#define PELLUMAR_REQUIRE_X11()                                                                          \
  do {                                                                                                  \
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {                                                       \
      if (qEnvironmentVariableIntValue("PELLUMAR_REQUIRE_DISPLAY") == 1) FAIL() << "no DISPLAY, but one is required"; \
      GTEST_SKIP() << "needs an X display (the test command runs under xvfb-run)";                      \
    }                                                                                                   \
  } while (false)
