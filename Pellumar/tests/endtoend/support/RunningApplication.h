#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace pellumar::endtoend {

// The application binary, started the way scripts/run starts it, on the session's X display with
// its tray icon, loading the model PELLUMAR_MODEL_PATH names (the session's generated one unless
// the caller's environment names a real one). Everything it logs is kept for failure messages.
// Unless asked for a first run, the home it starts in has finished the first-run flow, so the
// application starts in the tray as it does for a returning user.
class RunningApplication {
 public:
  enum class Home { onboarded, firstRun };

  explicit RunningApplication(QStringList arguments = {}, const QProcessEnvironment& extra = {},
                              Home home = Home::onboarded);
  ~RunningApplication();
  RunningApplication(const RunningApplication&) = delete;
  RunningApplication& operator=(const RunningApplication&) = delete;

  // The model file this run loads.
  static QString modelPath();
  // Whether that file is a real model named by the caller rather than the generated one.
  static bool usesRealModel();

  // Waits until a log line matches; answers the match (none when the time ran out or it ended).
  QRegularExpressionMatch waitForLine(const QRegularExpression& pattern, int timeoutMs);
  // What it logged so far.
  const QString& log();
  bool isRunning() const { return process_.state() != QProcess::NotRunning; }
  // SIGTERM, then a clean exit; false when it did not end cleanly within the time a plain build
  // is given, scaled for this build.
  bool quit(int plainBuildTimeoutMs);
  // The time to quit in for a test whose subject is not how fast the application quits: a machine
  // busy with the rest of the suite can make tearing down the windows take many seconds.
  static constexpr int unhurriedQuitMs = 60'000;

 private:
  void readLog();

  QProcess process_;
  // The bytes as they came, decoded whole: a read may end inside a character.
  QByteArray output_;
  QString log_;
};

}  // namespace pellumar::endtoend
