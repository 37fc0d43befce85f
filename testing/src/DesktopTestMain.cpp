#include <gtest/gtest.h>

#include <QApplication>

// The main of the desktop tests: they need a real X11 connection for Qt (its clipboard, and
// windows that take keys), not the offscreen platform the other tests run on.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
