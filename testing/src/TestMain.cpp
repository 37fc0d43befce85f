#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStandardPaths>

// Tests that need an event loop find a QCoreApplication. A test executable started with
// --child=<name> does not run tests: it runs the child body registered under that name, so that
// tests can exercise a second, separate process built from the same code.
#include "pellumar/testing/fixtures/ChildProcess.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const QString argument = QString::fromLocal8Bit(argv[i]);
    if (argument.startsWith(QStringLiteral("--child="))) {
      QCoreApplication app(argc, argv);
      return pellumar::testing::runChild(argument.mid(8), app.arguments().mid(i + 1));
    }
  }
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
