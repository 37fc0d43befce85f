#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

#include "pellumar/core/base/Expected.h"

struct wl_display;
struct wl_registry;
struct wl_seat;
struct wl_interface;

namespace pellumar::platform::wayland {

// A connection of our own to the compositor named by WAYLAND_DISPLAY, with the globals it
// announced when we connected and its first seat. Used by one thread at a time.
class WaylandConnection {
 public:
  // The error says plainly why there is none (no compositor named, or none answering).
  static Expected<std::unique_ptr<WaylandConnection>, QString> open();
  ~WaylandConnection();
  WaylandConnection(const WaylandConnection&) = delete;
  WaylandConnection& operator=(const WaylandConnection&) = delete;

  wl_display* display() const { return display_; }
  wl_seat* seat() const { return seat_; }
  // Binds the global of that interface at the lower of its version and `version`; nothing when
  // the compositor has none.
  void* bind(const wl_interface& interface, unsigned version) const;
  // The version the compositor offers of the interface (0: none).
  unsigned versionOf(const char* interfaceName) const;
  // The registry's names of every global of the interface announced so far (outputs come and go).
  std::vector<unsigned> namesOf(const wl_interface& interface) const;
  // Binds the global of that registry name at the lower of its version and `version`.
  void* bindNamed(unsigned name, const wl_interface& interface, unsigned version) const;
  // Sends what is queued, waiting for room when the socket is full; false when the connection
  // is broken. While it waits it reads and dispatches the compositor's events itself, which only
  // the thread that owns the event queue may do.
  bool flush();
  // The same for a connection whose events another thread reads and dispatches: it waits for
  // room and never touches the event queue. Two threads dispatching one queue let a proxy be
  // released by one while the other still hands it an event.
  bool flushWhileAnotherThreadReads();
  // Waits until the compositor has handled every request sent so far; false when it is broken.
  bool roundtrip();

 private:
  struct Global {
    unsigned name = 0;
    QByteArray interface;
    unsigned version = 0;
  };
  explicit WaylandConnection(wl_display* display);
  static void announce(void* self, wl_registry* registry, unsigned name, const char* interface, unsigned version);
  static void withdraw(void* self, wl_registry* registry, unsigned name);

  wl_display* display_;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  std::vector<Global> globals_;
};

// Why a compositor lacks what a service needs, in the words the services' reasons use.
QString missingProtocolMessage(const char* interfaceName);

}  // namespace pellumar::platform::wayland
