#include "wayland/WaylandConnection.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <wayland-client.h>

namespace pellumar::platform::wayland {

std::int64_t waylandMonotonicMilliseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

QString waitFailureMessage(WaitFailure failure) {
  switch (failure) {
    case WaitFailure::broken:
      return QCoreApplication::translate("Wayland", "the connection to the Wayland compositor broke");
    case WaitFailure::unanswered:
      break;
  }
  return QCoreApplication::translate("Wayland", "the Wayland compositor stopped answering");
}

namespace {

// What is left of `deadline` for one poll; 0 once it has passed.
int leftOf(std::int64_t deadline) {
  return static_cast<int>(std::clamp<std::int64_t>(deadline - waylandMonotonicMilliseconds(), 0, 60'000));
}

// How often a connect that found the compositor's queue of new connections full tries again.
constexpr int reconnectMilliseconds = 10;

// Our socket connected to the compositor's, where WAYLAND_DISPLAY names it (a path, or a name in
// XDG_RUNTIME_DIR, as libwayland reads them); -1 when there is none to reach. libwayland's own
// connect blocks, and at a socket that listens and never takes a connection the connect that
// finds its queue full would wait for ever: this one gives up by the deadline (unanswered).
Expected<int, WaitFailure> connectTo(const QString& named, std::int64_t deadline) {
  QByteArray path = QFile::encodeName(named);
  if (!path.startsWith('/')) {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) return unexpected(WaitFailure::broken);
    path = runtime + '/' + path;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (static_cast<size_t>(path.size()) >= sizeof address.sun_path) return unexpected(WaitFailure::broken);
  std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return unexpected(WaitFailure::broken);
  for (;;) {
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) break;
    // A Unix socket's connect does not go on in the background: a full queue is told at once.
    if (errno != EAGAIN && errno != EINTR) {
      ::close(fd);
      return unexpected(WaitFailure::broken);
    }
    const int left = leftOf(deadline);
    if (left == 0) {
      ::close(fd);
      return unexpected(WaitFailure::unanswered);
    }
    ::poll(nullptr, 0, std::min(left, reconnectMilliseconds));
  }
  // libwayland never waits on its socket itself, and is given it as its own connect makes it.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace

Expected<std::unique_ptr<WaylandConnection>, QString> WaylandConnection::open(std::optional<std::int64_t> deadline) {
  const QString named = qEnvironmentVariable("WAYLAND_DISPLAY");
  if (named.isEmpty()) {
    return unexpected(QCoreApplication::translate("Wayland", "no Wayland display is set (WAYLAND_DISPLAY is empty)"));
  }
  const std::int64_t bound = waylandMonotonicMilliseconds() + answerMilliseconds;
  const std::int64_t connectBy = deadline ? std::min(bound, *deadline) : bound;
  wl_display* display = nullptr;
  // A socket handed to us by whoever started us (WAYLAND_SOCKET) is connected already.
  if (qEnvironmentVariableIsSet("WAYLAND_SOCKET")) {
    display = wl_display_connect(nullptr);
  } else if (const auto connected = connectTo(named, connectBy)) {
    // It closes the socket itself when it cannot take it.
    display = wl_display_connect_to_fd(*connected);
  } else if (connected.error() == WaitFailure::unanswered) {
    return unexpected(QCoreApplication::translate("Wayland", "the Wayland display %1 does not answer").arg(named));
  }
  if (!display) {
    return unexpected(QCoreApplication::translate("Wayland", "the Wayland display %1 cannot be reached").arg(named));
  }
  std::unique_ptr<WaylandConnection> connection(new WaylandConnection(display));
  if (const auto answered = connection->roundtrip(deadline); !answered) {
    if (answered.error() == WaitFailure::unanswered) {
      return unexpected(QCoreApplication::translate("Wayland", "the Wayland display %1 does not answer").arg(named));
    }
    return unexpected(QCoreApplication::translate("Wayland", "the Wayland display %1 broke the connection").arg(named));
  }
  connection->seat_ = static_cast<wl_seat*>(connection->bind(wl_seat_interface, 1));
  if (!connection->seat_) return unexpected(QCoreApplication::translate("Wayland", "the Wayland desktop has no seat"));
  return connection;
}

WaylandConnection::WaylandConnection(wl_display* display) : display_(display) {
  static const wl_registry_listener listener = {&WaylandConnection::announce, &WaylandConnection::withdraw};
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &listener, this);
}

WaylandConnection::~WaylandConnection() {
  if (seat_) wl_seat_destroy(seat_);
  if (registry_) wl_registry_destroy(registry_);
  wl_display_disconnect(display_);
}

void WaylandConnection::announce(void* self, wl_registry*, unsigned name, const char* interface, unsigned version) {
  static_cast<WaylandConnection*>(self)->globals_.push_back({name, QByteArray(interface), version});
}

void WaylandConnection::withdraw(void* self, wl_registry*, unsigned name) {
  auto& globals = static_cast<WaylandConnection*>(self)->globals_;
  std::erase_if(globals, [name](const Global& global) { return global.name == name; });
}

void* WaylandConnection::bind(const wl_interface& interface, unsigned version) const {
  for (const auto& global : globals_) {
    if (global.interface == interface.name) {
      return wl_registry_bind(registry_, global.name, &interface, std::min(version, global.version));
    }
  }
  return nullptr;
}

unsigned WaylandConnection::versionOf(const char* interfaceName) const {
  for (const auto& global : globals_) {
    if (global.interface == interfaceName) return global.version;
  }
  return 0;
}

std::vector<unsigned> WaylandConnection::namesOf(const wl_interface& interface) const {
  std::vector<unsigned> names;
  for (const auto& global : globals_) {
    if (global.interface == interface.name) names.push_back(global.name);
  }
  return names;
}

void* WaylandConnection::bindNamed(unsigned name, const wl_interface& interface, unsigned version) const {
  for (const auto& global : globals_) {
    if (global.name == name && global.interface == interface.name) {
      return wl_registry_bind(registry_, global.name, &interface, std::min(version, global.version));
    }
  }
  return nullptr;
}

std::optional<WaitFailure> WaylandConnection::lost() const {
  const int lost = lost_.load();
  if (lost < 0) return std::nullopt;
  return static_cast<WaitFailure>(lost);
}

Status<WaitFailure> WaylandConnection::fail(WaitFailure failure) {
  int none = -1;
  lost_.compare_exchange_strong(none, static_cast<int>(failure));
  return unexpected(failure);
}

Status<WaitFailure> WaylandConnection::flush() {
  if (const auto gone = lost()) return unexpected(*gone);
  const std::int64_t deadline = waylandMonotonicMilliseconds() + roomMilliseconds;
  while (wl_display_flush(display_) < 0) {
    if (errno != EAGAIN) return fail(WaitFailure::broken);
    // The compositor may be waiting for us to read as well: read while waiting for room.
    pollfd socket{wl_display_get_fd(display_), POLLOUT | POLLIN, 0};
    const int ready = ::poll(&socket, 1, leftOf(deadline));
    if (ready < 0) {
      if (errno == EINTR) continue;
      return fail(WaitFailure::broken);
    }
    if (ready == 0) return fail(WaitFailure::unanswered);
    if (socket.revents & (POLLIN | POLLHUP | POLLERR)) {
      while (wl_display_prepare_read(display_) != 0) {
        if (wl_display_dispatch_pending(display_) < 0) return fail(WaitFailure::broken);
      }
      if (wl_display_read_events(display_) < 0) return fail(WaitFailure::broken);
      if (wl_display_dispatch_pending(display_) < 0) return fail(WaitFailure::broken);
    }
  }
  return Done{};
}

Status<WaitFailure> WaylandConnection::flushWhileAnotherThreadReads() {
  if (const auto gone = lost()) return unexpected(*gone);
  const std::int64_t deadline = waylandMonotonicMilliseconds() + roomMilliseconds;
  while (wl_display_flush(display_) < 0) {
    if (errno != EAGAIN) return fail(WaitFailure::broken);
    // The reading thread drains the socket; room comes as the compositor reads ours.
    pollfd socket{wl_display_get_fd(display_), POLLOUT, 0};
    const int ready = ::poll(&socket, 1, leftOf(deadline));
    if (ready < 0) {
      if (errno == EINTR) continue;
      return fail(WaitFailure::broken);
    }
    if (ready == 0) return fail(WaitFailure::unanswered);
    if (socket.revents & (POLLERR | POLLHUP)) return fail(WaitFailure::broken);
  }
  return Done{};
}

Status<WaitFailure> WaylandConnection::roundtrip(std::optional<std::int64_t> deadline) {
  if (const auto gone = lost()) return unexpected(*gone);
  const std::int64_t bound = waylandMonotonicMilliseconds() + answerMilliseconds;
  static const wl_callback_listener listener = {[](void* answered, wl_callback*, uint32_t) {
    *static_cast<bool*>(answered) = true;
  }};
  bool answered = false;
  wl_callback* callback = wl_display_sync(display_);
  wl_callback_add_listener(callback, &listener, &answered);
  auto waited = dispatchUntil(answered, deadline ? std::min(bound, *deadline) : bound);
  // An answer that comes after this finds no listener: libwayland drops an event of a proxy that
  // is gone, and the connection is lost anyway.
  wl_callback_destroy(callback);
  return waited;
}

Status<WaitFailure> WaylandConnection::dispatchUntil(const bool& done, std::int64_t deadline) {
  const int socket = wl_display_get_fd(display_);
  while (!done) {
    // What is already read goes first; it may be the answer.
    if (wl_display_dispatch_pending(display_) < 0) return fail(WaitFailure::broken);
    if (done) break;
    // Another event came into the queue meanwhile: dispatch it before reading more.
    if (wl_display_prepare_read(display_) != 0) continue;
    const bool unsent = wl_display_flush(display_) < 0;
    if (unsent && errno != EAGAIN) {
      wl_display_cancel_read(display_);
      return fail(WaitFailure::broken);
    }
    pollfd watched{socket, static_cast<short>(POLLIN | (unsent ? POLLOUT : 0)), 0};
    const int ready = ::poll(&watched, 1, leftOf(deadline));
    if (ready < 0 && errno != EINTR) {
      wl_display_cancel_read(display_);
      return fail(WaitFailure::broken);
    }
    if (ready == 0) {
      wl_display_cancel_read(display_);
      return fail(WaitFailure::unanswered);
    }
    if (ready > 0 && (watched.revents & (POLLIN | POLLHUP | POLLERR))) {
      // Reads only what is there: a message the compositor started and never finished stays
      // in libwayland's buffer, and the wait goes on until the deadline.
      if (wl_display_read_events(display_) < 0) return fail(WaitFailure::broken);
    } else {
      wl_display_cancel_read(display_);
    }
  }
  return Done{};
}

QString missingProtocolMessage(const char* interfaceName) {
  return QCoreApplication::translate("Wayland", "the compositor does not offer %1").arg(QString::fromLatin1(interfaceName));
}

}  // namespace pellumar::platform::wayland
