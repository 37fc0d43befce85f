#pragma once

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "pellumar/platform/insertion/TargetWindow.h"
#include "pellumar/testing/WaitFor.h"

// Runs only inside testing/data/with-window-manager.sh; without it, it fails where a display is
// required and skips elsewhere.
#define REQUIRE_WINDOW_MANAGER()                                                                       \
  if (const QString why = qEnvironmentVariable("PELLUMAR_NO_WINDOW_MANAGER"); !why.isEmpty() ||        \
                                                                           qEnvironmentVariableIsEmpty("DISPLAY")) { \
    const std::string reason = why.isEmpty() ? std::string("no DISPLAY") : why.toStdString();         \
    if (qEnvironmentVariableIntValue("PELLUMAR_REQUIRE_DISPLAY") == 1) FAIL() << reason;              \
    GTEST_SKIP() << reason;                                                                            \
  }

namespace pellumar::app::testing {

// The line edit window (LineEditWindow.cpp) in a process of its own; `text()` is what it last
// told of its line edit. Without `accessible` it stays off the accessibility bus.
class LineEditWindow {
 public:
  explicit LineEditWindow(const QString& selectedText = {}, bool accessible = true) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    if (accessible) {
      environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    } else {
      environment.insert(QStringLiteral("QT_ACCESSIBILITY"), QStringLiteral("0"));
      environment.remove(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
    }
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] {
      while (process_.canReadLine()) {
        const QByteArray line = process_.readLine().trimmed();
        if (line.startsWith("text")) text_ = QString::fromUtf8(QByteArray::fromBase64(line.mid(5)));
      }
    });
    QStringList arguments;
    if (!selectedText.isEmpty()) arguments << selectedText;
    process_.start(QStringLiteral(PELLUMAR_LINE_EDIT_WINDOW), arguments);
  }
  ~LineEditWindow() { close(); }

  bool started() { return process_.waitForStarted(5000) && pellumar::testing::waitUntil([this] { return text_.has_value(); }, 5000); }
  qint64 processId() const { return process_.processId(); }
  QString text() const { return text_.value_or(QString()); }
  void close() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.closeWriteChannel();
    if (!process_.waitForFinished(3000)) {
      process_.kill();
      process_.waitForFinished(3000);
    }
  }

 private:
  QProcess process_;
  std::optional<QString> text_;
};

// An xterm whose shell writes everything typed into it to a file, character by character (the
// terminal does not wait for a line's end).
class XtermWindow {
 public:
  XtermWindow() {
    const QString xterm = QStandardPaths::findExecutable(QStringLiteral("xterm"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process_.setProcessEnvironment(environment);
    process_.start(xterm, {QStringLiteral("-u8"), QStringLiteral("-e"), QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                           QStringLiteral("stty -icanon min 1; exec cat > '%1'").arg(received_)});
  }
  ~XtermWindow() {
    process_.terminate();
    if (!process_.waitForFinished(3000)) {
      process_.kill();
      process_.waitForFinished(3000);
    }
  }

  bool started() { return process_.waitForStarted(5000); }
  qint64 processId() const { return process_.processId(); }
  QString received() const {
    QFile file(received_);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

 private:
  QTemporaryDir folder_;
  QString received_ = folder_.filePath(QStringLiteral("received"));
  QProcess process_;
};

// Moves the desktop's focus as the user would, through the window manager, and sees that it
// stays: a window that maps a moment later takes the focus for itself, as new windows do.
inline bool bringToFront(platform::TargetWindow& windows, qint64 processId) {
  if (!pellumar::testing::waitUntil([&] { return windows.application(processId).has_value(); }, 5000)) return false;
  for (int attempt = 0; attempt < 10; ++attempt) {
    windows.requestActivation(processId);
    if (!pellumar::testing::waitUntil([&] { return windows.frontmostProcess() == processId; }, 500)) continue;
    pellumar::testing::spinFor(300);
    if (windows.frontmostProcess() == processId) return true;
  }
  return false;
}

}  // namespace pellumar::app::testing
