#pragma once

#include <QDir>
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

// Waits until a window of the process is mapped and viewable. A window manager gives a new window
// the focus as it maps it, so a window still mapping would take the focus from one brought to the
// front meanwhile: each window is waited for here before a test moves the focus.
inline bool waitUntilWindowShown(qint64 processId, int timeoutMs = 60'000) {
  return pellumar::testing::waitUntil(
      [processId] {
        QProcess search;
        search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                 QStringLiteral("--pid"), QString::number(processId)});
        return search.waitForFinished(30'000) && search.exitStatus() == QProcess::NormalExit && search.exitCode() == 0;
      },
      timeoutMs);
}

// The line edit window (LineEditWindow.cpp) in a process of its own; `text()` is what it last
// told of its line edit. Without `accessible` it stays off the accessibility bus.
class LineEditWindow {
 public:
  enum class Kind { plain, password };

  explicit LineEditWindow(const QString& selectedText = {}, bool accessible = true, Kind kind = Kind::plain) {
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
    if (kind == Kind::password) {
      arguments << QStringLiteral("--password");
    } else if (!selectedText.isEmpty()) {
      arguments << selectedText;
    }
    process_.start(QStringLiteral(PELLUMAR_LINE_EDIT_WINDOW), arguments);
  }
  ~LineEditWindow() { close(); }

  // A start can take over ten seconds on a loaded machine; the wait ends once the field is up
  // and its window is on the screen.
  bool started() {
    return process_.waitForStarted(60'000) && pellumar::testing::waitUntil([this] { return text_.has_value(); }, 60'000) &&
           waitUntilWindowShown(processId());
  }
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

  // Its window is on the screen.
  bool started() { return process_.waitForStarted(5000) && waitUntilWindowShown(processId()); }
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

// An xterm running an interactive bash whose history file and working folder are the test's:
// every line the shell runs is in `history()` at once, and Control-T (`tellLine`) writes the line
// being edited to a file and clears it, so the test reads what the shell holds without running it.
class BashXtermWindow {
 public:
  BashXtermWindow() {
    QDir(folder_.path()).mkdir(QStringLiteral("work"));
    QFile rc(path(QStringLiteral("rc")));
    if (rc.open(QIODevice::WriteOnly)) {
      rc.write(QStringLiteral("HISTFILE='%1'\n"
                              "PROMPT_COMMAND='history -a'\n"
                              "PS1='$ '\n"
                              "bind -x '\"\\C-t\": printf %s \"$READLINE_LINE\" > %2.part; mv %2.part %2; READLINE_LINE=; READLINE_POINT=0'\n"
                              "cd '%3'\n"
                              "touch '%4'\n")
                   .arg(path(QStringLiteral("history")), path(QStringLiteral("line")), workFolder(),
                        path(QStringLiteral("ready")))
                   .toUtf8());
      rc.close();
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("TERM"), QStringLiteral("xterm"));
    process_.setProcessEnvironment(environment);
    process_.start(QStandardPaths::findExecutable(QStringLiteral("xterm")),
                   {QStringLiteral("-u8"), QStringLiteral("-e"), QStringLiteral("bash"), QStringLiteral("--noprofile"),
                    QStringLiteral("--rcfile"), path(QStringLiteral("rc")), QStringLiteral("-i")});
  }
  ~BashXtermWindow() {
    process_.terminate();
    if (!process_.waitForFinished(3000)) {
      process_.kill();
      process_.waitForFinished(3000);
    }
  }

  // The shell has read its start-up file and waits for input, in a window on the screen.
  bool started() {
    return process_.waitForStarted(60'000) &&
           pellumar::testing::waitUntil([this] { return QFile::exists(path(QStringLiteral("ready"))); }, 60'000) &&
           waitUntilWindowShown(processId());
  }
  qint64 processId() const { return process_.processId(); }
  QString workFolder() const { return path(QStringLiteral("work")); }
  // The command lines the shell ran.
  QString history() const { return read(QStringLiteral("history")); }
  // What the shell holds on its command line now (it must be in front), which is then cleared;
  // none when the shell did not answer.
  std::optional<QString> tellLine() {
    QFile::remove(path(QStringLiteral("line")));
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+t")});
    // The shell writes the line beside it and renames it, so the file appears whole.
    if (!pellumar::testing::waitUntil([this] { return QFile::exists(path(QStringLiteral("line"))); }, 30'000)) {
      return std::nullopt;
    }
    return read(QStringLiteral("line"));
  }
  // Types a line and Return as the user would.
  void typeAndRun(const QString& line) {
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), line});
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
  }

 private:
  QString path(const QString& name) const { return folder_.filePath(name); }
  QString read(const QString& name) const {
    QFile file(path(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  QTemporaryDir folder_;
  QProcess process_;
};

// Moves the desktop's focus as the user would, through the window manager, and waits until the
// window is in front. The windows the test started are on the screen by then (their `started()`
// waits for it), so no window still mapping takes the focus from it afterwards, as new windows do.
inline bool bringToFront(platform::TargetWindow& windows, qint64 processId) {
  if (!pellumar::testing::waitUntil([&] { return windows.application(processId).has_value(); }, 30'000)) return false;
  windows.requestActivation(processId);
  return pellumar::testing::waitUntil([&] { return windows.frontmostProcess() == processId; }, 30'000);
}

}  // namespace pellumar::app::testing
