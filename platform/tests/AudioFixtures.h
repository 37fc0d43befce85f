#pragma once

#include <QDir>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pellumar::testing {

// The generated audio of the capture tests, made once per test run by the fixture script.
inline QString audioFixture(const QString& name) {
  static QTemporaryDir directory;
  static const bool made = [] {
    QProcess script;
    script.start(QStringLiteral("bash"),
                 {qEnvironmentVariable("PELLUMAR_TEST_DATA") + QStringLiteral("/make-audio-fixtures.sh"), directory.path()});
    return script.waitForFinished(60000) && script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
  }();
  EXPECT_TRUE(made) << "the audio fixture script failed (espeak-ng and sox are needed)";
  return directory.filePath(name);
}

}  // namespace pellumar::testing
