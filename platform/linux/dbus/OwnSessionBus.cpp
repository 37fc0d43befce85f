#include "pellumar/platform/desktop/OwnSessionBus.h"

#include <QByteArray>
#include <QStandardPaths>
#include <QtGlobal>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "pellumar/core/base/Log.h"

PELLUMAR_LOG_CATEGORY(ownSessionBusLog, "SessionBus")

namespace pellumar::platform {

namespace {

using Clock = std::chrono::steady_clock;

// A bus that has not said where it listens by then is taken as not starting.
constexpr std::chrono::milliseconds addressTimeout{10'000};
// How long a bus that named no address is given to end on SIGTERM before it is killed.
constexpr std::chrono::milliseconds endTimeout{2'000};

bool isDirectory(const QByteArray& path) {
  struct stat info {};
  return !path.isEmpty() && ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A value in a D-Bus address: bytes outside the plain set are written as %XX.
QByteArray escapedAddressValue(const QByteArray& value) {
  static const QByteArray plain =
      QByteArrayLiteral("-_/.\\*0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
  QByteArray escaped;
  for (const char byte : value) {
    if (plain.contains(byte)) {
      escaped.append(byte);
    } else {
      escaped.append('%').append(QByteArray(1, byte).toHex());
    }
  }
  return escaped;
}

// The first line the bus writes on `fd`: its address; empty when none comes in time.
QByteArray readAddress(int fd) {
  QByteArray written;
  const auto deadline = Clock::now() + addressTimeout;
  while (!written.contains('\n')) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return {};
    pollfd readable{fd, POLLIN, 0};
    const int ready = ::poll(&readable, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return {};
    char chunk[512];
    const ssize_t count = ::read(fd, chunk, sizeof chunk);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return {};
    written.append(chunk, static_cast<qsizetype>(count));
  }
  return written.left(written.indexOf('\n')).trimmed();
}

// Waits up to `timeout` for the child to end; true once it is reaped.
bool reap(pid_t pid, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    const pid_t ended = ::waitpid(pid, nullptr, WNOHANG);
    if (ended == pid || (ended < 0 && errno != EINTR)) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void end(pid_t pid) {
  ::kill(pid, SIGTERM);
  if (reap(pid, endTimeout)) return;
  ::kill(pid, SIGKILL);
  reap(pid, endTimeout);
}

}  // namespace

bool OwnSessionBus::sessionBusKnown() {
  if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (runtime.isEmpty()) return false;
  struct stat info {};
  return ::stat((runtime + "/bus").constData(), &info) == 0 && S_ISSOCK(info.st_mode);
}

std::unique_ptr<OwnSessionBus> OwnSessionBus::startIfMissing() {
  if (sessionBusKnown()) return nullptr;
  const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
  if (program.isEmpty()) {
    qCWarning(ownSessionBusLog, "No session bus is running and dbus-daemon is not installed: the keyring and "
                                "the desktop's services can't be reached");
    return nullptr;
  }
  // The socket goes in the user's runtime folder when there is one.
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  const QByteArray listen = isDirectory(runtime) ? "--address=unix:dir=" + escapedAddressValue(runtime)
                                                 : QByteArrayLiteral("--address=unix:tmpdir=/tmp");
  int pipe[2] = {-1, -1};
  if (::pipe2(pipe, O_CLOEXEC) != 0) {
    qCWarning(ownSessionBusLog, "Could not start a session bus: no pipe (%s)", std::strerror(errno));
    return nullptr;
  }
  // Everything the child needs is made before the fork: after it, it only calls what is safe there.
  const QByteArray path = program.toLocal8Bit();
  const QByteArray printAddress = "--print-address=" + QByteArray::number(pipe[1]);
  const char* const arguments[] = {path.constData(),     "--session",      "--nofork", "--nopidfile",
                                   listen.constData(), printAddress.constData(), nullptr};
  const pid_t parent = ::getpid();
  const pid_t child = ::fork();
  if (child == 0) {
    // It ends when this process has ended, however that ends (the main thread forks it, and
    // lives as long as the process), and not with the terminal's interrupt before the
    // application has quit.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(127);
    ::setpgid(0, 0);
    ::fcntl(pipe[1], F_SETFD, 0);
    ::execv(arguments[0], const_cast<char* const*>(arguments));
    ::_exit(127);
  }
  ::close(pipe[1]);
  if (child < 0) {
    qCWarning(ownSessionBusLog, "Could not start a session bus: %s", std::strerror(errno));
    ::close(pipe[0]);
    return nullptr;
  }
  const QByteArray address = readAddress(pipe[0]);
  ::close(pipe[0]);
  if (address.isEmpty()) {
    end(child);
    qCWarning(ownSessionBusLog, "Could not start a session bus: %s named no address", path.constData());
    return nullptr;
  }
  ::setenv("DBUS_SESSION_BUS_ADDRESS", address.constData(), 1);
  qCInfo(ownSessionBusLog, "No session bus was running: this run brings its own, at %s", address.constData());
  return std::unique_ptr<OwnSessionBus>(new OwnSessionBus(child, QString::fromLocal8Bit(address)));
}

}  // namespace pellumar::platform
