#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "pellumar/core/base/Expected.h"

struct wl_display;
struct wl_registry;
struct wl_seat;
struct wl_interface;

namespace pellumar::platform::wayland {

// Why a wait on the compositor came to nothing.
enum class WaitFailure {
  // The connection broke: closed, or the compositor said something we cannot read.
  broken,
  // The compositor took the connection and did not answer, or made no room, in time.
  unanswered,
};

// A connection of our own to the compositor named by WAYLAND_DISPLAY, with the globals it
// announced when we connected and its first seat. Used by one thread at a time.
//
// No wait on the compositor is without end: one that stopped answering (hung, or something else
// listening at WAYLAND_DISPLAY) would hold whoever waits, the main thread, the keys' thread or a
// reader's. A wait that runs out fails, and the connection is lost from then on: every later
// wait fails at once, so that an answer that comes late is never taken for a later request's.
class WaylandConnection {
 public:
  // How long a round trip may take, and a connect to a compositor whose queue of new connections
  // is full. A compositor takes a connection at once and answers a round trip as soon as its loop
  // reads it, after the requests sent before it (the registry's globals, a keymap it compiles): a
  // few milliseconds, tens on a machine that is busy. Past a second and a half it is not answering.
  static constexpr int answerMilliseconds = 1500;
  // How long our socket to the compositor may stay full. A compositor reads its clients whenever
  // they write, and the socket holds hundreds of kilobytes: one that leaves it full this long has
  // stopped reading.
  static constexpr int roomMilliseconds = 1500;

  // The error says plainly why there is none (no compositor named, or none answering). The
  // connect and the first round trip each end by `deadline` (monotonic milliseconds, as
  // waylandMonotonicMilliseconds) when that comes before their own bound.
  static Expected<std::unique_ptr<WaylandConnection>, QString> open(std::optional<std::int64_t> deadline = std::nullopt);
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
  // Sends what is queued, waiting up to roomMilliseconds for room when the socket is full. While
  // it waits it reads and dispatches the compositor's events itself, which only the thread that
  // owns the event queue may do.
  Status<WaitFailure> flush();
  // The same for a connection whose events another thread reads and dispatches: it waits for
  // room and never touches the event queue. Two threads dispatching one queue let a proxy be
  // released by one while the other still hands it an event.
  Status<WaitFailure> flushWhileAnotherThreadReads();
  // Waits until the compositor has handled every request sent so far, up to answerMilliseconds
  // or until `deadline` (monotonic milliseconds) when that comes first. Only the thread that owns
  // the event queue may ask.
  Status<WaitFailure> roundtrip(std::optional<std::int64_t> deadline = std::nullopt);
  // Why the connection is lost, once a wait failed; nothing while it works.
  std::optional<WaitFailure> lost() const;

 private:
  struct Global {
    unsigned name = 0;
    QByteArray interface;
    unsigned version = 0;
  };
  explicit WaylandConnection(wl_display* display);
  // Reads and dispatches the compositor's events until `done` holds, sending what is queued
  // meanwhile; fails once `deadline` passes first.
  Status<WaitFailure> dispatchUntil(const bool& done, std::int64_t deadline);
  Status<WaitFailure> fail(WaitFailure failure);
  static void announce(void* self, wl_registry* registry, unsigned name, const char* interface, unsigned version);
  static void withdraw(void* self, wl_registry* registry, unsigned name);

  wl_display* display_;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  std::vector<Global> globals_;
  // A WaitFailure once lost, -1 while the connection works. Read from any thread: a service asked
  // on the main thread says why the connection another thread uses is gone.
  std::atomic<int> lost_ = -1;
};

// The monotonic clock, in milliseconds, that the waits' deadlines are kept on.
std::int64_t waylandMonotonicMilliseconds();
// A failed wait, in the words the services' reasons use.
QString waitFailureMessage(WaitFailure failure);

// Why a compositor lacks what a service needs, in the words the services' reasons use.
QString missingProtocolMessage(const char* interfaceName);

}  // namespace pellumar::platform::wayland
