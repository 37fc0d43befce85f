/*
 * Starts the window program and talks to it over its standard streams: one line written per
 * command, one line of answer awaited. Answers carry no mark of their command, so the pairing
 * rests on order alone.
 */
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace pellumar::platform {

// The test window in a process of its own, with Qt's accessibility bridge on.
class AccessibleWindowProcess {
 public:
  explicit AccessibleWindowProcess(const QString& text) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_ACCESSIBILITY"), QStringLiteral("1"));
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral(PELLUMAR_ACCESSIBLE_TEST_WINDOW), {text});
    ready_ = process_.waitForStarted(10000) && answer() == "ready";
  }
  ~AccessibleWindowProcess() {
    // End of input makes the window quit, but one asleep in a freeze does not see it in time and
    // is killed after 5 s.
    process_.closeWriteChannel();
    if (!process_.waitForFinished(5000)) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }

  bool ready() const { return ready_; }
  qint64 processId() const { return process_.processId(); }
  bool command(const QByteArray& line) {
    process_.write(line + '\n');
    return answer() == "ok";
  }

 private:
  QByteArray answer() {
    while (!process_.canReadLine()) {
      // Ten seconds without output give an empty answer, which equals neither "ready" nor "ok".
      if (!process_.waitForReadyRead(10000)) return {};
    }
    return process_.readLine().trimmed();
  }

  QProcess process_;
  bool ready_ = false;
};

}  // namespace pellumar::platform
