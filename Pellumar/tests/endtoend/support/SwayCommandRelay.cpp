#include "support/SwayCommandRelay.h"

#include <QFile>
#include <QProcess>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/DesktopSession.h"

namespace pellumar::endtoend {

namespace {
// Written by the destructor: no binding sends it, as it is no verb of the program.
constexpr char endLine[] = "--end-of-relay";
}  // namespace

SwayCommandRelay::SwayCommandRelay(QString commandLineProgram) : commandLineProgram_(std::move(commandLineProgram)) {
  if (!folder_.isValid()) return;
  // sway's user may pass through the folder to the two files it names, and list nothing.
  if (::chmod(QFile::encodeName(folder_.path()).constData(), 0711) != 0) return;
  fifoPath_ = folder_.filePath(QStringLiteral("commands"));
  const QByteArray fifo = QFile::encodeName(fifoPath_);
  if (::mkfifo(fifo.constData(), 0600) != 0 || ::chmod(fifo.constData(), 0622) != 0) return;
  programPath_ = folder_.filePath(QStringLiteral("pellumar"));
  QFile program(programPath_);
  if (!program.open(QIODevice::WriteOnly)) return;
  // One write of one line: lines from bindings run at once do not mix.
  program.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$*\" > '%1'\n").arg(fifoPath_).toUtf8());
  program.close();
  if (::chmod(QFile::encodeName(programPath_).constData(), 0755) != 0) return;
  // Open for writing too, so that the reader sees no end of file between two bindings' writes.
  const int descriptor = ::open(fifo.constData(), O_RDWR | O_CLOEXEC);
  if (descriptor < 0) return;
  reader_ = std::thread([this, descriptor] { relay(descriptor); });
}

SwayCommandRelay::~SwayCommandRelay() {
  if (!reader_.joinable()) return;
  const int descriptor = ::open(QFile::encodeName(fifoPath_).constData(), O_WRONLY | O_CLOEXEC);
  if (descriptor >= 0) {
    const QByteArray line = QByteArray(endLine) + '\n';
    [[maybe_unused]] const auto written = ::write(descriptor, line.constData(), size_t(line.size()));
    ::close(descriptor);
  }
  reader_.join();
}

bool SwayCommandRelay::bind(const QString& configurationLine) {
  if (!ready()) return false;
  const QString command = QStringLiteral(" exec pellumar ");
  if (!configurationLine.contains(command)) return false;
  QString line = configurationLine;
  line.replace(command, QStringLiteral(" exec %1 ").arg(programPath_));
  const auto outcome = DesktopSession::run(QStringLiteral("swaymsg"), {line});
  return outcome.ok && outcome.output.contains(QLatin1String("\"success\": true"));
}

QStringList SwayCommandRelay::ran() const {
  std::lock_guard lock(mutex_);
  return ran_;
}

void SwayCommandRelay::relay(int fifo) {
  QByteArray pending;
  char buffer[256];
  for (;;) {
    const ssize_t got = ::read(fifo, buffer, sizeof buffer);
    if (got <= 0) break;
    pending.append(buffer, got);
    qsizetype end = 0;
    while ((end = pending.indexOf('\n')) >= 0) {
      const QString line = QString::fromUtf8(pending.left(end));
      pending.remove(0, end + 1);
      if (line == QLatin1String(endLine)) {
        ::close(fifo);
        return;
      }
      QProcess cli;
      cli.start(commandLineProgram_, line.split(QLatin1Char(' '), Qt::SkipEmptyParts));
      int status = -1;
      if (cli.waitForFinished(30'000)) {
        if (cli.exitStatus() == QProcess::NormalExit) status = cli.exitCode();
      } else {
        cli.kill();
        cli.waitForFinished();
      }
      std::lock_guard lock(mutex_);
      ran_ << QStringLiteral("%1 -> %2").arg(line).arg(status);
    }
  }
  ::close(fifo);
}

}  // namespace pellumar::endtoend
