#include <gtest/gtest.h>

#include <QApplication>

// The two-window tests talk to a real X server through Qt (its clipboard), not the offscreen
// platform the other tests run on.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
