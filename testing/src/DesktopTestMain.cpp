#include <gtest/gtest.h>

#include <QApplication>

#include "pellumar/testing/CaseEnvironment.h"
#include "pellumar/testing/ProcessTemporaryFolder.h"
#include "fixtures/SpeechFixturesDecodeThreads.h"

// The main of the desktop tests: they need a real display connection for Qt (its clipboard, and
// windows that take keys), not the offscreen platform the other tests run on: the X server where
// DISPLAY names one, else the Wayland compositor. Where neither is named (a shell without a desktop,
// or CTest listing the cases) Qt is given no display at all, so that each case's own check of the
// desktop it needs skips or fails it, instead of the whole program ending before it starts.
int main(int argc, char** argv) {
  pellumar::testing::ProcessTemporaryFolder::takeIfAsked(argc, argv);
  pellumar::testing::setSpeechFixturesDecodeThreads();
  pellumar::testing::CaseEnvironment::takeIfAsked(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  // A case that shows what happens without a reachable display names its own platform: its
  // DISPLAY names none, so Qt's windows cannot go there.
  if (!qEnvironmentVariableIsEmpty("PELLUMAR_DESKTOP_TEST_PLATFORM")) qputenv("QT_QPA_PLATFORM", qgetenv("PELLUMAR_DESKTOP_TEST_PLATFORM"));
  else if (!qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "xcb");
  else if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) qputenv("QT_QPA_PLATFORM", "wayland");
  else qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
