#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>

// Tests of the Wayland backends run on a headless sway of their own (testing/data/with-sway.sh).
// They skip only where sway is not installed; a sway that would not start, or a test run outside
// the harness, is a failure with the reason.
#define PELLUMAR_REQUIRE_SWAY()                                                                              \
  do {                                                                                                       \
    const QString whyNoSway = qEnvironmentVariable("PELLUMAR_NO_SWAY");                                       \
    if (whyNoSway.startsWith(QLatin1String("not installed"))) GTEST_SKIP() << whyNoSway.toStdString();       \
    if (!whyNoSway.isEmpty()) FAIL() << whyNoSway.toStdString();                                             \
    if (qEnvironmentVariableIsEmpty("SWAYSOCK") || qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {          \
      FAIL() << "no headless sway: run the test program under testing/data/with-sway.sh";                    \
    }                                                                                                        \
  } while (false)
