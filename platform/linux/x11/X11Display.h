#pragma once

#include <QString>
#include <atomic>
#include <vector>

#include "pellumar/core/base/Expected.h"

// Xlib's headers define macros (Status, Bool, None, ...) that clash with Qt and with our own
// names, so this header names its types without them; sources include Xlib after everything else.
struct _XDisplay;
using Display = _XDisplay;

namespace pellumar::platform::x11 {

using Window = unsigned long;

// A connection of our own to the X server. A connection the server closes (the server ends, or
// someone kills our client) does not end the process: it only marks the connection lost.
class Connection {
 public:
  // Opens a connection to $DISPLAY; the error says plainly why there is none.
  static Expected<Connection*, QString> open();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  Display* display() const { return display_; }
  Window root() const;
  bool isLost() const { return lost_.load(); }
  // Looks at the socket without Xlib: true (and the connection marked lost) when the server
  // has closed it. Xlib must not read a closed connection: its recovery from that is to exit, and
  // a handler that keeps the process alive leaves Xlib's locks in a state it can't continue from.
  bool checkClosedByServer();
  // For diagnostics and tests: how many connections this process has opened so far.
  static long long openedCount();

 private:
  explicit Connection(Display* display);
  static void connectionLost(Display* display, void* self);
  Display* display_;
  std::atomic<bool> lost_{false};
};

// Collects the protocol errors that the calls made in its scope cause on one connection (it
// waits for the server's answers when it ends or when `sync` is called). Thread-safe as long as
// each connection is used by one thread.
class ErrorTrap {
 public:
  explicit ErrorTrap(Display* display);
  ~ErrorTrap();
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

  // Waits for the server and answers the error codes seen so far (BadAccess, BadValue, ...).
  const std::vector<int>& sync();

 private:
  Display* display_;
  ErrorTrap* outer_;
  std::vector<int> errors_;

 public:
  // For the process's error handler: the innermost trap of this thread for the connection.
  static ErrorTrap* forDisplay(Display* display);
  void record(int errorCode) { errors_.push_back(errorCode); }
};

// The text for "no X11 display": why it is missing, and what needs it.
QString noDisplayMessage(const QString& service);

}  // namespace pellumar::platform::x11
