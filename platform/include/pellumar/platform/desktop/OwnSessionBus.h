#pragma once

#include <QString>
#include <memory>
#include <sys/types.h>

namespace pellumar::platform {

// A session bus of the application's own, for a run started outside a desktop session. Left to
// themselves, the D-Bus libraries would autolaunch a bus there (and the bus would start the
// keyring for the history's key), and both would outlive the application. This bus is a child
// that the system ends as soon as the process has ended, however it ends: at quit, after SIGTERM
// or a crash. What the bus started, the keyring among it, ends with it. It is not ended earlier:
// a library whose bus goes away while the process runs ends the process (GDBus raises SIGTERM).
class OwnSessionBus {
 public:
  // Whether a bus can be reached without starting one: one named in the environment, or the
  // session's socket in the runtime folder.
  static bool sessionBusKnown();

  // Starts a bus and names it in this process's environment when no bus is known; none when one
  // is known, or when a bus could not be started (that is logged). Call before anything talks to
  // D-Bus, while the process has a single thread.
  static std::unique_ptr<OwnSessionBus> startIfMissing();

  OwnSessionBus(const OwnSessionBus&) = delete;
  OwnSessionBus& operator=(const OwnSessionBus&) = delete;

  const QString& address() const { return address_; }
  pid_t pid() const { return pid_; }

 private:
  OwnSessionBus(pid_t pid, QString address) : pid_(pid), address_(std::move(address)) {}

  pid_t pid_;
  QString address_;
};

}  // namespace pellumar::platform
