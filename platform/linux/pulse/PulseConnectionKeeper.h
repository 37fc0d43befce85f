#pragma once

#include "pellumar/core/concurrency/SerialDispatchQueue.h"
#include "pulse/PulseCaptureConnection.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace pellumar::pulse_capture {

// Holds the connection that the capture and the catalogue use, and makes a fresh one whenever the
// one it holds has failed or none could be made: a libpulse context that has failed (the server
// went away, restarted, or answered only after libpulse's sign-in gave up) never connects again,
// and a server that starts after the launch has no context at all. Without this a sound server
// that comes back is not used again until the application is started again.
//
// Why this holds together:
// - A new context is only ever made on the keeper's own queue ("com.pellumar.app.soundServer"),
//   on a back-off (a quarter of a second, doubling to ten seconds) while no server answers, or at
//   once when a caller off the main thread (the recorder's, at a dictation's start) needs one and
//   waits for that attempt: a missing server is said at once by the socket's connection. The main
//   thread never waits for an attempt, and its asking brings the next attempt forward only to a
//   quarter of a second after the last one.
// - Who holds the old context: the keeper lets go of a failed connection on its queue once the
//   fresh one is in place; a recording that was running on it keeps it alive by its session, so
//   the stream's failure still reaches that recording as lost, and the connection goes with the
//   session. No notice handler refers to a connection other than the one it was set on (which
//   outlives its notices) or holds one: a notice of an old connection can never be the last owner
//   of it on its own queue.
// - Every connection is told apart by its serial: the catalogue keeps the word of the newest, so
//   the late failure notice of a connection that was replaced never clears what a newer one read.
class ConnectionKeeper {
 public:
  // Called on the notice queue of the connection that sent the notice (its readiness, its failure,
  // a change of its server's sources), with that connection.
  using NoticeHandler = std::function<void(const Connection&)>;

  // `first` is the connection the caller made at once (null when no server answered then).
  ConnectionKeeper(QString server, std::shared_ptr<Connection> first);
  ~ConnectionKeeper();
  ConnectionKeeper(const ConnectionKeeper&) = delete;
  ConnectionKeeper& operator=(const ConnectionKeeper&) = delete;

  // The connection to use: the one held while it has not failed. Otherwise, off the main thread,
  // the one made by an attempt started for this call, or null when no server answered it; on the
  // main thread null, the attempt made later on the keeper's queue.
  std::shared_ptr<Connection> connection();
  // The serial of the connection held while it has not failed, else 0 (and a fresh connection is
  // asked for, never waited for): for the main thread, which must not become a connection's owner.
  std::uint64_t usableSerial();

  void setNoticeHandler(NoticeHandler handler);
  // Whether the caller runs inside a notice handler: a wait for a notice there would never end.
  static bool deliveringNotice();

 private:
  struct Hub;
  // On queue_, for the keeper's whole life.
  void keepConnected();
  // With hub_->mutex held.
  bool holdsGoodConnection() const;

  QString server_;
  std::shared_ptr<Hub> hub_;
  std::shared_ptr<Connection> current_;  // guarded by hub_->mutex
  std::unique_ptr<SerialDispatchQueue> queue_;
};

}  // namespace pellumar::pulse_capture
