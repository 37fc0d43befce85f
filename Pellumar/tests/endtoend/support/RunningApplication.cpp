#include "support/RunningApplication.h"

#include <QElapsedTimer>
#include <csignal>

#include "pellumar/core/identity/RuntimeIdentity.h"
#include "pellumar/core/onboarding/OnboardingPreferences.h"
#include "pellumar/core/overlay/VornBarPreferences.h"
#include "pellumar/platform/settings/ProcessSettings.h"
#include "pellumar/testing/BuildSlowdown.h"
#include "pellumar/testing/fixtures/ProcessEnd.h"
#include "support/DesktopSession.h"

namespace pellumar::endtoend {

QString RunningApplication::modelPath() {
  const QString real = qEnvironmentVariable("PELLUMAR_MODEL_PATH");
  return real.isEmpty() ? DesktopSession::generatedModel() : real;
}

bool RunningApplication::usesRealModel() { return !qEnvironmentVariableIsEmpty("PELLUMAR_MODEL_PATH"); }

RunningApplication::RunningApplication(QStringList arguments, const QProcessEnvironment& extra, Home home) {
  if (home == Home::onboarded) {
    // The store the application reads as its own, in the session's home; written only while it
    // does not hold the flag yet, so that a later start never overwrites what a run stored. The
    // home is one whose first run finished in this version: the one-time settings upgrade of an
    // older version's home has already run (else it would turn "show at all times" on).
    auto store = RuntimeIdentity::userDefaults(platform::ProcessSettings::shared());
    if (!store->boolValue(OnboardingPreferences::completionKey).value_or(false)) {
      if (!store->contains(VornBarPreferences::defaultMigrationKey)) store->setBool(VornBarPreferences::defaultMigrationKey, true);
      store->setBool(OnboardingPreferences::completionKey, true);
    }
  }
  // What this process stored (here or in the test before) is in the files before the application reads them.
  platform::ProcessSettings::shared().waitUntilWritten();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  environment.insert(QStringLiteral("PELLUMAR_MODEL_PATH"), modelPath());
  for (const QString& key : extra.keys()) environment.insert(key, extra.value(key));
  process_.setProcessEnvironment(environment);
  process_.setProcessChannelMode(QProcess::MergedChannels);
  process_.start(QStringLiteral(PELLUMAR_APP_BINARY), arguments);
  process_.waitForStarted(5'000);
}

RunningApplication::~RunningApplication() {
  if (process_.state() == QProcess::NotRunning) return;
  if (!quit(3'000)) {
    process_.kill();
    process_.waitForFinished();
  }
}

void RunningApplication::readLog() {
  // readAll() gives only what was already taken from the pipe; take what waits there too.
  do {
    output_ += process_.readAll();
  } while (process_.state() == QProcess::Running && process_.waitForReadyRead(20));
  output_ += process_.readAll();
  log_ = QString::fromUtf8(output_);
}

const QString& RunningApplication::log() {
  readLog();
  return log_;
}

QRegularExpressionMatch RunningApplication::waitForLine(const QRegularExpression& pattern, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (true) {
    readLog();
    const auto match = pattern.match(log_);
    if (match.hasMatch()) return match;
    // readLog() has already waited a moment for more.
    if (process_.state() == QProcess::NotRunning || timer.elapsed() >= timeoutMs) return {};
  }
}

bool RunningApplication::quit(int plainBuildTimeoutMs) {
  if (process_.state() == QProcess::NotRunning) return process_.exitCode() == 0;
  const int timeoutMs = testing::boundForThisBuild(plainBuildTimeoutMs);
  ::kill(static_cast<pid_t>(process_.processId()), SIGTERM);
  const bool ended = process_.waitForFinished(timeoutMs);
  readLog();
  const QString unclean = testing::uncleanEnd(process_, ended, timeoutMs);
  if (!unclean.isEmpty()) {
    output_ += '\n' + unclean.toUtf8();
    log_ = QString::fromUtf8(output_);
  }
  return unclean.isEmpty();
}

}  // namespace pellumar::endtoend
