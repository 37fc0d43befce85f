#include "wayland/WaylandConnection.h"

#include <QCoreApplication>
#include <cerrno>
#include <poll.h>
#include <wayland-client.h>

namespace pellumar::platform::wayland {

Expected<std::unique_ptr<WaylandConnection>, QString> WaylandConnection::open() {
  const QString named = qEnvironmentVariable("WAYLAND_DISPLAY");
  if (named.isEmpty()) {
    return unexpected(QCoreApplication::translate("Wayland", "no Wayland display is set (WAYLAND_DISPLAY is empty)"));
  }
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    return unexpected(QCoreApplication::translate("Wayland", "the Wayland display %1 cannot be reached").arg(named));
  }
  std::unique_ptr<WaylandConnection> connection(new WaylandConnection(display));
  if (!connection->roundtrip()) {
    return unexpected(QCoreApplication::translate("Wayland", "the Wayland display %1 does not answer").arg(named));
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

bool WaylandConnection::flush() {
  while (wl_display_flush(display_) < 0) {
    if (errno != EAGAIN) return false;
    // The compositor may be waiting for us to read as well: read while waiting for room.
    pollfd socket{wl_display_get_fd(display_), POLLOUT | POLLIN, 0};
    if (::poll(&socket, 1, -1) < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (socket.revents & POLLIN) {
      while (wl_display_prepare_read(display_) != 0) wl_display_dispatch_pending(display_);
      if (wl_display_read_events(display_) < 0) return false;
      wl_display_dispatch_pending(display_);
    }
  }
  return true;
}

bool WaylandConnection::flushWhileAnotherThreadReads() {
  while (wl_display_flush(display_) < 0) {
    if (errno != EAGAIN) return false;
    // The reading thread drains the socket; room comes as the compositor reads ours.
    pollfd socket{wl_display_get_fd(display_), POLLOUT, 0};
    if (::poll(&socket, 1, -1) < 0 && errno != EINTR) return false;
    if (socket.revents & (POLLERR | POLLHUP)) return false;
  }
  return true;
}

bool WaylandConnection::roundtrip() { return wl_display_roundtrip(display_) >= 0; }

QString missingProtocolMessage(const char* interfaceName) {
  return QCoreApplication::translate("Wayland", "the compositor does not offer %1").arg(QString::fromLatin1(interfaceName));
}

}  // namespace pellumar::platform::wayland
