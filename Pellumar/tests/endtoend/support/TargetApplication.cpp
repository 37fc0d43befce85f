/*
 * Starts the target window as a child process and turns the lines it prints into state that a test
 * can wait on. Output collects in pending_, readReports cuts it into lines and updates the focus
 * flag, the text and the buttons, and the wait methods alternate a short wait for output with that
 * parsing. Nothing is read in the background, so the state moves on only while one of these
 * methods runs.
 */
#include "support/TargetApplication.h"

#include <algorithm>

#include <QDateTime>
#include <QElapsedTimer>
#include <QProcessEnvironment>

namespace pellumar::endtoend {

TargetApplication::TargetApplication(const std::optional<QString>& selectedText) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
  if (selectedText) environment.insert(QStringLiteral("PELLUMAR_TARGET_SELECTED_TEXT"), *selectedText);
  process_.setProcessEnvironment(environment);
  process_.start(QStringLiteral(PELLUMAR_TARGET_WINDOW_BINARY));
  process_.waitForStarted(5'000);
}

TargetApplication::~TargetApplication() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();
  if (!process_.waitForFinished(2'000)) {
    process_.kill();
    process_.waitForFinished();
  }
}

void TargetApplication::readReports() {
  pending_ += process_.readAllStandardOutput();
  qsizetype end;
  // Only whole lines are taken: one cut off in mid-read, say "text SGV", stays in pending_ until
  // its newline comes.
  while ((end = pending_.indexOf('\n')) >= 0) {
    const QByteArray line = pending_.left(end);
    pending_.remove(0, end + 1);
    if (line == "focused") focused_ = true;
    if (line.startsWith("text ")) {
      text_ = QString::fromUtf8(QByteArray::fromBase64(line.mid(5)));
      // The time the report was read here, not the time of the edit in the window.
      lastChangeAt_ = QDateTime::currentMSecsSinceEpoch();
    }
    if (line.startsWith("button ")) buttons_ << QString::fromUtf8(line.mid(7));
  }
}

bool TargetApplication::waitUntilFocused(int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!focused_ && timer.elapsed() < timeoutMs && process_.state() != QProcess::NotRunning) {
    process_.waitForReadyRead(50);
    readReports();
  }
  return focused_;
}

QString TargetApplication::waitForText(int timeoutMs, int settleMs) {
  QElapsedTimer timer;
  timer.start();
  QElapsedTimer unchanged;
  // Text that was there before the call counts too, once it has held for settleMs from here.
  unchanged.start();
  QString seen = text();
  while (timer.elapsed() < timeoutMs && process_.state() != QProcess::NotRunning) {
    process_.waitForReadyRead(50);
    readReports();
    if (text_ != seen) {
      seen = text_;
      unchanged.restart();
    }
    if (!seen.isEmpty() && unchanged.elapsed() >= settleMs) break;
  }
  return seen;
}

QString TargetApplication::waitForChangedText(const QString& before, int timeoutMs, int settleMs) {
  QElapsedTimer timer;
  timer.start();
  while (text() == before && timer.elapsed() < timeoutMs && process_.state() != QProcess::NotRunning) {
    process_.waitForReadyRead(50);
  }
  if (text() == before) return before;
  // A late change still gets its full settling time: with 5000 ms allowed, 4800 used and settleMs
  // at 500, 500 is passed on rather than 200, so the call may outlast timeoutMs.
  return waitForText(std::max<qint64>(timeoutMs - timer.elapsed(), settleMs), settleMs);
}

QString TargetApplication::text() {
  readReports();
  return text_;
}

QStringList TargetApplication::buttonsReceived() {
  // Takes in what the window has told so far without waiting for more.
  while (process_.state() == QProcess::Running && process_.waitForReadyRead(0)) {
  }
  readReports();
  return buttons_;
}

}  // namespace pellumar::endtoend
